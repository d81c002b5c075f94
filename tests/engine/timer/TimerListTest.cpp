/*
 * Tests lists that own a group of timers or tweens, so that their user can cancel the group in one
 * call. Finished entries stop counting as active by themselves, and cancelAll() also takes the
 * rest out of the global lists.
 */
#include <gtest/gtest.h>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/TweenList.hpp"

namespace {

class OwnedListsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::resetWorld(); }
    void TearDown() override { engine::resetWorld(); }
};

TEST_F(OwnedListsTest, TimersFinishedAreDroppedAndTheRestCancelledTogether) {
    timer::TimerList timers;
    int fired = 0;
    timers.add(10, [&] { ++fired; });
    // The 10 ms timer fires on the first frame, at about 16.7 ms, and active() then falls to 0
    // without a cancel.
    runtime::advance(50);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.active(), 0u);
    timers.add(100, [&] { ++fired; });
    timers.add(
        40, [&] { ++fired; }, 0);  // forever, until cancelled
    EXPECT_EQ(timers.active(), 2u);
    timers.cancelAll();
    runtime::advance(500);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer::count(), 0u);
}

TEST_F(OwnedListsTest, TweensCancelledTogetherNeverComplete) {
    transition::TweenList tweens;
    auto rect = display::newRect(display::stage(), 0, 0, 10, 10);
    bool completed = false;
    tweens.add(rect, {.x = 100, .time = 100, .onComplete = [&] { completed = true; }});
    tweens.add(rect, {.alpha = 0, .time = 200});
    runtime::advance(50);
    // At 50 ms both tweens are still under way, so cancelAll() stops x short of 100.
    EXPECT_EQ(tweens.active(), 2u);
    tweens.cancelAll();
    runtime::advance(500);
    EXPECT_FALSE(completed);
    EXPECT_LT(rect->x, 100);
    EXPECT_EQ(transition::count(), 0u);
}

}  // namespace
