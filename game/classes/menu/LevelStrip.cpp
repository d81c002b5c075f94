/*
 * Keeps a row of level items in step with the selected chapter, inside a scroll view. build comes
 * first, since update works through the view it makes. update resizes the pool of items, restyles
 * and lays them out, then scrolls to the target; enableItems follows, because it walks the pool as
 * update left it and spares the target from dimming. The pulse listener reads the current target
 * at each cue, and delayed callbacks check the weak owner before they touch the strip.
 */
#include "game/classes/menu/LevelStrip.hpp"

#include <algorithm>

#include "game/libs/chapters.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"

namespace game {

namespace {

constexpr double kStripRoom = 0.82;  // scroll room after the last item, in content widths

}  // namespace

void LevelStrip::build(const Properties& properties) {
    owner_ = properties.owner;
    height_ = properties.height;
    const double contentW = display::contentWidth();
    view_ = widget::ScrollView::create(
        properties.parent, {.left = 0,
                            .top = properties.top,
                            .width = contentW,
                            .height = properties.height,
                            .leftPadding = contentW / 2,
                            .rightPadding = kStripRoom * contentW,
                            .locked = true,
                            .onBegan = [onBegan = properties.onBegan](const display::TouchEvent&) {
                                if (onBegan) onBegan();
                            }});
    view_->name = "level strip";
    view_->alpha = 0;
}

bool LevelStrip::update(const std::shared_ptr<SelectorLevelManager>& manager, int pathid,
                        const std::string& title, const colors::RGB& colour, bool open) {
    // Locked until the scroll below has ended; a chapter without levels returns early and stays
    // locked.
    view_->setIsLocked(true);
    const size_t count = static_cast<size_t>(globals::levelCount(pathid));
    while (items_.size() < count) {
        // Ids run one ahead of the index, so level n sits at items_[n - 1].
        auto item = SelectorLevel::create({.manager = manager,
                                           .parent = view_->content(),
                                           .id = static_cast<int>(items_.size()) + 1,
                                           .height = height_});
        item->setSelector(view_);
        items_.push_back(std::move(item));
    }
    while (items_.size() > count) {
        // Otherwise the pulse would keep animating an item the strip has already given up.
        if (items_.back() == target_) target_.reset();
        items_.back()->destroy();
        items_.back()->removeSelf();
        items_.pop_back();
    }
    for (auto& item : items_) {
        item->update();
        item->colorize(colour.r, colour.g, colour.b);
        item->show();
    }
    layOut();
    if (items_.empty()) return false;
    // std::clamp needs its low bound not to exceed the high one, which the empty check guarantees.
    // With 12 levels a stored target of 15 becomes 12, and 0 becomes 1.
    const int targetID = std::clamp(userdata::getTargetLevel(title), 1, static_cast<int>(count));
    const auto& targetItem = items_[targetID - 1];
    view_->scrollToPosition(-targetItem->getPosition(), 350, [weak = owner_, this] {
        if (weak.lock()) view_->setIsLocked(false);
    });
    if (open) {
        target_ = targetItem;
        startPulse();
    } else {
        target_.reset();
        stopPulse();
    }
    return true;
}

void LevelStrip::layOut() {
    double position = 0, previousWidth = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        item->stopPulsate();
        // Positions are centres, so a step is half of each neighbour plus the gap: widths 40 and
        // 60 put the second item at 20 + 10 + 30 = 60.
        if (i > 0) position += previousWidth / 2 + kItemGap + item->getWidth() / 2;
        item->setPosition(position);
        previousWidth = item->getWidth();
    }
    // From the first item's left edge to the last one's right edge; in the same example 60 + 20 +
    // 30 = 110.
    const double span = items_.empty() ? 0 : position + items_.front()->getWidth() / 2 + previousWidth / 2;
    view_->setScrollWidth(span);
}

void LevelStrip::enableItems(const std::string& title, bool open) {
    const int latest = userdata::getCurrentLevelID(title);
    // Read once for the whole strip.
    const auto file = userdata::loadPathFile(title);
    const nlohmann::json record = file ? *file : userdata::freshFile();
    for (auto& item : items_) {
        if (!open || item->getID() > latest) {
            item->disable();
            continue;
        }
        // enable() leaves an enabled item's opacity alone, so an item dimmed for the chapter shown
        // before would stay dim here: start every playable item from disabled.
        item->disable();
        item->enable();
        // A reached but uncompleted level is dimmed, unless it is the target.
        if (item != target_ && !userdata::isLevelCompleted(title, item->getID(), &record)) item->dim();
    }
}

void LevelStrip::disableItems() {
    for (auto& item : items_) item->disable();
}

void LevelStrip::startPulse() {
    // One subscription serves successive open chapters, since the listener looks up target_ when
    // the cue comes.
    if (pulse_) return;
    pulse_ = music::makeCueListener([weak = owner_, this] {
        if (weak.lock() && target_) target_->pulsate();
    });
    music::subscribeAccentAnimation(pulse_);
}

void LevelStrip::stopPulse() {
    if (!pulse_) return;
    music::unsubscribeAccentAnimation(pulse_);
    pulse_.reset();
}

void LevelStrip::destroy() {
    stopPulse();
    target_.reset();
    for (auto& item : items_) {
        item->destroy();
        item->removeSelf();
    }
    items_.clear();
    if (view_) {
        // Locking stops a coast, and the scroll tween would run on in the detached strip.
        view_->setIsLocked(true);
        transition::cancel(view_->content());
        view_->removeSelf();
    }
}

}  // namespace game
