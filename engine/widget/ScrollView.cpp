/*
 * Turns touches on an invisible rectangle into sideways movement of the content group. A touch
 * starts a drag, moves place the content relative to where the drag began, and the release either
 * stops it or hands the last measured speed to a per-frame coast. Drag, coast and
 * scrollToPosition's tween all write the content's x, so starting a drag or a tween first calls
 * stopMotion.
 */
#include "engine/widget/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"

namespace widget {
namespace {

// Coasting: speed kept per 60 fps frame, the speed below which it stops (units per ms), and how
// old the last move may be for a release to count as a flick.
constexpr double kFriction = 0.95;
// From 1 unit per ms, 0.95 per frame falls below this after 90 frames, about a second and a half.
constexpr double kStopSpeed = 0.01;
constexpr double kFlickWindowMs = 100;

}  // namespace

ScrollView::ScrollView(Token, ScrollViewOptions options) : options_(std::move(options)) {}

// The weak reference needs a shared_ptr to exist already, so the children are made here and not in
// the constructor. The surface goes in before the content and so lies behind it. Its listener
// holds the view weakly, since the view owns the surface and a strong reference would keep both
// alive for good.
std::shared_ptr<ScrollView> ScrollView::create(const display::GroupPtr& parent, ScrollViewOptions options) {
    auto view = std::make_shared<ScrollView>(Token{}, std::move(options));
    const auto& o = view->options_;
    view->x = o.left;
    view->y = o.top;
    view->width = o.width;
    view->height = o.height;
    view->clip = display::Bounds{0, 0, o.width, o.height};
    view->surface_ = display::newRect(view, o.width / 2, o.height / 2, o.width, o.height);
    view->surface_->isVisible = false;
    view->surface_->isHitTestable = true;
    view->surface_->setTouchListener([weak = display::weakOf(view.get())](const display::TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    });
    view->content_ = display::newGroup(view);
    view->content_->x = o.leftPadding;
    if (parent) parent->insert(view);
    return view;
}

// The content stays where it is; a narrower width takes effect at the next drag or coast step,
// which clamps to the new minPosition.
void ScrollView::setScrollWidth(double contentWidth) {
    options_.scrollWidth = std::max(0.0, contentWidth);
}

double ScrollView::getContentPosition() const {
    return content_->x - options_.leftPadding;
}

// With width 300, paddings of 20 and scrollWidth 500 the extent is 540 and the result -240.
// Content narrower than the viewport gives 0, which pins drags to the start and keeps the bounds
// given to std::clamp in order.
double ScrollView::minPosition() const {
    const double extent = options_.leftPadding + options_.scrollWidth + options_.rightPadding;
    return std::min(0.0, options_.width - extent);
}

void ScrollView::setPosition(double position) {
    content_->x = options_.leftPadding + position;
}

// An earlier scroll is cancelled, so its onComplete never runs. A time of 0 places the content now
// but still starts a tween, which is what calls onComplete.
void ScrollView::scrollToPosition(double position, double time, std::function<void()> onComplete) {
    stopMotion();
    dragging_ = false;
    if (time <= 0) setPosition(position);
    scroll_ = transition::to(content_, {.x = options_.leftPadding + position,
                                        .time = std::max(0.0, time),
                                        .easing = easing::outQuad,
                                        .onComplete = std::move(onComplete)});
}

// Locking ends a coast but not a scrollToPosition tween. A drag under way stays open without
// moving the view; if unlocked before release, the next move jumps to the finger, because the
// drag's anchor is unchanged.
void ScrollView::setIsLocked(bool locked) {
    options_.locked = locked;
    if (locked) {
        runtime::removeEnterFrame(coasting_);
        coasting_ = 0;
    }
}

void ScrollView::takeFocus(const display::TouchEvent& event) {
    input::setFocus(surface_, event.id);
    startDrag(event);
    if (options_.onBegan) options_.onBegan(event);
}

void ScrollView::stopMotion() {
    transition::cancel(scroll_);
    scroll_ = {};
    runtime::removeEnterFrame(coasting_);
    coasting_ = 0;
    velocity_ = 0;
}

// Motion stops before the position is read, so the anchor is where the content came to rest. The
// speed is zeroed too, so a tap during a coast does not send the view off again.
void ScrollView::startDrag(const display::TouchEvent& event) {
    stopMotion();
    dragging_ = true;
    dragX_ = event.x;
    dragPosition_ = getContentPosition();
    lastX_ = event.x;
    lastTime_ = runtime::now();
}

bool ScrollView::onTouch(const display::TouchEvent& event) {
    using display::TouchPhase;
    if (event.phase == TouchPhase::Began) {
        // Called even when locked, and before the lock is tested, so a callback that locks the
        // view here prevents the drag.
        if (options_.onBegan) options_.onBegan(event);
        if (options_.locked) return false;
        input::setFocus(surface_, event.id);
        startDrag(event);
        return true;
    }
    if (!dragging_) return false;
    if (event.phase != TouchPhase::Cancelled && !options_.locked) follow(event.x);
    if (event.phase == TouchPhase::Moved) return true;
    dragging_ = false;
    input::setFocus(nullptr, event.id);
    if (options_.locked || runtime::now() - lastTime_ > kFlickWindowMs || std::abs(velocity_) < kStopSpeed) {
        velocity_ = 0;
        return true;
    }
    // The first coast step then covers just the time since release.
    coastTime_ = runtime::now();
    // The listener removes itself should the view go while coasting.
    auto handle = std::make_shared<runtime::ListenerHandle>(0);
    *handle = runtime::addEnterFrame([weak = display::weakOf(this), handle](double time) {
        if (auto self = weak.lock()) {
            self->coast(time);
        } else {
            runtime::removeEnterFrame(*handle);
        }
    });
    // The listener is built before its handle exists, hence the shared one filled in afterwards;
    // this copy lets stopMotion and setIsLocked remove it.
    coasting_ = *handle;
    return true;
}

// A drag begun at x 200 with position -50 puts the content at -80 when the finger reaches 170.
// Measuring from the anchor means a finger that ran past an end must come back as far before the
// content moves. Two events at the same time keep the earlier speed, as there is no interval to
// divide by.
void ScrollView::follow(double touchX) {
    const double now = runtime::now();
    if (now > lastTime_) {
        velocity_ = (touchX - lastX_) / (now - lastTime_);
        lastTime_ = now;
    }
    lastX_ = touchX;
    setPosition(std::clamp(dragPosition_ + touchX - dragX_, minPosition(), 0.0));
}

void ScrollView::coast(double time) {
    const double dt = time - coastTime_;
    coastTime_ = time;
    const double wanted = getContentPosition() + velocity_ * dt;
    const double bounded = std::clamp(wanted, minPosition(), 0.0);
    setPosition(bounded);
    // Scaled by elapsed time so that slow frames brake as much: two frames' worth in one step
    // keeps 0.95 squared, 0.9025.
    velocity_ *= std::pow(kFriction, dt / runtime::kFrameMs);
    // A clamped position means an end was reached, so the coast stops there without a bounce.
    if (bounded != wanted || std::abs(velocity_) < kStopSpeed) {
        runtime::removeEnterFrame(coasting_);
        coasting_ = 0;
        velocity_ = 0;
    }
}

}  // namespace widget
