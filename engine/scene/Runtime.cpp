#include "engine/scene/Runtime.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/display/Digest.hpp"
#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/system/Log.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace runtime {
namespace {

struct Listener {
    ListenerHandle handle;  // 0 once removed
    EnterFrameListener fn;
    NextWork nextWork;  // null: work every frame
};

struct State {
    std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>();
    VirtualClock* virtualClock = static_cast<VirtualClock*>(clock.get());
    uint64_t frameCount = 0;
    double requested = 0;  // ms asked of the virtual clock since it started
    bool inFrame = false;

    // Listeners added while the list is being run wait in `added`, so the list never moves
    // under a running listener; removed ones are blanked and swept after the pass.
    std::vector<Listener> listeners;
    std::vector<Listener> added;
    bool running = false;
    ListenerHandle nextHandle = 1;

    uint64_t drawnDigest = 0;
    bool pictureLost = true;  // nothing drawn yet
};

State& state() {
    static State s;
    return s;
}

void runEnterFrame(double time) {
    auto& s = state();
    s.running = true;
    for (size_t i = 0; i < s.listeners.size(); ++i) {
        if (s.listeners[i].handle != 0) s.listeners[i].fn(time);
    }
    s.running = false;
    std::erase_if(s.listeners, [](const Listener& l) { return l.handle == 0; });
    for (auto& l : s.added) s.listeners.push_back(std::move(l));
    s.added.clear();
}

void clearEnterFrame() {
    auto& s = state();
    s.added.clear();
    if (s.running) {
        for (auto& l : s.listeners) l.handle = 0;
    } else {
        s.listeners.clear();
    }
}

}  // namespace

namespace {

int64_t steadyNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RealClock::RealClock() : origin_(steadyNanoseconds()) {}

double RealClock::now() const {
    return static_cast<double>(steadyNanoseconds() - origin_) / 1e6;
}

void setClock(std::unique_ptr<Clock> clock) {
    auto& s = state();
    if (!clock) clock = std::make_unique<VirtualClock>();
    s.clock = std::move(clock);
    s.virtualClock = dynamic_cast<VirtualClock*>(s.clock.get());
    s.requested = s.virtualClock ? s.virtualClock->now() : 0;
}

VirtualClock* virtualClock() {
    return state().virtualClock;
}

double now() {
    return state().clock->now();
}

uint64_t frameCount() {
    return state().frameCount;
}

void frame() {
    auto& s = state();
    if (s.inFrame) {
        logging::print("runtime: a frame was asked for inside a frame; ignored");
        return;
    }
    s.inFrame = true;
    const double time = s.clock->now();
    ++s.frameCount;
    input::processQueue();
    timer::update(time);
    transition::update(time);
    runEnterFrame(time);
    s.inFrame = false;
}

void advance(double ms) {
    auto& s = state();
    if (!s.virtualClock) {
        logging::print("runtime: advance needs the virtual clock; ignored");
        return;
    }
    if (s.inFrame) {
        logging::print("runtime: advance was asked for inside a frame; ignored");
        return;
    }
    s.requested += std::max(0.0, ms);
    // Frame n's time comes from n alone, so the comparison carries no accumulated error.
    while (VirtualClock::timeOf(s.virtualClock->frames() + 1) <= s.requested + 1e-6) {
        s.virtualClock->step();
        frame();
        // A frame may have installed the real clock; a reset restarts the count and ends the loop.
        if (!s.virtualClock) return;
    }
}

ListenerHandle addEnterFrame(EnterFrameListener listener) {
    return addEnterFrame(std::move(listener), nullptr);
}

ListenerHandle addEnterFrame(EnterFrameListener listener, NextWork nextWork) {
    auto& s = state();
    const ListenerHandle handle = s.nextHandle++;
    if (!listener) return handle;
    (s.running ? s.added : s.listeners).push_back({handle, std::move(listener), std::move(nextWork)});
    return handle;
}

void removeEnterFrame(ListenerHandle handle) {
    auto& s = state();
    if (handle == 0) return;
    std::erase_if(s.added, [handle](const Listener& l) { return l.handle == handle; });
    for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it) {
        if (it->handle != handle) continue;
        if (s.running) {
            it->handle = 0;
        } else {
            s.listeners.erase(it);
        }
        return;
    }
}

size_t enterFrameCount() {
    auto& s = state();
    const auto live = std::count_if(s.listeners.begin(), s.listeners.end(),
                                    [](const Listener& l) { return l.handle != 0; });
    return static_cast<size_t>(live) + s.added.size();
}

bool redrawNeeded() {
    auto& s = state();
    return s.pictureLost || display::pictureDigest() != s.drawnDigest;
}

void drawn() {
    auto& s = state();
    s.drawnDigest = display::pictureDigest();
    s.pictureLost = false;
}

void invalidate() {
    state().pictureLost = true;
}

double nextWorkTime() {
    auto& s = state();
    const double now = s.clock->now();
    if (transition::count() > 0) return now;
    double next = timer::nextDue();
    for (const auto* list : {&s.listeners, &s.added}) {
        for (const Listener& l : *list) {
            if (l.handle == 0) continue;
            if (!l.nextWork) return now;
            next = std::min(next, l.nextWork());
        }
    }
    return next;
}

// Back to an empty frame list and, on the virtual clock, to time 0.
static void resetClock() {
    auto& s = state();
    clearEnterFrame();
    if (s.virtualClock) setClock(std::make_unique<VirtualClock>());
    s.frameCount = 0;
    s.pictureLost = true;
}

}  // namespace runtime

namespace engine {
namespace {

std::vector<std::function<void()>>& resetSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

}  // namespace

void resetWorld() {
    // Scenes first: their teardown may still cancel their own timers and tweens.
    composer::reset();
    input::reset();
    timer::cancelAll();
    transition::cancelAll();
    runtime::resetClock();
    display::resetStage();
    for (const auto& step : resetSteps()) step();
    // Destructors run by the steps above may have started something; nothing may survive.
    timer::cancelAll();
    transition::cancelAll();
}

void addResetStep(std::function<void()> step) {
    if (step) resetSteps().push_back(std::move(step));
}

}  // namespace engine
