/*
 * Tests tweens, which move properties of a display object over a number of milliseconds. to() or
 * from() registers a tween, and the frames run by advance() write its values and then call
 * onComplete. A tween leaves the list when it finishes, is cancelled or loses its object, and
 * transition::count() shows that none stays behind. The times are mostly multiples of 50 ms,
 * exactly 3 frames, so halfway points and ends fall on a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/tween/Transition.hpp"

namespace {

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::resetWorld();
        rect = display::newRect(display::stage(), 0, 0, 10, 10);
    }
    void TearDown() override { engine::resetWorld(); }
    display::RectPtr rect;
};

TEST_F(TransitionTest, EveryPropertyMovesFromItsValueAtTheStartToItsTarget) {
    // `field` points to the member that `params` moves, so one loop can check each property;
    // `params` leaves the others unset.
    struct Case {
        const char* name;
        transition::Params params;
        double display::DisplayObject::*field;
        double target;
    };
    const Case cases[] = {
        {"x", {.x = 90}, &display::DisplayObject::x, 90},
        {"y", {.y = -30}, &display::DisplayObject::y, -30},
        {"alpha", {.alpha = 0.2}, &display::DisplayObject::alpha, 0.2},
        {"xScale", {.xScale = 3}, &display::DisplayObject::xScale, 3},
        {"yScale", {.yScale = 0}, &display::DisplayObject::yScale, 0},
        {"rotation", {.rotation = 270}, &display::DisplayObject::rotation, 270},
        {"width", {.width = 50}, &display::DisplayObject::width, 50},
        {"height", {.height = 2}, &display::DisplayObject::height, 2},
    };
    using O = display::DisplayObject;
    const std::vector<double O::*> all = {&O::x,      &O::y,        &O::alpha, &O::xScale,
                                          &O::yScale, &O::rotation, &O::width, &O::height};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::resetWorld();
        auto object = display::newRect(display::stage(), 0, 0, 10, 10);
        // Read from the new object, because the defaults differ: xScale goes from 1 to 3 and must
        // be 2 at half time, while x goes from 0 to 90 and must be 45.
        const double start = (*object).*c.field;
        // The table is const, so the duration is added to a copy.
        auto params = c.params;
        params.time = 100;
        transition::to(object, params);
        runtime::advance(50);
        EXPECT_NEAR((*object).*c.field, (start + c.target) / 2, 1e-9);
        runtime::advance(50);
        EXPECT_EQ((*object).*c.field, c.target);
        // A fresh rect with the same arguments gives the expected value of each property that the
        // tween must leave alone.
        auto untouched = display::newRect(nullptr, 0, 0, 10, 10);
        for (auto field : all) {
            if (field != c.field) {
                EXPECT_EQ((*object).*field, (*untouched).*field);
            }
        }
    }
}

TEST_F(TransitionTest, DelayedTweenTakesItsStartValuesWhenTheDelayEnds) {
    int completions = 0;
    transition::to(rect, {.x = 100, .time = 100, .delay = 50, .easing = easing::linear, .onComplete = [&] {
                              EXPECT_EQ(rect->x, 100);  // the last value is set first
                              ++completions;
                          }});
    runtime::advance(1000.0 / 60 * 2);  // 33 ms: still waiting
    EXPECT_EQ(rect->x, 0);
    rect->x = 20;  // moved by someone else before the tween starts
    // Brings the clock to 100 ms: 50 ms of delay and 50 of the 100 ms move. Start values taken at
    // the call would give 50 here instead of 60.
    runtime::advance(100 - 1000.0 / 60 * 2);
    EXPECT_DOUBLE_EQ(rect->x, 60);  // halfway from 20 to 100
    // Stops one frame short of the end at 150 ms, to show that onComplete does not come early.
    runtime::advance(50 - runtime::kFrameMs);
    EXPECT_EQ(completions, 0);
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(completions, 1);
    runtime::advance(500);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(transition::count(), 0u);
}

TEST_F(TransitionTest, ANewTweenOnTheSamePropertyLeavesTheOldOneRunning) {
    std::string done;
    transition::to(rect, {.x = 100, .time = 100, .onComplete = [&] { done += "first "; }});
    runtime::advance(50);
    // Starts from the x of this moment, 50, while the first tween still has 50 ms to run.
    transition::to(rect, {.x = 0, .time = 100, .onComplete = [&] { done += "second "; }});
    runtime::advance(50);
    // Both wrote x this frame; the newer one wrote last: halfway from 50 back to 0.
    EXPECT_DOUBLE_EQ(rect->x, 25);
    EXPECT_EQ(done, "first ");
    runtime::advance(50);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(done, "first second ");
}

TEST_F(TransitionTest, CompletionsInOneFrameRunInStartOrderAndMayStartTweens) {
    std::string order;
    auto other = display::newRect(display::stage(), 0, 0, 10, 10);
    transition::to(rect, {.alpha = 0, .time = 100, .onComplete = [&] {
                              order += "a";
                              // Starts a tween while this frame's completions are still being
                              // delivered; the one for `other` must still run after it.
                              transition::to(rect,
                                             {.alpha = 1, .time = 100, .onComplete = [&] { order += "c"; }});
                          }});
    transition::to(other, {.alpha = 0, .time = 100, .onComplete = [&] { order += "b"; }});
    runtime::advance(100);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(rect->alpha, 0);  // the follow-up starts moving on the next frame
    runtime::advance(50);
    EXPECT_DOUBLE_EQ(rect->alpha, 0.5);
    runtime::advance(50);
    EXPECT_EQ(order, "abc");
}

TEST_F(TransitionTest, CancellingStopsWhereItIsAndNeverCompletes) {
    int completions = 0;
    auto other = display::newRect(display::stage(), 0, 0, 10, 10);
    auto byHandle = transition::to(rect, {.x = 100, .time = 100, .onComplete = [&] { ++completions; }});
    transition::to(other, {.x = 100, .time = 100, .onComplete = [&] { ++completions; }});
    transition::to(other, {.y = 100, .time = 100, .onComplete = [&] { ++completions; }});
    auto kept = transition::to(rect, {.y = 100, .time = 100});
    runtime::advance(50);
    EXPECT_TRUE(transition::cancel(byHandle));
    EXPECT_FALSE(transition::cancel(byHandle));
    // Cancelling by object stops all its tweens and returns their number, here x and y; cancelling
    // by handle stops one and tells whether it was still active.
    EXPECT_EQ(transition::cancel(other), 2u);
    runtime::advance(100);
    EXPECT_DOUBLE_EQ(rect->x, 50);
    EXPECT_DOUBLE_EQ(other->x, 50);
    EXPECT_EQ(rect->y, 100);  // not cancelled: another tween of the same object
    EXPECT_EQ(completions, 0);
    // This tween is inactive because it reached its end at 100 ms, not because of a cancel.
    EXPECT_FALSE(transition::isActive(kept));
}

TEST_F(TransitionTest, TweensOfRemovedOrDestroyedObjectsAreDropped) {
    int completions = 0;
    auto removed = display::newRect(display::stage(), 0, 0, 10, 10);
    auto destroyed = display::newRect(display::stage(), 0, 0, 10, 10);
    transition::to(removed, {.x = 100, .time = 100, .onComplete = [&] { ++completions; }});
    transition::to(destroyed, {.x = 100, .time = 100, .onComplete = [&] { ++completions; }});
    transition::to(rect, {.x = 100, .time = 100, .onComplete = [&] { ++completions; }});
    runtime::advance(50);
    // Two ways to lose the object: `removed` is off the stage but still held here, while the test
    // also gives up its pointer to `destroyed`. Neither may be moved further or complete.
    removed->removeSelf();
    destroyed->removeSelf();
    destroyed.reset();
    runtime::advance(100);
    EXPECT_EQ(completions, 1);  // only the tween of the object still on the stage
    EXPECT_DOUBLE_EQ(removed->x, 50);
    EXPECT_EQ(transition::count(), 0u);
}

TEST_F(TransitionTest, FromJumpsToTheGivenValuesAndReturns) {
    rect->alpha = 0.8;
    transition::from(rect, {.alpha = 0, .time = 100});
    // The jump happens in the call itself, before any frame, so the object is never drawn at its
    // old alpha in between. The value it had, 0.8, becomes the target.
    EXPECT_EQ(rect->alpha, 0);
    runtime::advance(50);
    EXPECT_DOUBLE_EQ(rect->alpha, 0.4);
    runtime::advance(50);
    EXPECT_EQ(rect->alpha, 0.8);
}

TEST_F(TransitionTest, HundredsOfTweensWithChurn) {
    std::vector<display::RectPtr> rects;
    int completions = 0;
    // Every fifth tween is cancelled right after its start, which leaves 400 of 500. Durations run
    // from 0 to 490 ms, so 1000 ms finishes them all, and the rect at index 1 ends at 10 + 1 = 11.
    for (int i = 0; i < 500; ++i) {
        rects.push_back(display::newRect(display::stage(), 0, 0, 1, 1));
        transition::to(rects.back(),
                       {.x = 10.0 + i, .time = 10.0 * (i % 50), .onComplete = [&] { ++completions; }});
        if (i % 5 == 0) transition::cancel(rects.back());
    }
    runtime::advance(1000);
    EXPECT_EQ(completions, 400);
    EXPECT_EQ(rects[1]->x, 11);
    EXPECT_EQ(transition::count(), 0u);
}

}  // namespace
