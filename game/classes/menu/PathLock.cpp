/*
 * Covers the level band with a padlock and an unseen touch area, and takes them away again. build
 * stores the layer, the measures and the touch handler that lock reads, so it comes first. lock
 * makes a new overlay each time; unlock gives it up to the callouts, which fade and remove it.
 */
#include "game/classes/menu/PathLock.hpp"

#include <memory>
#include <utility>

#include "engine/tween/Easing.hpp"
#include "game/classes/menu/PathCallouts.hpp"
#include "game/libs/utils.hpp"

namespace game {

namespace {

const utils::Icon kLock{"assets/img/path/lock.png", 26, 30};

}  // namespace

void PathLock::build(Properties properties) {
    properties_ = std::move(properties);
}

void PathLock::lock(const colors::RGB& ink) {
    transition::cancel(fadeIn_);
    if (overlay_) overlay_->removeSelf();
    const double contentW = display::contentWidth();
    overlay_ = display::newGroup(properties_.layer);
    overlay_->name = "lock";
    overlay_->y = properties_.bandCentre;
    // Takes the touches meant for the strip.
    auto band = display::newRect(overlay_, contentW / 2, 0, contentW, properties_.bandHeight);
    band->isVisible = false;
    band->isHitTestable = true;
    // The area is held weakly since it owns this listener. With no handler the touch is reported
    // as not handled.
    band->setTouchListener([onTouch = properties_.onTouch,
                            holder = std::weak_ptr<display::Rect>(band)](const display::TouchEvent& event) {
        auto area = holder.lock();
        return area && onTouch && onTouch(event, area);
    });
    auto icon = display::newImage(overlay_, kLock.path, kLock.w, kLock.h);
    icon->x = contentW / 2;
    icon->setFillColor(ink.r, ink.g, ink.b);
    overlay_->alpha = 0;
    fadeIn_ = transition::to(overlay_, {.alpha = 1, .time = 1500, .easing = easing::outCubic});
}

void PathLock::unlock(double time, PathCallouts& callouts) {
    // Stopped first, so that the fade-in and the fade-out do not both drive the alpha.
    transition::cancel(fadeIn_);
    if (!overlay_) return;
    // Emptying overlay_ here makes a second unlock do nothing, and keeps a later lock from
    // removing the overlay that is still fading.
    auto overlay = std::exchange(overlay_, nullptr);
    // A fading lock no longer answers.
    for (const auto& child : overlay->children()) child->clearTouchListener();
    callouts.leave(overlay, time, easing::outExpo);
}

}  // namespace game
