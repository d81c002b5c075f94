/*
 * Remembers started timers so that one call can cancel them all; handles whose timers have ended
 * do no harm, since cancel just returns false for them.
 */
#include "engine/timer/TimerList.hpp"

#include <algorithm>

namespace timer {

TimerHandle TimerList::add(double ms, std::function<void()> fn, int iterations) {
    // Paused timers count as active, so their handles stay.
    std::erase_if(handles_, [](TimerHandle h) { return !isActive(h); });
    return handles_.emplace_back(performWithDelay(ms, std::move(fn), iterations));
}

void TimerList::cancelAll() {
    for (auto handle : handles_) cancel(handle);
    handles_.clear();
}

size_t TimerList::active() const {
    return static_cast<size_t>(std::count_if(handles_.begin(), handles_.end(), isActive));
}

}  // namespace timer
