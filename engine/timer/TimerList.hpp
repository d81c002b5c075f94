#pragma once
// The timers one object owns: started through the list, cancelled together when the object
// goes. Finished timers are dropped as new ones are added, so the list stays short.
//   timers_.add(500, [weak = display::weakOf(this)] { if (auto self = weak.lock()) self->next(); });
//   timers_.cancelAll();
#include <functional>
#include <vector>

#include "engine/timer/Timer.hpp"

namespace timer {

class TimerList {
  public:
    TimerList() = default;
    TimerList(const TimerList&) = delete;
    TimerList& operator=(const TimerList&) = delete;

    // Starts a timer (as performWithDelay) and keeps its handle.
    TimerHandle add(double ms, std::function<void()> fn, int iterations = 1);
    // Cancels every timer kept and forgets them.
    void cancelAll();
    // How many of the kept timers will still fire.
    size_t active() const;

  private:
    std::vector<TimerHandle> handles_;
};

}  // namespace timer
