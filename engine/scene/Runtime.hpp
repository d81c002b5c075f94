#pragma once
// The clock and the frame. One thread runs everything; each frame handles, in order: queued
// input, due timers, tweens, then the per-frame listeners. Drawing is the backend's business.
//
// The clock is an interface so that the same code runs on real time in a window and on a
// virtual clock in tests and scripts, where time moves only in whole 60 fps frames.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace runtime {

constexpr double kFrameMs = 1000.0 / 60.0;

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual double now() const = 0;
};

// Wall-clock time from the operating system's monotonic timer.
class RealClock : public Clock {
  public:
    RealClock();
    double now() const override;

  private:
    int64_t origin_;
};

// Time that moves only when told, frame by frame. Frame n stands at exactly n × 1000/60 ms,
// computed from the frame count, so long runs do not drift.
class VirtualClock : public Clock {
  public:
    double now() const override { return timeOf(frames_); }
    // The time frame n stands at.
    static double timeOf(uint64_t n) { return static_cast<double>(n) * 1000.0 / 60.0; }
    // Moves to the next frame.
    void step() { ++frames_; }
    uint64_t frames() const { return frames_; }

  private:
    uint64_t frames_ = 0;
};

// Installs a clock (the default is a virtual clock at 0).
void setClock(std::unique_ptr<Clock> clock);
// The virtual clock in use, or null when the real one runs.
VirtualClock* virtualClock();

// The clock's time now, in milliseconds.
double now();
// How many frames have run since the world was last reset.
uint64_t frameCount();

// Runs one frame at the clock's current time.
void frame();

// On the virtual clock: runs every 60 fps frame that falls within the next ms milliseconds.
// Time asked for but short of a whole frame is kept and counted in the next call.
void advance(double ms);

// A per-frame listener, called with the frame's time.
using EnterFrameListener = std::function<void(double time)>;
using ListenerHandle = uint64_t;

// A clock time at which something has work: no time at all, when nothing will.
inline constexpr double kNever = std::numeric_limits<double>::infinity();
// When a listener next has work to do, on the clock (now or earlier: the very next frame).
using NextWork = std::function<double()>;

// Adds a listener run at the end of every frame, after timers and tweens. While it is installed
// frames keep coming at 60 fps.
ListenerHandle addEnterFrame(EnterFrameListener listener);
// Adds a listener that runs in every frame like the others, but keeps frames coming only for the
// work nextWork reports; one that returns kNever only watches the frames that run anyway.
ListenerHandle addEnterFrame(EnterFrameListener listener, NextWork nextWork);
// Removes it; safe from inside any listener, also itself. Unknown handles are ignored.
void removeEnterFrame(ListenerHandle handle);
// How many listeners are installed.
size_t enterFrameCount();

// Drawing on demand. The picture is read from the display tree (display::pictureDigest), so any
// change of a drawn property, of the tree, of a text or of the launch settings is noticed
// however it was made.
// Whether the picture differs from the one last drawn, or the window lost it (invalidate).
bool redrawNeeded();
// The backend has drawn the stage as it stands.
void drawn();
// The window's picture is gone (exposed, resized): the next check asks for a redraw.
void invalidate();

// When the next frame has work, on the clock: now or earlier while a tween runs or a per-frame
// listener keeps frames coming; else the earliest due timer or listener wake-up; kNever when
// nothing is waiting. A loop may sleep until then, or until input arrives.
double nextWorkTime();

}  // namespace runtime

namespace engine {

// Tears down everything the engine holds (scenes, timers, tweens, per-frame and key listeners,
// touch focus, queued input, the registered extras) and builds an empty stage. A virtual clock
// starts again at 0; a real clock keeps running.
void resetWorld();

// Adds a step to every later resetWorld (for modules that keep their own state, such as audio).
void addResetStep(std::function<void()> step);

}  // namespace engine
