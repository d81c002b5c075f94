#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"

namespace {

class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::resetWorld(); }
    void TearDown() override { engine::resetWorld(); }
};

struct Schedule {
    double delay;
    int iterations;
    double run;                   // ms to advance
    std::vector<int> fireFrames;  // frames (1000/60 ms each) on which it fires
};

TEST_F(TimerTest, FiresOnTheFirstFrameAtOrAfterEachDueTime) {
    const Schedule cases[] = {
        {100, 1, 300, {6}},               // 100 ms is exactly frame 6
        {101, 1, 300, {7}},               // just after a frame: the next one
        {0, 1, 100, {1}},                 // never in the frame it was started from
        {50, 3, 500, {3, 6, 9}},          // three times, then done
        {40, 0, 200, {3, 5, 8, 10, 12}},  // forever; the schedule keeps its 40 ms grid
        {40, -1, 100, {3, 5}},            // -1 is forever too
        {10, -1, 50, {1, 2, 3}},          // faster than the frames: once per frame, no burst
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " iterations " << c.iterations);
        engine::resetWorld();
        std::vector<int> fired;
        timer::performWithDelay(
            c.delay, [&] { fired.push_back(static_cast<int>(runtime::frameCount())); }, c.iterations);
        runtime::advance(c.run);
        EXPECT_EQ(fired, c.fireFrames);
    }
}

TEST_F(TimerTest, TimersDueInOneFrameFireInDueOrderThenStartOrder) {
    std::string order;
    timer::performWithDelay(5, [&] { order += "c"; });
    timer::performWithDelay(1, [&] { order += "a"; });
    timer::performWithDelay(3, [&] { order += "b"; });
    timer::performWithDelay(3, [&] { order += "B"; });
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(order, "abBc");
}

TEST_F(TimerTest, CancelledFromAnotherCallbackInTheSameFrameNeverFires) {
    std::string order;
    timer::TimerHandle victim, repeater;
    timer::performWithDelay(5, [&] {
        order += "a";
        EXPECT_TRUE(timer::cancel(victim));
        EXPECT_TRUE(timer::cancel(repeater));
    });
    victim = timer::performWithDelay(10, [&] { order += "victim"; });
    repeater = timer::performWithDelay(
        12, [&] { order += "repeater"; }, 0);
    runtime::advance(1000);
    EXPECT_EQ(order, "a");
    EXPECT_EQ(timer::count(), 0u);
}

TEST_F(TimerTest, CallbacksMayStartAndCancelTimersIncludingTheirOwn) {
    std::vector<int> frames;
    timer::TimerHandle self;
    int runs = 0;
    self = timer::performWithDelay(
        10,
        [&] {
            ++runs;
            if (runs == 2) timer::cancel(self);
            // Due at once, yet it waits for the next frame.
            timer::performWithDelay(0, [&] { frames.push_back(static_cast<int>(runtime::frameCount())); });
        },
        0);
    runtime::advance(200);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(frames, (std::vector<int>{2, 3}));
    EXPECT_FALSE(timer::isActive(self));
}

TEST_F(TimerTest, PauseKeepsTheRemainingTime) {
    int fired = 0;
    auto t = timer::performWithDelay(100, [&] { ++fired; });
    runtime::advance(50);
    EXPECT_TRUE(timer::pause(t));
    EXPECT_FALSE(timer::pause(t));
    runtime::advance(500);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer::isActive(t));
    EXPECT_TRUE(timer::resume(t));  // at 550: 50 ms still to go
    runtime::advance(50 - runtime::kFrameMs);
    EXPECT_EQ(fired, 0);
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, StaleHandlesNameNothing) {
    int fired = 0;
    auto done = timer::performWithDelay(0, [] {});
    runtime::advance(20);
    EXPECT_FALSE(timer::cancel(done));
    EXPECT_FALSE(timer::cancel(timer::TimerHandle{}));

    auto before = timer::performWithDelay(100, [] {});
    engine::resetWorld();
    // The slot is reused after the reset, but the old handle must not reach the new timer.
    timer::performWithDelay(100, [&] { ++fired; });
    EXPECT_FALSE(timer::cancel(before));
    runtime::advance(100);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, HundredsOfTimersWithMostCancelled) {
    std::vector<timer::TimerHandle> handles;
    int fired = 0;
    for (int i = 0; i < 600; ++i) handles.push_back(timer::performWithDelay(1000 + i, [&] { ++fired; }));
    for (int i = 0; i < 600; ++i) {
        if (i % 3 != 0) timer::cancel(handles[i]);
    }
    EXPECT_EQ(timer::count(), 200u);
    runtime::advance(2000);
    EXPECT_EQ(fired, 200);
}

}  // namespace
