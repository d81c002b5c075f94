/*
 * Checks the headless script runner in two stages: text is parsed into numbered commands or one
 * error message, and the parsed script is then played against a test World. A small set of extra
 * commands goes to both stages, so parsing and running know the same names. Table-driven suites
 * cover the parser and the expectation commands, using two throwaway scenes where one leads to the
 * other by a tap. The remaining tests attach listeners or read a file back, to see what touches,
 * keys and screenshots do frame by frame.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/backends/headless/Script.hpp"
#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/World.hpp"

namespace {

using display::TouchPhase;
using testsupport::World;

// Game-style extra commands for the tests: one shows an alert, one ends the run.
std::vector<headless::Command> extras() {
    // Entries give a name, a usage text, a check and an action. The check runs while parsing and
    // returns what is wrong with the arguments, or an empty string; its "needs a title" comes back
    // in the ScriptErrors table.
    return {
        {"alert", "alert TITLE", [](const std::string& rest) { return rest.empty() ? "needs a title" : ""; },
         [](headless::Session&, const std::string& rest) {
             // The choice is ignored because the tests only care whether an answer was waiting
             // when the alert showed.
             native::showAlert(rest, "", {"Yes", "No"}, [](int) {});
             return std::string();
         }},
        {"quit", "quit", [](const std::string&) { return std::string(); },
         [](headless::Session&, const std::string&) {
             // The action itself reports success. Whether the exit was allowed is judged by the
             // runner, which accepts it on the last line and fails it on an earlier one.
             native::requestExit(0);
             return std::string();
         }},
    };
}

struct GoodCase {
    const char* text;
    std::vector<std::string> commands;  // "number:name:rest"
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of GoodCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << testsupport::label(c.text);
}

class ScriptParsing : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ScriptParsing, SplitsLinesIntoCommands) {
    auto script = headless::parseScript(GetParam().text, extras());
    // Stops here on a parse error, since comparing the lines would then add nothing but noise.
    ASSERT_EQ(script.error, "");
    std::vector<std::string> got;
    // Flattens each command to one string, so a mismatch shows number, name and arguments
    // together. Numbers count the lines of the source from 1, blank ones included: "\n\nalert
    // Reset game?" gives 3.
    for (const auto& line : script.lines)
        got.push_back(std::to_string(line.number) + ":" + line.name + ":" + line.rest);
    EXPECT_EQ(got, GetParam().commands);
}

// The rows pin the splitting rules. A # after a space starts a comment, but the one inside
// "Level#2" stays. Outer spaces and the \r of Windows line ends are dropped, while the inner run
// in "all   done" is kept. A bare "log" is valid and has an empty rest.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParsing,
    ::testing::Values(GoodCase{"", {}}, GoodCase{"# only a comment\n\n   \n", {}},
                      GoodCase{"wait 1500\ntap 160 240\n", {"1:wait:1500", "2:tap:160 240"}},
                      GoodCase{"  drag 10 500 200.5 500 300   # swipe\n", {"1:drag:10 500 200.5 500 300"}},
                      GoodCase{"press 1 2\r\nmove 3 4\r\nrelease 5 6\r\n",
                               {"1:press:1 2", "2:move:3 4", "3:release:5 6"}},
                      GoodCase{"key back\nanswer 3\nshot out/home.png\n",
                               {"1:key:back", "2:answer:3", "3:shot:out/home.png"}},
                      GoodCase{"expect-scene home\nexpect-text   Level#2  \nlog all   done\n",
                               {"1:expect-scene:home", "2:expect-text:Level#2", "3:log:all   done"}},
                      GoodCase{"\n\nalert Reset game?\nquit\n", {"3:alert:Reset game?", "4:quit:"}},
                      GoodCase{"log\n", {"1:log:"}}));

struct BadCase {
    const char* text;
    const char* error;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << testsupport::label(c.text);
}

class ScriptErrors : public ::testing::TestWithParam<BadCase> {};

// The whole message is compared: the line number and the line as read, then an indented line with
// the command's name and its complaint.
TEST_P(ScriptErrors, NameTheLineAndWhatIsWrong) {
    auto script = headless::parseScript(GetParam().text, extras());
    EXPECT_EQ(script.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::Values(
        BadCase{"wait 10\njump 1 2\n", "line 2: jump 1 2\n  jump: unknown command"},
        BadCase{"tap 10", "line 1: tap 10\n  tap: needs X Y"},
        BadCase{"tap 10 20 30", "line 1: tap 10 20 30\n  tap: needs X Y"},
        BadCase{"wait soon", "line 1: wait soon\n  wait: needs a time in ms"},
        BadCase{"wait 1e999", "line 1: wait 1e999\n  wait: needs a time in ms"},
        BadCase{"drag 1 2 3 4", "line 1: drag 1 2 3 4\n  drag: needs X1 Y1 X2 Y2 MS"},
        BadCase{"answer 4", "line 1: answer 4\n  answer: needs a button number from 1 to 3"},
        BadCase{"answer 1.5", "line 1: answer 1.5\n  answer: needs a button number from 1 to 3"},
        BadCase{"key", "line 1: key\n  key: needs a key name, such as back"},
        BadCase{"key back now", "line 1: key back now\n  key: needs a key name, such as back"},
        BadCase{"shot", "line 1: shot\n  shot: needs a file name"},
        BadCase{"\n# x\nexpect-scene", "line 3: expect-scene\n  expect-scene: needs a scene name"},
        BadCase{"expect-text #", "line 1: expect-text\n  expect-text: needs a text"},
        BadCase{"alert", "line 1: alert\n  alert: needs a title"}));

// A home scene with a label and a full-width button that leads to "level".
class Home : public composer::Scene {
  public:
    void create(const nlohmann::json&) override {
        // The spaces around "Play" are deliberate: expect-text Play still has to match, and
        // failure messages list the text without them.
        display::newText(view, " Play ", 160, 100, "Raleway-Light", 20);
        auto hidden = display::newText(view, "Secret", 160, 140, "Raleway-Light", 20);
        // One text is hidden by its flag and the next by zero alpha, so expect-text must respect
        // both ways of being invisible.
        hidden->isVisible = false;
        auto faded = display::newText(view, "Faded", 160, 160, "Raleway-Light", 20);
        faded->alpha = 0;
        // Centred on its position, the button covers x 0 to 320 and y 190 to 290, so the scripts'
        // "tap 160 240" lands in its middle.
        auto button = display::newRect(view, 160, 240, 320, 100);
        button->setTouchListener([](const display::TouchEvent& e) {
            // The scene changes on release, so a tap has to deliver both its phases before "level"
            // can appear.
            if (e.phase == TouchPhase::Ended) composer::gotoScene("level");
            return true;
        });
    }
};

// Shows nothing at all, which is why a failed expect-text here has no list of visible texts.
class Level : public composer::Scene {};

// Plays a script from the home scene in a World of its own, so no case sees the scenes or pending
// answers of another. Returns the runner's code, 0 when the script held and 1 when a line failed,
// and leaves the message in failure.
int run(const std::string& text, std::string& failure) {
    World world;
    composer::registerScene("home", [] { return std::make_unique<Home>(); });
    composer::registerScene("level", [] { return std::make_unique<Level>(); });
    composer::gotoScene("home");
    return headless::runScript(headless::parseScript(text, extras()), world.session(), extras(), failure);
}

TEST(ScriptRun, StopsAtTheFirstExpectationThatFailsAndNamesItsLine) {
    std::string failure;
    int code =
        run("# a short play\n"
            "wait 100\n"
            "expect-scene home\n"
            "expect-text   Play  \n"
            "tap 160 240\n"
            "wait 600\n"
            "expect-scene level\n"
            "expect-text Play\n"
            "log never reached\n",
            failure);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(failure, "line 8: expect-text Play\n  no visible text shows \"Play\"");
}

struct ExpectCase {
    const char* script;
    int code;
    const char* failure;
};

void PrintTo(const ExpectCase& c, std::ostream* out) {
    *out << testsupport::label(c.script);
}

class ScriptExpectations : public ::testing::TestWithParam<ExpectCase> {};

TEST_P(ScriptExpectations, HoldOrFailWithTheirLine) {
    std::string failure;
    EXPECT_EQ(run(GetParam().script, failure), GetParam().code);
    EXPECT_EQ(failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptExpectations,
    ::testing::Values(
        ExpectCase{"expect-scene home\nexpect-text Play\n", 0, ""},
        ExpectCase{"expect-scene level", 1, "line 1: expect-scene level\n  the current scene is \"home\""},
        ExpectCase{"expect-text Secret", 1,
                   "line 1: expect-text Secret\n  no visible text shows \"Secret\"; visible: \"Play\""},
        ExpectCase{"expect-text Faded", 1,
                   "line 1: expect-text Faded\n  no visible text shows \"Faded\"; visible: \"Play\""},
        ExpectCase{"answer 2\nalert First\nwait 20\nalert Second\nwait 20\n", 1,
                   "line 4: alert Second\n  alert \"Second\" showed with no answer waiting"},
        ExpectCase{"answer 2\nalert First\nanswer 1\nalert Second\n", 0, ""},
        ExpectCase{"quit\nwait 100\n", 1,
                   "line 1: quit\n  the game asked to exit here, before the end of the script"},
        ExpectCase{"wait 100\nquit\n", 0, ""}));

TEST(ScriptRun, TouchesFollowTheFramesTheyAreGiven) {
    World world;
    struct Seen {
        TouchPhase phase;
        double x, y, at;
    };
    std::vector<Seen> seen;
    auto pad = display::newRect(display::stage(), 160, 284, 320, 568);
    // Stamps each touch with the runtime clock, so the test can check when it arrived as well as
    // where.
    pad->setTouchListener([&](const display::TouchEvent& e) {
        seen.push_back({e.phase, e.x, e.y, runtime::now()});
        return true;
    });
    std::string failure;
    auto script = headless::parseScript("drag 10 500 200 500 300\ntap 30 40\n", {});
    ASSERT_EQ(headless::runScript(script, world.session(), {}, failure), 0) << failure;
    // At 60 frames a second the 300 ms drag takes 300 / 16.67 = 18 frames. That makes one Began,
    // 18 Moved and one Ended at indexes 0 to 19, then the tap's Began and Ended at 20 and 21.
    ASSERT_EQ(seen.size(), 1u + 18u + 1u + 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(seen[0].x, 10);
    EXPECT_EQ(seen[18].phase, TouchPhase::Moved);
    // The last Moved already stands at the end point, so the release adds no jump.
    EXPECT_DOUBLE_EQ(seen[18].x, 200);
    EXPECT_NEAR(seen[18].at - seen[0].at, 300, 1e-9);
    EXPECT_EQ(seen[19].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[20].phase, TouchPhase::Began);
    EXPECT_EQ(seen[21].phase, TouchPhase::Ended);
    // The tap is held for exactly one frame; both its phases never fall in the same one.
    EXPECT_NEAR(seen[21].at - seen[20].at, 1000.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(seen[21].y, 40);
}

TEST(ScriptRun, KeyBackGoesDownThenUpOnTheNextFrame) {
    World world;
    std::vector<std::pair<input::KeyPhase, uint64_t>> seen;
    input::addKeyListener([&](const std::string& name, input::KeyPhase phase) {
        // Keeps the frame number, since the order of the phases alone would not show that they
        // fall on neighbouring frames.
        if (name == "back") seen.push_back({phase, runtime::frameCount()});
        return true;
    });
    std::string failure;
    ASSERT_EQ(headless::runScript(headless::parseScript("key back", {}), world.session(), {}, failure), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, input::KeyPhase::Down);
    EXPECT_EQ(seen[1].first, input::KeyPhase::Up);
    EXPECT_EQ(seen[1].second, seen[0].second + 1);
}

TEST(ScriptRun, ShotWritesThePictureAtTheDevicesPixels) {
    World world({.model = "iPhone", .pixelWidth = 640, .pixelHeight = 960});
    display::newRect(display::stage(), 160, 240, 100, 100)->setFillColor(0, 0, 1);
    // The test makes no "shots" folder itself, so writing the picture also depends on the folder
    // being created on the way.
    auto file = world.documents() / "shots" / "home.png";
    std::string failure;
    auto script = headless::parseScript("shot " + file.string(), {});
    ASSERT_EQ(headless::runScript(script, world.session(), {}, failure), 0) << failure;
    SDL_Surface* picture = IMG_Load(file.c_str());
    // Must stop the test when loading fails, because the next lines read through the pointer.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 960);
    SDL_FreeSurface(picture);
}

}  // namespace
