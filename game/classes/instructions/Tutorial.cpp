/*
 * Runs a tutorial as a row of step groups above a touch shield. attach comes first, since it
 * creates the groups that steps are built into; callouts, a target area and timers then fill them.
 * changeStep fades the finished group, and at the end of the fade prepareStep removes it with what
 * it held before the next step is built. Two lists track callouts: owned_ ties each to its group
 * for clean-up, while callouts_ holds the registered ones to hide at the next change.
 */
#include "game/classes/instructions/Tutorial.hpp"

#include <algorithm>

#include "engine/tween/Easing.hpp"
#include "game/libs/fonts.hpp"

namespace game::instructions {

namespace {

constexpr double kStepFadeMs = 500;
constexpr double kStepDrop = 20;

}  // namespace

// Inside a destructor this call reaches Tutorial's own destroy, not an override in a derived
// class. It may follow an earlier explicit destroy, which has left the lists empty.
Tutorial::~Tutorial() {
    destroy();
}

void Tutorial::attach(Properties properties, size_t steps) {
    props_ = std::move(properties);
    // shared_from_this needs a shared pointer to own the tutorial already, so attach cannot be
    // called from a constructor.
    if (props_.parent) props_.parent->insert(shared_from_this());
    // The shield sits at the back; the step groups above it.
    showOverlay();
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    for (size_t i = 0; i < steps; ++i) steps_.push_back(display::newGroup(self));
}

void Tutorial::destroy() {
    // Cancelled before the callouts go, so that no pending timer or fade builds a step on a
    // destroyed tutorial.
    cancelTimersAndTweens();
    for (auto& [group, callout] : owned_) callout->destroy();
    owned_.clear();
    callouts_.clear();
    passing_ = false;
}

void Tutorial::cancelTimersAndTweens() {
    work_.cancelAll();
}

void Tutorial::showOverlay() {
    shield_.show();
}

void Tutorial::hideOverlay() {
    shield_.hide();
}

// Hides and forgets the registered callouts without destroying them; owned_ keeps them until their
// group is removed, so they can still fade with it.
void Tutorial::clearCalloutRegistration() {
    for (auto& callout : callouts_) callout->hide();
    callouts_.clear();
}

// finished may be null, as when no step came before: then nothing is removed, but running work is
// still cancelled and the tutorial comes to the front.
void Tutorial::prepareStep(const display::GroupPtr& finished) {
    if (finished) {
        std::erase_if(owned_, [&](auto& entry) {
            if (entry.first != finished) return false;
            entry.second->destroy();
            return true;
        });
        // A target area lying in another step's group is kept, and goes on passing touches.
        if (target_ && target_->parent() == finished.get()) {
            target_.reset();
            passing_ = false;
        }
        finished->removeSelf();
    }
    // This runs before next in changeStep, so timers left by the old step end here while those the
    // new step starts survive.
    cancelTimersAndTweens();
    toFront();
}

void Tutorial::changeStep(const display::GroupPtr& finished, std::function<void()> next) {
    clearCalloutRegistration();
    // A fading step takes no second tap: one step never starts two others.
    for (auto& [group, callout] : owned_)
        if (group == finished) callout->disable();
    // The group sinks by 20 and fades out over 500 ms; the old step's timers can still fire during
    // that time.
    work_.tween(finished, {.y = finished->y + kStepDrop,
                           .alpha = 0,
                           .time = kStepFadeMs,
                           .easing = easing::inCubic,
                           .onComplete = [weak = display::weakOf(this), finished, next = std::move(next)] {
                               // The locked pointer also keeps the tutorial alive until next has
                               // returned.
                               auto self = weak.lock();
                               if (!self) return;
                               self->prepareStep(finished);
                               next();
                           }});
}

CalloutPtr Tutorial::addCallout(const display::GroupPtr& group, Callout::Options options, bool registered) {
    // Replaces a parent set by the caller, so the callout cannot end up outside the group it is
    // recorded with.
    options.parent = group;
    auto callout = Callout::create(std::move(options));
    owned_.emplace_back(group, callout);
    if (registered) registerCallout(callout);
    return callout;
}

CalloutPtr Tutorial::addButton(const display::GroupPtr& group, std::vector<std::string> lines,
                               Callout::Point at, std::function<void()> next, bool bold) {
    lines.push_back(">");
    Callout::Options options{.text = std::move(lines), .position = at, .callback = std::move(next)};
    if (bold) options.font = boldFace();
    return addCallout(group, std::move(options));
}

void Tutorial::setTargetArea(const display::GroupPtr& group, double centreX, double centreY, double areaWidth,
                             double areaHeight, display::TouchListener pass) {
    target_ = display::newRect(group, centreX, centreY, areaWidth, areaHeight);
    target_->name = shieldName_ + " target";
    // Not drawn, yet marked hit-testable so that it still receives touches.
    target_->isVisible = false;
    target_->isHitTestable = true;
    // One flag serves the whole tutorial, so laying a new area turns passing on again after
    // stopPassing.
    passing_ = true;
    target_->setTouchListener(
        [weak = display::weakOf(this), pass = std::move(pass)](const display::TouchEvent& event) {
            auto self = weak.lock();
            // Once the step has what it asked for the area only swallows touches.
            if (!self || !self->passing_ || !pass) return true;
            return pass(event);
        });
}

void Tutorial::addTimer(double ms, std::function<void()> fn) {
    // The steps capture the tutorial itself: they run only while it lives.
    work_.after(ms, [fn = std::move(fn)](Tutorial&) { fn(); });
}

const std::string& Tutorial::boldFace() {
    return fonts::families().raleway.at("bold");
}

}  // namespace game::instructions
