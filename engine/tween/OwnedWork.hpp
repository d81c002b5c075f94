#pragma once
// The timers and tweens one display object starts, kept so that they go with it: its owner
// cancels them together when it stops or begins to leave (cancelAll, or one kind alone), and the
// helper, a member of the owner, cancels what is left when the owner is destroyed. A step given
// the owner runs only while the owner lives (it is held weakly); a plain step guards itself.
// A scene has its own lists (composer::Scene::timers and tweens), which the composer cancels.
//   owned::Work<Menu> work_{*this};
//   work_.after(500, [](Menu& self) { self.fadeInLogo(); });
//   work_.tween(icon, {.alpha = 0, .time = 250});
//   work_.cancelAll();
#include <functional>
#include <utility>

#include "engine/display/DisplayObject.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/TweenList.hpp"

namespace owned {

template <class Owner>
class Work {
  public:
    explicit Work(Owner& owner) : owner_(owner) {}
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work() { cancelAll(); }

    // A timer whose step is handed the owner, and skipped once the owner has gone.
    timer::TimerHandle after(double ms, std::function<void(Owner&)> step, int iterations = 1) {
        return timers_.add(
            ms,
            [weak = display::weakOf(&owner_), step = std::move(step)] {
                if (auto self = weak.lock()) step(*self);
            },
            iterations);
    }
    // A timer whose step holds what it needs itself.
    timer::TimerHandle after(double ms, std::function<void()> step, int iterations = 1) {
        return timers_.add(ms, std::move(step), iterations);
    }
    transition::TweenHandle tween(const display::ObjectPtr& object, transition::Params params) {
        return tweens_.add(object, std::move(params));
    }

    void cancelTimers() { timers_.cancelAll(); }
    void cancelTweens() { tweens_.cancelAll(); }
    void cancelAll() {
        cancelTimers();
        cancelTweens();
    }
    // The tween list itself, for a part that starts tweens on the owner's behalf.
    transition::TweenList& tweens() { return tweens_; }
    size_t activeTimers() const { return timers_.active(); }
    size_t activeTweens() const { return tweens_.active(); }

  private:
    Owner& owner_;
    timer::TimerList timers_;
    transition::TweenList tweens_;
};

}  // namespace owned
