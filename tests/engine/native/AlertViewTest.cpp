// The alert drawn in the game's window: answered by its buttons and keys, modal to the game behind
// it, one at a time, its text broken into lines that fit.
#include "engine/native/AlertView.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "tests/support/World.hpp"

namespace {

using display::TouchPhase;
using testsupport::World;

// The game behind the alert: a full-screen pad and a key listener that record what reaches them.
struct Behind {
    // The World argument is not used; asking for it ensures that a world exists before the pad and
    // the listener are attached to it.
    explicit Behind(World&) {
        auto pad = display::newRect(display::stage(), 160, 240, 2000, 2000);
        pad->setTouchListener([this](const display::TouchEvent&) {
            ++touches;
            return true;
        });
        input::addKeyListener([this](const std::string&, input::KeyPhase) {
            ++keys;
            return true;
        });
    }
    int touches = 0, keys = 0;
};

// Shows an alert held for the player, as a script's hold-alert does.
std::shared_ptr<native::AlertView> hold(World& world, std::vector<std::string> buttons, int& pressed) {
    // The hold applies to the next alert, so it must come before showAlert. Without it, an alert
    // with no answer queued is recorded as a fault. The callback keeps a reference to pressed,
    // which therefore has to outlive the alert.
    world.native().holdNext();
    native::showAlert("Title", "A message", std::move(buttons), [&pressed](int b) { pressed = b; });
    return native::alert_view::current();
}

// Takes the object's local origin as its centre and converts it to content coordinates, the ones
// in which the touches below are given.
void centreOf(const display::DisplayObject& object, double& x, double& y) {
    object.localToContent(0, 0, x, y);
}

struct KeyCase {
    int buttons;
    const char* key;
    int answer;  // 0: none, the alert stays up
};

TEST(InWindowAlert, KeysAnswerItAndNeverReachTheGameBehind) {
    // Answers are button numbers counted from 1. Enter answers only when there is a single button,
    // and back gives 1 for one or two buttons but nothing for three. A digit picks the button of
    // that number if there is one: "2" of three gives 2, "3" of two gives nothing.
    for (const KeyCase& c : {KeyCase{2, "enter", 0}, KeyCase{2, "back", 1}, KeyCase{1, "back", 1},
                             KeyCase{1, "enter", 1}, KeyCase{3, "enter", 0}, KeyCase{3, "back", 0},
                             KeyCase{3, "2", 2}, KeyCase{2, "3", 0}, KeyCase{2, "a", 0}}) {
        SCOPED_TRACE(std::to_string(c.buttons) + " buttons, key " + c.key);
        World world;
        Behind game(world);
        std::vector<std::string> labels{"One", "Two", "Three"};
        labels.resize(static_cast<size_t>(c.buttons));
        int pressed = 0;
        ASSERT_NE(hold(world, labels, pressed), nullptr);
        world.key(c.key);
        world.frame();
        EXPECT_EQ(pressed, c.answer);
        EXPECT_EQ(native::alert_view::current() == nullptr, c.answer != 0);
        // This holds for the unanswered cases too: a key that means nothing to the alert is still
        // swallowed by it.
        EXPECT_EQ(game.keys, 0);
        EXPECT_TRUE(world.takeFaults().empty());
        if (c.answer == 0) continue;
        world.key("back");  // the alert is gone: the game hears keys again
        // One key press reaches the listener twice, once for each phase, hence 2 and not 1.
        EXPECT_EQ(game.keys, 2);
    }
}

TEST(InWindowAlert, OnlyATouchBeganAndEndedOnAButtonAnswersAndNoTouchReachesTheGame) {
    World world;
    Behind game(world);
    int pressed = 0;
    auto view = hold(world, {"No", "Yes"}, pressed);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->buttons().size(), 2u);
    double noX, noY, yesX, yesY;
    centreOf(*view->buttons()[0], noX, noY);
    centreOf(*view->buttons()[1], yesX, yesY);
    // The bounds are copied while the alert stands, and the points off the buttons are worked out
    // from them, so the test does not depend on the panel's size.
    const auto panel = view->panel()->contentBounds();

    world.tap(panel.xMin - 5, panel.yMin - 5);  // on the dimmed game
    world.tap(panel.xMin + 2, panel.yMin + 2);  // on the panel, off the buttons
    world.touch(TouchPhase::Began, noX, noY);   // pressed on No, slid off and let go
    world.touch(TouchPhase::Moved, noX, panel.yMin - 40);
    world.touch(TouchPhase::Ended, noX, panel.yMin - 40);
    world.frame();
    EXPECT_EQ(pressed, 0);
    // It must still be the same view, not a new alert put up in place of the first.
    EXPECT_EQ(native::alert_view::current(), view);

    world.tap(yesX, yesY);
    world.frame();
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(native::alert_view::current(), nullptr);
    EXPECT_EQ(game.touches, 0);
    world.tap(yesX, yesY);
    // With the alert gone, the same point belongs to the pad. A tap is two touch events, began and
    // ended, so the count goes from 0 to 2.
    EXPECT_EQ(game.touches, 2);
}

TEST(InWindowAlert, StandsCentredInsideTheScreenAndAlertsShownMeanwhileWaitTheirTurn) {
    World world({.pixelWidth = 1536, .pixelHeight = 2048});
    std::vector<int> answers;
    // Adding 10 or 20 to the button number shows which alert an answer came from: 11 is button 1
    // of the first, 21 is button 1 of the second.
    auto first = native::alert_view::show({"First", "", {"OK"}}, [&](int b) { answers.push_back(10 + b); });
    auto second =
        native::alert_view::show({"Second", "", {"A", "B"}}, [&](int b) { answers.push_back(20 + b); });
    EXPECT_EQ(native::alert_view::current(), first);
    // The second view is already built and returned, but it joins the stage only once the first
    // has been answered.
    EXPECT_FALSE(second->isOnStage());
    const auto screen = display::screenBounds();
    const auto panel = first->panel()->contentBounds();
    EXPECT_GT(panel.xMin, screen.xMin);
    EXPECT_LT(panel.xMax, screen.xMax);
    EXPECT_NEAR((panel.xMin + panel.xMax) / 2, (screen.xMin + screen.xMax) / 2, 1e-6);
    EXPECT_NEAR((panel.yMin + panel.yMax) / 2, (screen.yMin + screen.yMax) / 2, 1e-6);
    world.key("enter");
    // No frame has run in between: answering the first alert puts up the next one within the same
    // key press.
    EXPECT_EQ(native::alert_view::current(), second);
    world.key("back");
    EXPECT_EQ(answers, (std::vector<int>{11, 21}));
    EXPECT_EQ(native::alert_view::current(), nullptr);
}

TEST(InWindowAlert, AnAnswerFromTheScriptTakesTheDrawnAlertDown) {
    World world;
    int pressed = 0;
    native::showAlert("Waiting", "", {"A", "B"}, [&](int b) { pressed = b; });
    // Taking the faults also empties the list.
    EXPECT_EQ(world.takeFaults().size(), 1u);  // no answer waiting: still a fault, and drawn meanwhile
    ASSERT_NE(native::alert_view::current(), nullptr);
    // The answer comes after the alert was drawn, and the frame that follows both delivers it and
    // removes the view.
    world.answer(2);
    world.frame();
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(native::alert_view::current(), nullptr);
}

struct WrapCase {
    const char* text;
    double width;
};

TEST(InWindowAlert, TextBreaksIntoLinesThatFitKeepingEveryCharacter) {
    World world;
    for (const WrapCase& c :
         {WrapCase{"Are you sure you want to reset the game?", 120},
          WrapCase{"/home/player/Pictures/Tessiva 3/a-very-long-folder-name-without-blanks", 100},
          WrapCase{"two\nlines", 300}, WrapCase{"short", 300}}) {
        SCOPED_TRACE(c.text);
        // Font and size here must match those used to measure each line below, or the widths could
        // not be compared.
        auto lines = native::wrapText(c.text, "", 13, c.width);
        std::string joined, original;
        for (const auto& line : lines) {
            EXPECT_LE(display::Text(line, "", 13).width, c.width) << line;
            joined += line;
        }
        // Blanks and line breaks are left out of the comparison, because a break may use them up.
        // Everything else has to survive in order, even where a long path without blanks is cut in
        // the middle.
        for (const char* p = c.text; *p; ++p)
            if (*p != ' ' && *p != '\n') original += *p;
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, original);
        // There is more than one line exactly when the text has a line break of its own or is
        // wider than the limit. So "two\nlines" splits although it would fit in 300, and "short"
        // stays whole.
        EXPECT_EQ(lines.size() > 1, std::string(c.text).find('\n') != std::string::npos ||
                                        display::Text(c.text, "", 13).width > c.width);
    }
}

}  // namespace
