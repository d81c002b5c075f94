// The owner helper: a step handed the owner runs only while the owner lives, and whatever the
// owner started goes with it: cancelled together when it asks, or when the owner is destroyed,
// even a tween on an object that outlives it; a cancelled tween never completes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/OwnedWork.hpp"

namespace {

class Owner : public display::Group {
  public:
    owned::Work<Owner> work{*this};
    int steps = 0;
};

class OwnedWorkTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::resetWorld(); }
    void TearDown() override { engine::resetWorld(); }
};

TEST_F(OwnedWorkTest, StepsRunWithTheOwnerAndNeverAfterIt) {
    auto owner = std::make_shared<Owner>();
    int plain = 0;
    owner->work.after(10, [](Owner& self) { ++self.steps; });
    owner->work.after(10, [&] { ++plain; });
    owner->work.after(
        20, [](Owner& self) { ++self.steps; }, 3);
    runtime::advance(100);
    EXPECT_EQ(owner->steps, 4);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(owner->work.activeTimers(), 0u);
    owner->work.after(
        10, [](Owner& self) { ++self.steps; }, 0);  // forever, until cancelled
    runtime::advance(50);
    const int repeated = owner->steps;
    EXPECT_GT(repeated, 4);
    owner->work.cancelTimers();
    runtime::advance(100);
    EXPECT_EQ(owner->steps, repeated);
    EXPECT_EQ(timer::count(), 0u);
}

TEST_F(OwnedWorkTest, WhatTheOwnerStartedGoesWithIt) {
    struct Case {
        const char* name;
        bool destroyOwner;  // else the owner cancels everything itself
    };
    for (const Case& c : {Case{"cancelled", false}, Case{"owner destroyed", true}}) {
        SCOPED_TRACE(c.name);
        engine::resetWorld();
        auto owner = std::make_shared<Owner>();
        // An object of someone else's, which the owner only animates.
        auto rect = display::newRect(display::stage(), 0, 0, 10, 10);
        bool completed = false;
        int fired = 0;
        owner->work.tween(rect, {.x = 100, .time = 100, .onComplete = [&] { completed = true; }});
        owner->work.after(50, [&] { ++fired; });
        runtime::advance(20);
        EXPECT_EQ(owner->work.activeTweens(), 1u);
        if (c.destroyOwner)
            owner.reset();
        else
            owner->work.cancelAll();
        const double x = rect->x;
        runtime::advance(200);
        EXPECT_FALSE(completed);
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(rect->x, x);
        EXPECT_GT(x, 0);
        EXPECT_LT(x, 100);
    }
}

}  // namespace
