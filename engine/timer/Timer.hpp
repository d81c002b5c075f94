#pragma once
// One-shot and repeating timers on the engine clock.
//
// A timer is due delay ms after it was started and fires on the first frame at or after that
// time; timers due in the same frame fire in the order of their due times (then of starting).
// A callback may start or cancel timers: one cancelled before it fires never fires, also when
// it was due in the same frame, and one started during a frame fires on a later frame.
// Owners keep the handles they start (a timer::TimerList does it) and cancel them when they go;
// callbacks that touch their owner capture it weakly:
//   timers_.add(500, [weak = display::weakOf(this)] {
//       if (auto self = weak.lock()) self->next();
//   });
#include <cstdint>
#include <functional>

namespace timer {

struct TimerHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a timer
    bool valid() const { return generation != 0; }
    bool operator==(const TimerHandle&) const = default;
};

// Calls fn after ms milliseconds, iterations times (1 once; 0 or -1 forever), ms apart.
TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1);
// Stops a timer for good. False when it had already finished or been cancelled.
bool cancel(TimerHandle handle);
// Holds a timer with the time it still had to go; resume starts that remainder again.
bool pause(TimerHandle handle);
bool resume(TimerHandle handle);
// Whether the timer will still fire (paused timers count).
bool isActive(TimerHandle handle);
// How many timers are pending.
size_t count();
// The clock time the earliest running timer is due; infinity when none is (paused ones wait).
double nextDue();

// Fires the timers due at time now. Called by the frame.
void update(double now);
// Drops every timer without firing it.
void cancelAll();

}  // namespace timer
