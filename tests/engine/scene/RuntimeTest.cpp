/*
 * Tests the virtual clock and the frame that everything else hangs on. advance() turns
 * milliseconds into whole frames of 1000/60 ms, and each frame delivers queued input, then runs
 * timers, tweens and frame listeners in that order. All of this is global state, so the fixture
 * resets the world before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace {

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::resetWorld(); }
    void TearDown() override { engine::resetWorld(); }
};

TEST_F(RuntimeTest, AdvanceStepsWholeFramesWithoutDrift) {
    struct Case {
        std::vector<double> steps;
        uint64_t frames;
        double now;
    };
    // At 60 frames a second, 1000 ms is 60 frames and each 50 ms step is 3. The long runs of small
    // steps would show rounding errors that add up, as a lost or extra frame or a wrong clock.
    const Case cases[] = {
        {{1000}, 60, 1000},
        {{10}, 0, 0},                // short of a frame: nothing runs yet...
        {{10, 10}, 1, 1000.0 / 60},  // ...but the time is kept for the next call
        {{50, 50, 50}, 9, 150},
        {std::vector<double>(600, 1000.0 / 60), 600, 10000},
        {std::vector<double>(1000, 1), 60, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps.size() << " steps of " << c.steps[0]);
        // The expected frame count and time are absolute, so each case has to start from zero.
        engine::resetWorld();
        for (double ms : c.steps) runtime::advance(ms);
        EXPECT_EQ(runtime::frameCount(), c.frames);
        EXPECT_DOUBLE_EQ(runtime::now(), c.now);
    }
}

TEST_F(RuntimeTest, AFrameRunsInputThenTimersThenTweensThenListeners) {
    std::string order;
    auto rect = display::newRect(display::stage(), 50, 50, 10, 10);
    rect->setTouchListener([&](const display::TouchEvent&) {
        order += "input ";
        return true;
    });
    // Registered before the timer and the tween but expected last, so the result shows the fixed
    // order of the phases and not the order of registration. The zero delay and zero duration let
    // both finish in the single frame.
    runtime::addEnterFrame([&](double) { order += "frame "; });
    timer::performWithDelay(0, [&] { order += "timer "; });
    transition::to(rect, {.x = 60, .time = 0, .onComplete = [&] { order += "tween "; }});
    input::queueTouch(display::TouchPhase::Began, 50, 50);
    EXPECT_EQ(order, "");
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(order, "input timer tween frame ");
}

TEST_F(RuntimeTest, ListenersMayAddAndRemoveListenersWhileTheyRun) {
    std::string calls;
    // The first callback reads these handles by reference when it runs, after all of them are
    // assigned. It also goes on using its captures after removing itself, so a removal must not
    // destroy a callback that is running.
    runtime::ListenerHandle a = 0, b = 0, c = 0;
    a = runtime::addEnterFrame([&](double) {
        calls += "a";
        runtime::removeEnterFrame(a);  // itself
        runtime::removeEnterFrame(b);  // one still to come in this frame
        runtime::addEnterFrame([&](double) { calls += "n"; });
    });
    b = runtime::addEnterFrame([&](double) { calls += "b"; });
    c = runtime::addEnterFrame([&](double) { calls += "c"; });
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(calls, "ac");  // the new one starts with the next frame
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(calls, "accn");
    runtime::removeEnterFrame(c);
    // Removing a handle that was never given out does nothing; only the listener added during the
    // first frame is left.
    runtime::removeEnterFrame(12345);
    EXPECT_EQ(runtime::enterFrameCount(), 1u);
}

TEST_F(RuntimeTest, ListenersHearTheFrameTime) {
    std::vector<double> times;
    runtime::addEnterFrame([&](double t) { times.push_back(t); });
    runtime::advance(50);
    // The argument is the clock at that frame, not the time since the last one.
    EXPECT_EQ(times, (std::vector<double>{1000.0 / 60, 2000.0 / 60, 50}));
}

TEST_F(RuntimeTest, ResetWorldLeavesNothingRunning) {
    int fired = 0;
    auto rect = display::newRect(display::stage(), 0, 0, 10, 10);
    // An iteration count of 0 repeats forever, so this timer is still pending when the world is
    // reset.
    timer::performWithDelay(
        10, [&] { ++fired; }, 0);
    transition::to(rect, {.x = 100, .time = 100, .onComplete = [&] { ++fired; }});
    runtime::addEnterFrame([&](double) { ++fired; });
    input::addKeyListener([&](const std::string&, input::KeyPhase) { return ++fired > 0; });
    runtime::advance(200);
    engine::resetWorld();
    fired = 0;
    runtime::advance(1000);
    EXPECT_FALSE(input::key("back", input::KeyPhase::Down));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(runtime::now(), 1000);  // the virtual clock started again at 0
    EXPECT_EQ(timer::count() + transition::count() + runtime::enterFrameCount(), 0u);
}

TEST_F(RuntimeTest, ResetStepsRunOnEveryReset) {
    // TearDown resets the world once more after the test body has returned, so the counter must
    // outlive the body.
    static int resets = 0;
    resets = 0;
    engine::addResetStep([] { ++resets; });
    engine::resetWorld();
    engine::resetWorld();
    EXPECT_EQ(resets, 2);
}

}  // namespace
