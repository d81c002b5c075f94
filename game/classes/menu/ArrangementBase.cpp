/*
 * Draws and colours the two rectangles behind the blocks. build has to come first, since it stores
 * the group that updateBase later draws the base into; the floor goes into the blocks group
 * instead. Colours are either read from a block's hue at the moment of the call or passed in, so
 * neither rectangle follows a drifting hue unless it is coloured again. The floor's fade has its
 * own handle, while the base's goes into the shared tween list.
 */
#include "game/classes/menu/ArrangementBase.hpp"

#include <algorithm>

#include "engine/tween/Easing.hpp"
#include "game/classes/menu/Arrangement.hpp"

namespace game {

namespace {

constexpr double kBaseScale = 1.5;  // the base reaches well past the content area

colors::RGB driftedColour(const Block& block) {
    const auto& hue = block.hue();
    return colors::hslToRGB(colors::clampHue(hue.getCurrentHue()), hue.getSaturation(), hue.getLightness(),
                            hue.isPastel());
}

}  // namespace

ArrangementBase::~ArrangementBase() {
    // Tweens hold their objects weakly, but the handle would outlive us: drop it now.
    transition::cancel(floorTween_);
}

// The rows stop short of the bottom edge of a screen much taller than the content; the floor
// carries the footer hue on down to it in every layout.
void ArrangementBase::build(const display::GroupPtr& baseGroup) {
    group_ = baseGroup;
    const double contentH = display::contentHeight(), bottom = display::screenBounds().yMax;
    // Row n + 1 is the margin row just below the board: row 6 when there are five.
    auto* footer = arrangement_.findBlockAtPosition(arrangement_.getRowCount() + 1, 1);
    if (bottom <= contentH || !footer) return;
    const auto& blocks = arrangement_.getBlocksGroup();
    const double floorW = display::contentWidth() * kBaseScale;
    // The blocks group has its own y, so the screen centre is shifted by it. With content 480
    // high, a screen bottom of 568 and the group at y 80, the centre is 524 - 80 = 444. The height
    // of 89 overlaps both edges by half a unit, so no seam shows.
    floor_ = display::newRect(blocks, display::contentWidth() / 2, (contentH + bottom) / 2 - blocks->y,
                              floorW, bottom - contentH + 1);
    floor_->name = "floor";
    floor_->toBack();
    floor_->alpha = 0;
    const auto colour = driftedColour(*footer);
    floor_->setFillColor(colour.r, colour.g, colour.b);
}

void ArrangementBase::destroy() {
    removeBase();
    transition::cancel(floorTween_);
    if (floor_) floor_->removeSelf();
    floor_.reset();
}

void ArrangementBase::fadeFloor(double toAlpha, double time, double delay) {
    if (!floor_) return;
    // Cancelled before either branch, or a running fade would go on overwriting an alpha set at
    // once.
    transition::cancel(floorTween_);
    if (time <= 0) {
        floor_->alpha = toAlpha;
        return;
    }
    floorTween_ =
        transition::to(floor_, {.alpha = toAlpha, .time = time, .delay = delay, .easing = easing::outQuint});
}

void ArrangementBase::setBaseReference(Block* block) {
    // Held weakly, so the reference does not keep a block alive; null brings back the default.
    reference_ = block ? std::static_pointer_cast<Block>(block->shared_from_this()) : nullptr;
}

Block* ArrangementBase::getBaseReference() const {
    if (auto reference = reference_.lock()) return reference.get();
    return arrangement_.findBlockAtPosition(2, 1);
}

void ArrangementBase::updateBase(std::optional<colors::RGB> colour) {
    if (!base_) {
        const double contentW = display::contentWidth(), contentH = display::contentHeight();
        base_ = display::newRect(group_, contentW / 2, contentH / 2, contentW * kBaseScale,
                                 contentH * kBaseScale);
        base_->name = "base";
        // Nothing behind the arrangement hears a touch that lands on its background.
        base_->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    if (!colour) {
        auto* reference = getBaseReference();
        if (!reference) return;
        colour = driftedColour(*reference);
    }
    base_->setFillColor(colour->r, colour->g, colour->b);
}

void ArrangementBase::fadeOutBase() {
    if (base_) tweens_.add(base_, {.alpha = 0, .time = 750, .easing = easing::outCubic});
}

void ArrangementBase::removeBase() {
    if (!base_) return;
    // The fade-out left no handle here, so it is cancelled through its target.
    transition::cancel(base_);
    base_->removeSelf();
    base_.reset();
}

void ArrangementBase::recolour(const std::vector<colors::RGB>& colours) {
    if (colours.empty()) return;
    const int last = static_cast<int>(colours.size());
    if (floor_) floor_->setFillColor(colours.back().r, colours.back().g, colours.back().b);
    if (base_) {
        // Falls back to the only colour when there is just one: min(2, 1) - 1 is index 0, while
        // five colours give index 1.
        const auto& colour = colours[std::min(2, last) - 1];
        base_->setFillColor(colour.r, colour.g, colour.b);
    }
}

}  // namespace game
