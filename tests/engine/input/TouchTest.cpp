/*
 * Sends touches and keys through the input layer to objects on a live stage and checks who hears
 * them and in what order. A touch goes to the objects under its point from the top down until a
 * listener returns true, unless an object holds the focus for that touch id. Listeners write
 * "name:phase" into a log shared by the fixture, and most checks compare that log with the
 * expected sequence. Stage, focus and listeners belong to one global world, so it is reset around
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"

namespace {

using display::TouchEvent;
using display::TouchPhase;

class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::resetWorld(); }
    void TearDown() override { engine::resetWorld(); }

    // A 100 × 100 square centred on (cx, cy) that logs what it hears and answers `takes`.
    display::RectPtr square(const std::string& name, double cx, double cy, bool takes = true) {
        // Later objects lie above earlier ones, so the order of calls in a test sets the stack. A
        // square at (100, 100) spans 50 to 150 and one at (300, 100) spans 250 to 350 across, so
        // the two never overlap.
        auto r = display::newRect(display::stage(), cx, cy, 100, 100);
        r->name = name;
        // The listener captures `this` and writes into the fixture, so it must not be called once
        // the fixture is gone; TearDown resets the world first. `name` and `takes` are copied
        // because the parameters end with this call.
        r->setTouchListener([this, name, takes](const TouchEvent& e) {
            log.push_back(name + ":" + phaseName(e.phase));
            last = e;
            return takes;
        });
        return r;
    }
    static std::string phaseName(TouchPhase p) {
        switch (p) {
            case TouchPhase::Began:
                return "began";
            case TouchPhase::Moved:
                return "moved";
            case TouchPhase::Ended:
                return "ended";
            default:
                return "cancelled";
        }
    }
    std::vector<std::string> log;
    // The latest event a listener stored, for checks on target, position and id that the log does
    // not show.
    TouchEvent last;
};

TEST_F(TouchTest, GoesDownTheStackUntilAListenerTakesIt) {
    square("bottom", 100, 100);
    // Returning false passes the touch on to the object below, so all three squares hear it and
    // the call returns true thanks to "bottom".
    auto middle = square("middle", 100, 100, false);
    square("top", 100, 100, false);
    EXPECT_TRUE(input::touch(TouchPhase::Began, 100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "middle:began", "bottom:began"}));
    EXPECT_EQ(last.target->name, "bottom");

    log.clear();
    middle->clearTouchListener();
    // All three squares end at 150, so a touch at (300, 300) meets no object and the call returns
    // false.
    EXPECT_FALSE(input::touch(TouchPhase::Ended, 300, 300));  // nothing there
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, InvisibleObjectsTakeTouchesOnlyWhenHitTestable) {
    struct Case {
        bool visible;
        double alpha;
        bool hitTestable;
        bool hit;
    };
    // An object is hit when it is visible with alpha above 0, or when isHitTestable is set, which
    // outweighs both. So {false, 1, true} is hit and {true, 0, false} lets the touch through.
    const Case cases[] = {
        {true, 1, false, true},  {false, 1, false, false}, {false, 1, true, true},
        {true, 0, false, false}, {true, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "visible " << c.visible << " alpha " << c.alpha << " hit-testable " << c.hitTestable);
        // Without this reset a shield from an earlier case would still be on the stage and could
        // take the touch.
        engine::resetWorld();
        log.clear();
        square("below", 100, 100);
        auto shield = square("shield", 100, 100);
        shield->isVisible = c.visible;
        shield->alpha = c.alpha;
        shield->isHitTestable = c.hitTestable;
        // The point lies off centre but inside both squares, so "below" hears it exactly when the
        // shield does not count.
        input::touch(TouchPhase::Began, 120, 80);
        EXPECT_EQ(log, (std::vector<std::string>{c.hit ? "shield:began" : "below:began"}));
    }
}

TEST_F(TouchTest, FocusSendsTheRestOfTheTouchToOneObjectUntilItEnds) {
    auto a = square("a", 100, 100);
    square("b", 300, 100);
    // Replaces the listener set by square() so that the focus can be taken while Began is being
    // delivered. No id is given, and the focus goes to the touch in progress, here 7.
    a->setTouchListener([&](const TouchEvent& e) {
        log.push_back("a:" + phaseName(e.phase));
        last = e;
        if (e.phase == TouchPhase::Began) input::setFocus(a);
        return true;
    });
    input::touch(TouchPhase::Began, 90, 110, 7);
    input::touch(TouchPhase::Moved, 300, 100, 7);  // over b, but a holds the touch
    // The start stays at (90, 110), where the touch began, while x and y follow the finger.
    EXPECT_EQ(last.xStart, 90);
    EXPECT_EQ(last.yStart, 110);
    EXPECT_EQ(last.x, 300);
    EXPECT_EQ(last.id, 7);
    // No object lies here, yet "a" still hears the move: focus skips the hit test.
    input::touch(TouchPhase::Moved, 800, 900, 7);  // far off everything
    input::touch(TouchPhase::Ended, 300, 100, 7);
    // The touch has ended, so the next one over b goes to b.
    input::touch(TouchPhase::Began, 300, 100, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:moved", "a:ended", "b:began"}));
}

// Four ways to lose the focus must have the same effect: focus(3) becomes null and the next move
// goes by position again.
TEST_F(TouchTest, RemovingOrReleasingTheFocusedObjectFreesTheTouch) {
    struct Case {
        const char* name;
        std::function<void(const display::RectPtr&)> release;
    };
    const Case cases[] = {
        {"removed", [](const display::RectPtr& r) { r->removeSelf(); }},
        {"parent removed", [](const display::RectPtr& r) { r->parent()->removeSelf(); }},
        {"released", [](const display::RectPtr&) { input::setFocus(nullptr); }},
        {"released by id", [](const display::RectPtr&) { input::setFocus(nullptr, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::resetWorld();
        log.clear();
        // The holder sits in a group of its own so that the "parent removed" case can take away
        // the group and not the stage.
        auto group = display::newGroup(display::stage());
        auto holder = display::newRect(group, 100, 100, 100, 100);
        holder->setTouchListener([&](const TouchEvent& e) {
            log.push_back("holder:" + phaseName(e.phase));
            return true;
        });
        square("b", 300, 100);
        input::touch(TouchPhase::Began, 100, 100, 3);
        input::setFocus(holder, 3);
        // The point is over "b", but the holder has the focus and hears it.
        input::touch(TouchPhase::Moved, 300, 100, 3);
        c.release(holder);
        EXPECT_EQ(input::focus(3), nullptr);
        // The same point again now reaches "b", although this touch never began there.
        input::touch(TouchPhase::Moved, 300, 100, 3);
        EXPECT_EQ(log, (std::vector<std::string>{"holder:began", "holder:moved", "b:moved"}));
    }
}

TEST_F(TouchTest, EachFingerHasItsOwnFocus) {
    auto a = square("a", 100, 100);
    auto b = square("b", 300, 100);
    input::touch(TouchPhase::Began, 100, 100, 1);
    input::setFocus(a, 1);
    input::touch(TouchPhase::Began, 300, 100, 2);
    input::setFocus(b, 2);
    // The fingers swap places: touch 1 moves over "b" and touch 2 over "a". Each is still heard by
    // the object that took its focus.
    input::touch(TouchPhase::Moved, 300, 100, 1);
    input::touch(TouchPhase::Moved, 100, 100, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "a:moved", "b:moved"}));
}

TEST_F(TouchTest, KeysGoToTheNewestListenerFirstUntilOneHandlesThem) {
    std::string heard;
    auto older = input::addKeyListener([&](const std::string& name, input::KeyPhase phase) {
        heard += "old:" + name + (phase == input::KeyPhase::Down ? "v " : "^ ");
        return true;
    });
    // Takes "back" and declines the rest. So "back" never reaches the older listener, while "menu"
    // is heard by both, newest first.
    auto newer = input::addKeyListener([&](const std::string& name, input::KeyPhase) {
        heard += "new:" + name + " ";
        return name == "back";
    });
    EXPECT_TRUE(input::key("back", input::KeyPhase::Down));
    EXPECT_TRUE(input::key("menu", input::KeyPhase::Up));
    input::removeKeyListener(newer);
    input::removeKeyListener(older);
    // With both listeners removed nobody handles the key, so the result is false and `heard` does
    // not grow.
    EXPECT_FALSE(input::key("back", input::KeyPhase::Down));
    EXPECT_EQ(heard, "new:back new:menu old:menu^ ");
}

TEST_F(TouchTest, QueuedInputWaitsForTheNextFrame) {
    square("a", 100, 100);
    bool backHeard = false;
    // The lambda stores the comparison in backHeard and returns that same value, so "back" is both
    // noted and handled.
    input::addKeyListener(
        [&](const std::string& name, input::KeyPhase) { return backHeard = name == "back"; });
    input::queueTouch(TouchPhase::Began, 100, 100);
    input::queueKey("back", input::KeyPhase::Down);
    EXPECT_TRUE(log.empty());
    // One frame is enough to deliver both the queued touch and the queued key.
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began"}));
    EXPECT_TRUE(backHeard);
}

}  // namespace
