/*
 * Shows and takes away the bubbles over the chapter selector: a message for a locked chapter and a
 * pair of swipe hints. build has to come first, as the rest reads the properties it stores. The
 * message goes after a tap or a timer and raises and lowers a shield through callbacks, while the
 * hints go through leave, which lists them until their fade ends so that dropLeaving can cut it
 * short. Callbacks check the weak owner before touching members.
 */
#include "game/classes/menu/PathCallouts.hpp"

#include <algorithm>
#include <utility>

#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr double kCalloutDrop = 20;

}  // namespace

void PathCallouts::build(Properties properties) {
    properties_ = std::move(properties);
}

void PathCallouts::leave(const display::ObjectPtr& object, double time, easing::Function curve) {
    // With no time to fade, the object goes at once and is never listed in leaving_.
    if (time <= 0) {
        object->removeSelf();
        return;
    }
    auto handle = transition::to(
        object,
        {.alpha = 0, .time = time, .easing = curve, .onComplete = [weak = properties_.owner, this, object] {
             // The callback holds the object itself, so it is removed even if the owner has gone;
             // only the list needs the owner alive.
             object->removeSelf();
             if (weak.lock()) std::erase_if(leaving_, [&](const Leaving& l) { return l.object == object; });
         }});
    leaving_.push_back({object, handle});
}

void PathCallouts::dropLeaving() {
    for (auto& leaving : leaving_) {
        transition::cancel(leaving.fade);
        leaving.object->removeSelf();
    }
    leaving_.clear();
}

// Removes the message at once, without a fade, and leaves the shield as it is. showLockMessage
// depends on that, since it raises the shield before clearing an earlier message.
void PathCallouts::clearLockMessage() {
    timer::cancel(lockTimer_);
    transition::cancel(lockMessageFade_);
    if (!lockMessage_) return;
    lockMessage_->destroy();
    lockMessage_->removeSelf();
    lockMessage_.reset();
}

void PathCallouts::showLockMessage() {
    if (properties_.showShield) properties_.showShield();
    clearLockMessage();
    lockMessage_ = Callout::create({.parent = properties_.selector.lock(),
                                    .text = {"complete the previous chapter to unlock"},
                                    .type = "default",
                                    .position = {display::contentWidth() / 2, properties_.bandCentre},
                                    .direction = "down",
                                    .callback =
                                        [weak = properties_.owner, this] {
                                            if (weak.lock()) hideLockMessage();
                                        },
                                    .font = fonts::families().raleway.at("bold"),
                                    .fontsize = 12});
    // Over the shield, so that a tap on it still hides it.
    lockMessage_->toFront();
    lockTimer_ = timer::performWithDelay(kLockMessageMs, [weak = properties_.owner, this] {
        if (weak.lock()) hideLockMessage();
    });
}

void PathCallouts::hideLockMessage() {
    timer::cancel(lockTimer_);
    // The tap and the timer race; whichever comes second finds nothing left to hide.
    if (!lockMessage_ || transition::isActive(lockMessageFade_)) return;
    // The local reference keeps the callout alive for its fade, and the callback compares it with
    // lockMessage_ so as to reset only its own message.
    auto callout = lockMessage_;
    callout->disable();
    callout->hide();
    // Has to come before the new fade starts, so that the callout's earlier transitions are
    // stopped and this one is not.
    callout->cancelTransitions();
    lockMessageFade_ = transition::to(callout, {.y = callout->y + kCalloutDrop,
                                                .alpha = 0,
                                                .time = 250,
                                                .easing = easing::inCubic,
                                                .onComplete = [weak = properties_.owner, this, callout] {
                                                    callout->removeSelf();
                                                    if (weak.lock() && lockMessage_ == callout)
                                                        lockMessage_.reset();
                                                }});
    // The shield goes down as the fade begins, and only for the call that got past the check
    // above.
    if (properties_.hideShield) properties_.hideShield();
}

void PathCallouts::showOnboarding() {
    // Takes away an earlier pair at once, so repeated calls do not pile up hints.
    removeOnboarding(0);
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    const auto font = fonts::families().raleway.at("bold");
    // Between the level number's ink and the leaderboards control there is room for a compact
    // bubble only; the chapter hint takes the same shape.
    onboarding_[0] = Callout::create({.parent = properties_.layer,
                                      .text = {"swipe to select a level"},
                                      .type = "up",
                                      .position = {contentW / 2, properties_.bandCentre + 8},
                                      .font = font,
                                      .compact = true});
    onboarding_[1] =
        Callout::create({.parent = properties_.layer,
                         .text = {"swipe to select a chapter"},
                         .type = "down",
                         .position = {contentW / 2, contentH - globals::HEADER_SLICE_HEIGHT / 2 + 2},
                         .font = font,
                         .compact = true});
}

void PathCallouts::removeOnboarding(double time) {
    for (auto& callout : onboarding_) {
        if (!callout) continue;
        // Emptying the slot first means a second call finds nothing to remove, and showOnboarding
        // can fill it again while the old hint is still fading.
        auto leaving = std::exchange(callout, nullptr);
        leaving->hide();
        leaving->disable();
        if (time <= 0) leaving->destroy();
        leave(leaving, time, easing::inQuad);
    }
}

}  // namespace game
