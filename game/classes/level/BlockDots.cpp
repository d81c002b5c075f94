/*
 * Draws a block's remaining moves as small pictures, with the row glyph of clear marks beside
 * them. Opacity is split over three levels so that the animations do not overwrite each other: the
 * holder carries the per-frame pulse, the group inside it the fade to its resting alpha, and each
 * picture its own appearing or vanishing. A redraw moves the current dots to a vanishing list and
 * fills the main list anew from the block's move count. The layers are used unchecked, so build
 * has to run first.
 */
#include "game/classes/level/BlockDots.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "engine/tween/Easing.hpp"
#include "game/classes/level/Block.hpp"
#include "game/classes/level/MoveCountPositions.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/images.hpp"

namespace game {

namespace {

// Dot rotation per frame in degrees, by chapter (row) and moves left (column).
constexpr std::array<std::array<double, 6>, 5> kDotRotation{{
    {0, 0, 0, 0, 0, 0},
    {0, 0.25, 0.5, 0.75, 1, 0},
    {0, 0.65, 0.55, 0.45, 0.35, 0.25},
    {0, 1, 0.8, 0.6, 0.4, 0.2},
    {0, 1.5, 1.25, 1, 0.75, 0.5},
}};
// Lowest alpha of the dot pulse, by chapter and moves left.
constexpr std::array<std::array<double, 6>, 5> kDotPulseFloor{{
    {0.75, 0.8, 0.9, 0.95, 0.95, 0.95},
    {0.75, 0.8, 0.9, 0.95, 0.95, 0.95},
    {0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
    {0.3, 0.4, 0.5, 0.6, 0.7, 0.8},
    {0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
}};
constexpr double kDotPulseStep = 0.0075;

}  // namespace

BlockDots::~BlockDots() {
    // Tweens hold their objects weakly, but the handles would outlive us: drop them now.
    transition::cancel(fadeTween_);
    for (auto& dot : dots_) transition::cancel(dot.tween);
    for (auto& dot : vanishing_) transition::cancel(dot.tween);
}

void BlockDots::build(const display::GroupPtr& block, bool visible) {
    holder_ = display::newGroup(block);
    group_ = display::newGroup(holder_);
    group_->isVisible = visible;
}

// Clears the vanishing dots as well as the current ones, and leaves the glyph, which is not in
// either list.
void BlockDots::destroyMoveCount() {
    for (auto* list : {&dots_, &vanishing_}) {
        for (auto& dot : *list) {
            transition::cancel(dot.tween);
            dot.image->removeSelf();
        }
        list->clear();
    }
}

void BlockDots::updateMoveCount(bool immediately) {
    auto* mgr = block_.getMgr();
    const std::string kind = mgr ? mgr->getMoveIndicatorType() : "circle";
    const bool holiday = block_.isHoliday();
    const double appearScale = holiday ? 0.85 : 1;
    const easing::Function appearEasing = holiday ? easing::inExpo : easing::outCubic;
    const double vanishScale = holiday ? 0.65 : 1;
    const easing::Function vanishEasing = holiday ? easing::outQuad : easing::inCubic;

    // Dots still vanishing from an earlier redraw count as existing dots too: an immediate
    // redraw must not leave them on top of the new ones.
    std::erase_if(vanishing_, [](const Dot& dot) { return dot.image->isRemoved(); });
    std::vector<Dot> existing = std::move(vanishing_);
    existing.insert(existing.end(), dots_.begin(), dots_.end());
    vanishing_.clear();
    dots_.clear();
    for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
        // An appearing tween left running would pull alpha and scale back to 1 against the
        // vanishing one.
        transition::cancel(it->tween);
        if (immediately) {
            it->image->removeSelf();
            continue;
        }
        std::weak_ptr<display::Image> weakDot = it->image;
        it->tween = transition::to(it->image, {.alpha = 0,
                                               .xScale = vanishScale,
                                               .yScale = vanishScale,
                                               .time = 500,
                                               .easing = vanishEasing,
                                               .onComplete = [weakDot] {
                                                   if (auto dot = weakDot.lock()) dot->removeSelf();
                                               }});
        // Kept so that a later redraw or the destructor can still cancel the tween. Once it ends,
        // the removed picture stays listed until the next redraw or destroyMoveCount drops it.
        vanishing_.push_back(*it);
    }
    const int moves = block_.getMoveCount();
    // Comes before the early return because a block with no moves left still carries its glyph.
    syncGlyph();
    if (moves <= 0) return;

    const bool circle = kind == "circle";
    const double growth = block_.clearMarks() ? clearmarks::kDotGrowth : 1;
    // A round dot is as wide as the layout spacing, 4, which already includes the growth. Other
    // pictures use spacing 8 and shrink as they crowd: 14 up to four moves, 12 for five, 11 from
    // six on, each times the growth.
    const double spacing = (circle ? 4 : 8) * growth;
    const double side = circle ? spacing : (moves > 5 ? 11 : moves > 4 ? 12 : 14) * growth;
    const auto accent = block_.hue().getAccentRGB();
    const std::string picture = images::indicatorPath(kind);
    // Moves above MAX_MOVES draw only MAX_MOVES dots; the count itself is unchanged.
    for (const auto& offset : globals::getMoveCountLayout(std::min(moves, globals::MAX_MOVES), spacing)) {
        auto image = display::newImage(group_, picture, side, side);
        image->x = offset.x;
        image->y = offset.y;
        image->setFillColor(accent.r, accent.g, accent.b);
        // The dot group turns every frame; a round dot looks the same upright, and is far cheaper so.
        image->drawnUpright = circle;
        Dot dot{image, {}};
        if (!immediately) {
            image->alpha = 0;
            image->xScale = image->yScale = appearScale;
            dot.tween = transition::to(
                image, {.alpha = 1, .xScale = 1, .yScale = 1, .time = 350, .easing = appearEasing});
        }
        dots_.push_back(std::move(dot));
    }
}

void BlockDots::adjustMoves() {
    // Clear marks hold the dots still.
    if (block_.clearMarks()) return;
    rotateMoves();
    setMoveAlpha();
}

void BlockDots::rotateMoves() {
    const int moves = block_.getMoveCount();
    // Column 0 stands for one move, so the index is moves less one, capped at the sixth column. In
    // chapter 4 with two moves this reads row 3, column 1: 1 degree a frame. A single move does
    // not turn.
    if (moves > 1) group_->rotation += kDotRotation[block_.chapter() - 1][std::min(moves, 6) - 1];
}

// Moves the holder's alpha one step per call between the floor for this chapter and move count and
// 1. With a floor of 0.75 it sinks from 1 in 33 steps to 0.7525; the next would give 0.745, so the
// direction flips instead.
void BlockDots::setMoveAlpha() {
    const int moves = block_.getMoveCount();
    if (moves == 0) return;
    const double next = holder_->alpha + kDotPulseStep * alphaPolarity_;
    // The step that would leave the range is not applied, so the alpha holds for one frame at each
    // turn.
    if (next < kDotPulseFloor[block_.chapter() - 1][std::min(moves, 6) - 1] || next > 1) {
        alphaPolarity_ = -alphaPolarity_;
        return;
    }
    holder_->alpha = next;
}

void BlockDots::showMoveCount() {
    group_->isVisible = true;
}

void BlockDots::hideMoveCount() {
    group_->isVisible = false;
}

double BlockDots::restingAlpha() const {
    return block_.clearMarks() || block_.isHoliday() ? 1 : 0.35;
}

// The fade is cancelled first, or its next frame would overwrite the alpha set here.
void BlockDots::setMoveCountAlpha() {
    transition::cancel(fadeTween_);
    group_->alpha = restingAlpha();
}

void BlockDots::fadeInMoveCount() {
    group_->alpha = 0;
    group_->isVisible = true;
    transition::cancel(fadeTween_);
    fadeTween_ = transition::to(group_, {.alpha = restingAlpha(), .time = 1000, .easing = easing::outExpo});
}

void BlockDots::refresh() {
    if (block_.clearMarks()) {
        // Upright and steady while the marks are clear.
        group_->rotation = 0;
        holder_->alpha = 1;
    }
    // Hidden dots keep their alpha, since fadeInMoveCount sets it when it shows them.
    if (group_->isVisible) setMoveCountAlpha();
    updateMoveCount(true);
}

// Safe to repeat: the picture is made once and later calls only tint it. It has to be called again
// whenever the veil state or the setting changes, as the ink is not followed by itself.
void BlockDots::syncGlyph() {
    if (!block_.clearMarks()) {
        removeGlyph();
        return;
    }
    const double side = clearmarks::glyphSide(block_.getHueCount());
    if (!glyph_) {
        // Top left, clear of the dots and of the check mark in the middle.
        glyph_ = display::newImage(group_, clearmarks::glyphPath(block_.getTargetRow()), side, side);
        const double size = block_.getSize();
        // The gap to the block's edges is 7% of its side but at least 3: a side of 100 gives 7, a
        // side of 40 gives 3 rather than 2.8.
        const double inset = std::max(3.0, size * 0.07);
        glyph_->x = glyph_->y = -size / 2 + inset + side / 2;
    }
    // Over a closed veil the block is black, so the glyph turns white.
    const auto ink = block_.effects().isVeiled() ? colors::RGB{1, 1, 1} : block_.hue().markInk();
    glyph_->setFillColor(ink.r, ink.g, ink.b);
}

void BlockDots::removeGlyph() {
    if (glyph_) glyph_->removeSelf();
    glyph_.reset();
}

}  // namespace game
