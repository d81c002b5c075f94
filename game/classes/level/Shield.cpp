/*
 * Makes an invisible touch-catching rectangle on the first raise, restacks the same one on later
 * raises, and drops it when lowered.
 */
#include "game/classes/level/Shield.hpp"

namespace game::level {

void Shield::show() {
    if (!rect_) {
        const double w = display::contentWidth(), h = display::contentHeight();
        // shared_from_this needs an owner already held by a shared_ptr, so a raise from the
        // owner's constructor would throw.
        rect_ = display::newRect(std::static_pointer_cast<display::Group>(owner_.shared_from_this()), w / 2,
                                 h / 2, w, h);
        rect_->name = name_;
        rect_->isVisible = false;
        rect_->isHitTestable = true;
        rect_->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    if (place_ == Place::Front)
        rect_->toFront();
    else
        rect_->toBack();
}

void Shield::hide() {
    if (!rect_) return;
    rect_->removeSelf();
    rect_.reset();
}

}  // namespace game::level
