#pragma once
// The chapter selector's callouts: the message a tap on a locked chapter's band shows over the
// touch shield ("complete the previous chapter to unlock"), gone after 2 s or at a tap, and the two
// onboarding bubbles a first visit shows (select a level on the band, a chapter along the bottom).
// Whatever leaves (a callout, the lock overlay) fades out on its own tween, which the selector's
// updates and hiding leave running, and is removed at its end.
//   PathCallouts callouts;
//   callouts.build({.selector = paths, .layer = calloutsLayer, .owner = paths, .bandCentre = y,
//                   .showShield = ..., .hideShield = ...});
//   callouts.showLockMessage();
//   callouts.removeOnboarding(250);
//
// Ownership: the callouts own the message with its timer and fade, the onboarding bubbles and
// every object leaving; callbacks hold the owner weakly.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Easing.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/level/Callout.hpp"

namespace game {

class PathCallouts {
  public:
    static constexpr double kLockMessageMs = 2000;

    struct Properties {
        std::weak_ptr<display::Group> selector{};       // the message goes in front of it
        display::GroupPtr layer{};                      // the onboarding bubbles' layer
        std::weak_ptr<display::DisplayObject> owner{};  // the selector
        double bandCentre = 0;
        std::function<void()> showShield{}, hideShield{};
    };

    PathCallouts() = default;
    PathCallouts(const PathCallouts&) = delete;
    PathCallouts& operator=(const PathCallouts&) = delete;

    void build(Properties properties);

    // Raises the shield and shows the message over it.
    void showLockMessage();
    // Drops the message away and lowers the shield; a second call while it goes does nothing.
    void hideLockMessage();
    // Removes the message at once, with its timer and fade.
    void clearLockMessage();
    void showOnboarding();
    void removeOnboarding(double time = 250);
    // Fades an object out on its own tween, then removes it; at once for no time.
    void leave(const display::ObjectPtr& object, double time, easing::Function curve);
    // Removes everything still leaving, at once.
    void dropLeaving();

    const CalloutPtr& lockMessage() const { return lockMessage_; }
    const std::array<CalloutPtr, 2>& onboarding() const { return onboarding_; }

  private:
    Properties properties_;
    CalloutPtr lockMessage_;
    timer::TimerHandle lockTimer_;
    transition::TweenHandle lockMessageFade_;
    std::array<CalloutPtr, 2> onboarding_{};
    struct Leaving {
        display::ObjectPtr object;
        transition::TweenHandle fade;
    };
    std::vector<Leaving> leaving_;
};

}  // namespace game
