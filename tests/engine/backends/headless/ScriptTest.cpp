/*
 * Tests the headless script player in two stages: parseScript turns text into numbered lines or a
 * single error, and runScript plays those lines against a session and returns a code plus a
 * failure text. The parsing tables need no engine, while each run builds a World first, since the
 * session, the virtual clock and the recorded alerts belong to it. Extra commands travel as a list
 * that goes both to the parser, which uses their checks, and to the runner, which calls their
 * actions. Time is virtual, so a script that waits 100 seconds needs no real waiting.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/backends/headless/Script.hpp"
#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/World.hpp"

namespace {

using display::TouchPhase;
using testsupport::World;

// Game-style extra commands for the tests: one shows an alert, one ends the run.
std::vector<headless::Command> extras() {
    // Each entry holds a name, the form of its line, a check and an action. Both functions answer
    // with a text: empty means fine, anything else is the reason that ends up in the error or
    // failure.
    return {
        {"alert", "alert TITLE", [](const std::string& rest) { return rest.empty() ? "needs a title" : ""; },
         [](headless::Session&, const std::string& rest) {
             // The button callback does nothing, because these tests only care whether an answer
             // was waiting. A script queues that answer with an earlier answer line.
             native::showAlert(rest, "", {"Yes", "No"}, [](int) {});
             return std::string();
         }},
        {"quit", "quit", [](const std::string&) { return std::string(); },
         [](headless::Session&, const std::string&) {
             // This only asks for the exit and then returns normally, so the runner decides what
             // it means: a failure when lines remain, a normal end when quit is the last line.
             native::requestExit(0);
             return std::string();
         }},
    };
}

// One accepted script and the lines it must turn into, written as flat strings so that a mismatch
// prints readably.
struct GoodCase {
    const char* text;
    std::vector<std::string> commands;  // "number:name:rest"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodCase. Without it a failing case would be shown as raw bytes instead of its script.
void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << testsupport::label(c.text);
}

class ScriptParsing : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ScriptParsing, SplitsLinesIntoCommands) {
    // The extra commands are passed in because the table uses alert and quit, which the parser
    // would otherwise refuse as unknown.
    auto script = headless::parseScript(GetParam().text, extras());
    // Stops here on a refused script, so that the report shows the parser's own message and not a
    // puzzling difference between two lists.
    ASSERT_EQ(script.error, "");
    std::vector<std::string> got;
    // The number is the line's place in the source text, counted from 1 with blank and comment
    // lines included: in the case that opens with two empty lines, alert is number 3.
    for (const auto& line : script.lines)
        got.push_back(std::to_string(line.number) + ":" + line.name + ":" + line.rest);
    EXPECT_EQ(got, GetParam().commands);
}

// The cases fix how a line is cut. Spaces around the rest go, spaces inside it stay, so "log all
// done" keeps its three. A hash after a space starts a comment, but the one in "Level#2" belongs
// to the text. Carriage returns before the line feed vanish, and empty or comment-only scripts are
// valid with no commands.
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

// A script the parser must refuse, with the complete error text it must give.
struct BadCase {
    const char* text;
    // The form is "line N: LINE", a line break, two spaces, then the command name and the reason.
    // LINE is quoted after trimming and without its comment, so "expect-text #" is reported as
    // "expect-text".
    const char* error;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << testsupport::label(c.text);
}

class ScriptErrors : public ::testing::TestWithParam<BadCase> {};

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
        BadCase{"alert", "line 1: alert\n  alert: needs a title"},
        // numbers are decimal, as the run reads them: hex, inf and nan are not numbers
        BadCase{"tap 0x10 300", "line 1: tap 0x10 300\n  tap: needs X Y"},
        BadCase{"press 1 0x2", "line 1: press 1 0x2\n  press: needs X Y"},
        BadCase{"drag 1 2 3 4 -0x20", "line 1: drag 1 2 3 4 -0x20\n  drag: needs X1 Y1 X2 Y2 MS"},
        BadCase{"wait inf", "line 1: wait inf\n  wait: needs a time in ms"},
        BadCase{"wait nan", "line 1: wait nan\n  wait: needs a time in ms"},
        BadCase{"answer 0x1", "line 1: answer 0x1\n  answer: needs a button number from 1 to 3"},
        // a time is from 0 to one hour of virtual time, a coordinate within ten thousand units
        BadCase{"wait 1e9", "line 1: wait 1e9\n  wait: a time must be from 0 to 3600000 ms (one hour)"},
        BadCase{"wait 3600000.5",
                "line 1: wait 3600000.5\n  wait: a time must be from 0 to 3600000 ms (one hour)"},
        BadCase{"wait -5", "line 1: wait -5\n  wait: a time must be from 0 to 3600000 ms (one hour)"},
        BadCase{"drag 1 2 3 4 1e11",
                "line 1: drag 1 2 3 4 1e11\n  drag: a time must be from 0 to 3600000 ms (one hour)"},
        BadCase{"drag 1 2 3 4 1e300",
                "line 1: drag 1 2 3 4 1e300\n  drag: a time must be from 0 to 3600000 ms (one hour)"},
        BadCase{"drag 1 2 3 4 -1",
                "line 1: drag 1 2 3 4 -1\n  drag: a time must be from 0 to 3600000 ms (one hour)"},
        BadCase{"tap 10001 5", "line 1: tap 10001 5\n  tap: a coordinate must be from -10000 to 10000"},
        BadCase{"drag 0 0 -1e6 0 10",
                "line 1: drag 0 0 -1e6 0 10\n  drag: a coordinate must be from -10000 to 10000"},
        // a repeat has a whole count within a million and its own end
        BadCase{"repeat\nend-repeat", "line 1: repeat\n  repeat: needs a count from 1 to 1000000"},
        BadCase{"repeat 0\nend-repeat", "line 1: repeat 0\n  repeat: needs a count from 1 to 1000000"},
        BadCase{"repeat 2.5\nend-repeat", "line 1: repeat 2.5\n  repeat: needs a count from 1 to 1000000"},
        BadCase{"repeat 1000001\nend-repeat",
                "line 1: repeat 1000001\n  repeat: needs a count from 1 to 1000000"},
        BadCase{"repeat 0x10\nend-repeat", "line 1: repeat 0x10\n  repeat: needs a count from 1 to 1000000"},
        BadCase{"repeat 2 3\nend-repeat", "line 1: repeat 2 3\n  repeat: needs a count from 1 to 1000000"},
        BadCase{"wait 1\nend-repeat", "line 2: end-repeat\n  end-repeat: no repeat to end"},
        BadCase{"repeat 2\nwait 1\nend-repeat\nend-repeat",
                "line 4: end-repeat\n  end-repeat: no repeat to end"},
        BadCase{"end-repeat now", "line 1: end-repeat now\n  end-repeat: takes nothing"},
        // nested, the passes multiply, and their product keeps to the million
        BadCase{"repeat 1000\nrepeat 1001\nwait 1\nend-repeat\nend-repeat",
                "line 2: repeat 1001\n  repeat: the repeats around a line may run it at most 1000000 times"},
        BadCase{"repeat 100\nrepeat 100\nrepeat 101\nwait 1\nend-repeat\nend-repeat\nend-repeat",
                "line 3: repeat 101\n  repeat: the repeats around a line may run it at most 1000000 times"},
        BadCase{"repeat 2\nrepeat 3\nwait 1\nend-repeat\n",
                "line 1: repeat 2\n  repeat: no end-repeat before the end of the script"}));

// The limit is inclusive: 100 * 100 * 100 is exactly 1000000. It also holds for each nest on its
// own, since the second repeat of a million follows the first nest and is still accepted. The
// script is only parsed here, not run.
TEST(ScriptParsing, RepeatsMayRunALineAMillionTimes) {
    auto script = headless::parseScript(
        "repeat 100\nrepeat 100\nrepeat 100\nwait 0\nend-repeat\nend-repeat\nend-repeat\n"
        "repeat 1000000\nwait 0\nend-repeat\n",
        {});
    EXPECT_EQ(script.error, "");
}

// Both ends of each range are allowed, and exponent forms are judged by their value: 3.6e6 is the
// same 3600000 ms that wait takes as its longest time.
TEST(ScriptParsing, TakesTheWholeTimeAndCoordinateRanges) {
    auto script =
        headless::parseScript("wait 3600000\nwait 0\ntap -10000 10000\ndrag 0 0 1e4 -1e4 3.6e6\n", {});
    EXPECT_EQ(script.error, "");
    EXPECT_EQ(script.lines.size(), 4u);
}

// A word and the number it must give; an empty value means that the word must be refused.
struct NumberCase {
    const char* word;
    std::optional<double> value;
};

TEST(ScriptNumbers, AreDecimalOnly) {
    // The whole word has to be the number: a leading or trailing space, a unit such as "12px", a
    // decimal comma or a second sign each spoil it. Digits on one side of the point are enough, so
    // ".5" and "5." pass while "." does not.
    const NumberCase cases[] = {
        {"12", 12},     {"-3.5", -3.5},    {"+2", 2},   {".5", 0.5},    {"5.", 5},      {"1e3", 1000},
        {"1E-2", 0.01}, {"-0", 0},         {"007", 7},  {"2.5e+1", 25}, {"0x10", {}},   {"0X1p3", {}},
        {"inf", {}},    {"-infinity", {}}, {"nan", {}}, {"1e999", {}},  {"-1e999", {}}, {"", {}},
        {"-", {}},      {".", {}},         {"1e", {}},  {"1e+", {}},    {"1.2.3", {}},  {"1,5", {}},
        {"--1", {}},    {"+-1", {}},       {" 1", {}},  {"1 ", {}},     {"e5", {}},     {"12px", {}},
    };
    // Comparing optionals keeps a refusal apart from a zero: "007" must hold 7 and "-0" must hold
    // zero, while "" must hold nothing. The quotes in the message make empty words and stray
    // spaces visible.
    for (const auto& c : cases) EXPECT_EQ(headless::parseNumber(c.word), c.value) << '"' << c.word << '"';
}

// The run reads its numbers the same way the check does, so a line that reached it unchecked
// is refused rather than read past its end.
TEST(ScriptRun, ACommandRunOnUncheckedNumbersRefusesThem) {
    World world;
    // These go straight to the commands without parseScript, covering hex numbers, missing
    // coordinates, times beyond the hour and a button that does not exist.
    const std::pair<const char*, const char*> lines[] = {
        {"tap", "0x10 300"},       {"press", "1"},  {"move", "0x1 0x2"}, {"release", ""},
        {"drag", "1 2 3 4 -0x20"}, {"wait", "1e9"}, {"answer", "7"},     {"drag", "1 2 3 4 1e300"},
    };
    for (auto [name, rest] : lines) {
        const headless::Command* command = nullptr;
        for (const auto& c : headless::builtinCommands())
            if (c.name == name) command = &c;
        // The pointer is used right below, so a name that is not among the built-in commands must
        // end the test here.
        ASSERT_NE(command, nullptr) << name;
        // Running must refuse with the very text of the check, so both report a bad line alike.
        EXPECT_EQ(command->run(world.session(), rest), command->check(rest)) << name << " " << rest;
        // Needed beside the comparison above, which would also hold if both functions wrongly
        // accepted the line with an empty text.
        EXPECT_NE(command->check(rest), "") << name << " " << rest;
    }
    // A refused wait or drag must not have moved the virtual clock, not even by one frame.
    EXPECT_EQ(runtime::now(), 0);
}

// A home scene with a label and a full-width button that leads to "level".
class Home : public composer::Scene {
  public:
    void create(const nlohmann::json&) override {
        // The spaces around the word are deliberate: "expect-text Play" still has to match, so
        // outer spaces do not count in the comparison, and failure texts list it as "Play".
        display::newText(view, " Play ", 160, 100, "Raleway-Light", 20);
        // This text and the next are in the scene but cannot be seen, one through isVisible and
        // one through alpha 0. Expecting either must fail, and neither may appear in the list of
        // visible texts.
        auto hidden = display::newText(view, "Secret", 160, 140, "Raleway-Light", 20);
        hidden->isVisible = false;
        auto faded = display::newText(view, "Faded", 160, 160, "Raleway-Light", 20);
        faded->alpha = 0;
        // Centred on 160, 240, so the scripted tap at that point lands in its middle.
        auto button = display::newRect(view, 160, 240, 320, 100);
        button->setTouchListener([](const display::TouchEvent& e) {
            // Acts on the release only. A tap sends Began and Ended, and without this test the
            // scene would be changed for both.
            if (e.phase == TouchPhase::Ended) composer::gotoScene("level");
            return true;
        });
    }
};

// Stays empty on purpose: once it is showing, no text is visible, which is why the failed search
// for "Play" there ends without a list of visible texts.
class Level : public composer::Scene {};

// Plays one script from the home scene and returns the runner's code, with the reason in failure.
// The World lives only for this call, so a caller can look at nothing but these two results
// afterwards.
int run(const std::string& text, std::string& failure) {
    World world;
    // Both scenes are registered before the first gotoScene, so that the names used here and in
    // the button's listener are known.
    composer::registerScene("home", [] { return std::make_unique<Home>(); });
    composer::registerScene("level", [] { return std::make_unique<Level>(); });
    composer::gotoScene("home");
    // The same extras are handed to the parser and the runner: the first needs their names and
    // checks, the second their actions.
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

// save-share writes the text last handed to the share, and fails its line when there is none.
TEST(ScriptRun, SaveShareWritesTheLastSharedTextOrFailsTheLine) {
    World world;
    testsupport::TempFolder folder("save-share");
    const auto file = folder.file("shared.txt");
    const std::string line = "save-share " + file.string() + "\n";
    std::string failure;
    // Nothing has been shared in this World yet, so the line must fail with code 1, and the check
    // below makes sure it leaves no empty file behind.
    EXPECT_EQ(headless::runScript(headless::parseScript(line, {}), world.session(), {}, failure), 1);
    EXPECT_EQ(failure, "line 1: save-share " + file.string() + "\n  nothing was shared");
    EXPECT_FALSE(std::filesystem::exists(file));
    // Two texts are shared so that the file can show which one is kept: the later one replaces the
    // earlier.
    world.native().shareText("first");
    world.native().shareText("Tessiva 3 · daily\n🟥🟧");
    // Cleared so that, should the second run go wrong, the printed reason cannot be the one left
    // from the first.
    failure.clear();
    EXPECT_EQ(headless::runScript(headless::parseScript(line, {}), world.session(), {}, failure), 0)
        << failure;
    // The text must arrive byte for byte, with its line break and its characters outside ASCII,
    // and no newline added at the end. A missing file reads as empty here and fails the
    // comparison.
    EXPECT_EQ(files::readFile(file).value_or(""), "Tessiva 3 · daily\n🟥🟧");
}

// A script played from the home scene, with the code and the whole failure text it must end with;
// the text is empty when the code is 0.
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

// A script of note lines and repeats, with the texts its notes must record.
struct RepeatCase {
    const char* script;
    std::vector<std::string> logged;  // in order
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << testsupport::label(c.script);
}

class ScriptRepeats : public ::testing::TestWithParam<RepeatCase> {};

// What a run logs, through a command of its own.
TEST_P(ScriptRepeats, RunTheirLinesAsOftenAsAsked) {
    World world;
    std::vector<std::string> logged;
    // The action keeps a reference to logged, which therefore has to be declared before the
    // command list and outlive the run.
    std::vector<headless::Command> note = {{"note", "note TEXT",
                                            [](const std::string&) { return std::string(); },
                                            [&logged](headless::Session&, const std::string& rest) {
                                                logged.push_back(rest);
                                                return std::string();
                                            }}};
    std::string failure;
    auto script = headless::parseScript(GetParam().script, note);
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(headless::runScript(script, world.session(), note, failure), 0) << failure;
    EXPECT_EQ(logged, GetParam().logged);
}

// In the nested case each outer pass gives a, three times b, then c, so two passes make ten
// entries. A repeat around nothing is valid and simply leads on to the line after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRepeats,
    ::testing::Values(RepeatCase{"repeat 1\nnote a\nend-repeat\n", {"a"}},
                      RepeatCase{"note x\nrepeat 3\nnote a\nend-repeat\nnote y\n", {"x", "a", "a", "a", "y"}},
                      RepeatCase{"repeat 2\nnote a\nrepeat 3\nnote b\nend-repeat\nnote c\nend-repeat\n",
                                 {"a", "b", "b", "b", "c", "a", "b", "b", "b", "c"}},
                      RepeatCase{"repeat 2\nend-repeat\nnote after\n", {"after"}},
                      RepeatCase{"repeat 2\nrepeat 2\nnote a\nend-repeat\nend-repeat\n",
                                 {"a", "a", "a", "a"}}));

// A long run written as a repeat holds no more lines than a short one, so the memory of the run
// does not grow with its length, and its virtual time is the passes' sum.
TEST(ScriptRun, ARepeatIsHeldOnceAndRunsItsTime) {
    auto once = headless::parseScript("repeat 1\nwait 100\nend-repeat\n", {});
    auto often = headless::parseScript("repeat 1000\nwait 100\nend-repeat\n", {});
    ASSERT_EQ(often.error, "");
    // The passes are counted while running and not written out as copies, so 1000 passes take as
    // many held lines as one.
    EXPECT_EQ(often.lines.size(), once.lines.size());
    World world;
    const double start = runtime::now();
    std::string failure;
    ASSERT_EQ(headless::runScript(often, world.session(), {}, failure), 0) << failure;
    // 1000 passes of 100 ms make 100000 ms of virtual time. The small tolerance allows for
    // rounding when many steps are added up.
    EXPECT_NEAR(runtime::now() - start, 100000, 1e-6);
}

TEST(ScriptRun, AFailureInARepeatNamesItsLine) {
    World world;
    std::string failure;
    auto script = headless::parseScript("repeat 3\nwait 10\nexpect-scene level\nend-repeat\n", {});
    EXPECT_EQ(headless::runScript(script, world.session(), {}, failure), 1);
    EXPECT_EQ(failure, "line 3: expect-scene level\n  no scene is showing");
}

TEST(ScriptRun, TouchesFollowTheFramesTheyAreGiven) {
    World world;
    struct Seen {
        TouchPhase phase;
        double x, y, at;
    };
    std::vector<Seen> seen;
    // Covers x from 0 to 320 and y from 0 to 568, so every point of the drag and the tap falls on
    // it.
    auto pad = display::newRect(display::stage(), 160, 284, 320, 568);
    pad->setTouchListener([&](const display::TouchEvent& e) {
        seen.push_back({e.phase, e.x, e.y, runtime::now()});
        return true;
    });
    std::string failure;
    auto script = headless::parseScript("drag 10 500 200 500 300\ntap 30 40\n", {});
    ASSERT_EQ(headless::runScript(script, world.session(), {}, failure), 0) << failure;
    // At 60 frames a second the 300 ms drag takes 18 frames, hence one Began, 18 Moved and one
    // Ended, then two events for the tap: 22 in all. The indexes below rely on this count, so a
    // different one stops the test.
    ASSERT_EQ(seen.size(), 1u + 18u + 1u + 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(seen[0].x, 10);
    // Index 18 is the last move. It has to reach the drag's end point exactly, and do so a full
    // 300 ms after the touch began.
    EXPECT_EQ(seen[18].phase, TouchPhase::Moved);
    EXPECT_DOUBLE_EQ(seen[18].x, 200);
    EXPECT_NEAR(seen[18].at - seen[0].at, 300, 1e-9);
    EXPECT_EQ(seen[19].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[20].phase, TouchPhase::Began);
    EXPECT_EQ(seen[21].phase, TouchPhase::Ended);
    // A tap is held for one frame, about 16.67 ms, so the game sees the touch go down before it
    // comes up.
    EXPECT_NEAR(seen[21].at - seen[20].at, 1000.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(seen[21].y, 40);
}

TEST(ScriptRun, KeyBackGoesDownThenUpOnTheNextFrame) {
    World world;
    std::vector<std::pair<input::KeyPhase, uint64_t>> seen;
    input::addKeyListener([&](const std::string& name, input::KeyPhase phase) {
        // Other keys are ignored, and the frame number is kept to show that down and up fall on
        // neighbouring frames.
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
    // The device's pixel size is set explicitly because the picture must have that size, not the
    // size of the units in which the scene is laid out.
    World world({.model = "iPhone", .pixelWidth = 640, .pixelHeight = 960});
    display::newRect(display::stage(), 160, 240, 100, 100)->setFillColor(0, 0, 1);
    // This test does not create the shots folder itself; the shot still has to succeed.
    auto file = world.documents() / "shots" / "home.png";
    std::string failure;
    auto script = headless::parseScript("shot " + file.string(), {});
    ASSERT_EQ(headless::runScript(script, world.session(), {}, failure), 0) << failure;
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 960);
    // IMG_Load hands the surface to its caller, who has to free it.
    SDL_FreeSurface(picture);
}

TEST(ScriptRun, AShotThatCannotBeWrittenFailsItsLine) {
    World world;
    std::string failure;
    // On Linux /dev/full can be opened but refuses every write as if the disk were full, which
    // reaches the failure without filling a real one.
    auto script = headless::parseScript("log before\nshot /dev/full\nlog after\n", {});
    EXPECT_EQ(headless::runScript(script, world.session(), {}, failure), 1);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test and leaves room for more text after the reason.
    EXPECT_EQ(failure.rfind("line 2: shot /dev/full\n  cannot write /dev/full: No space left on device", 0),
              0u)
        << failure;
    auto inMissingFolder = headless::parseScript("shot /proc/none/home.png", {});
    EXPECT_EQ(headless::runScript(inMissingFolder, world.session(), {}, failure), 1);
    // Only the part before the system's reason is compared. The path in it differs from the first
    // one, so the message left from the run above cannot match by accident.
    EXPECT_NE(failure.find("cannot write /proc/none/home.png: "), std::string::npos) << failure;
}

TEST(ScriptFiles, ReadWholeOrSayWhyNot) {
    World world;
    auto file = world.documents() / "play.txt";
    std::string big(10000, 'x');
    // The unnamed stream closes at the end of the statement, which puts the bytes in the file
    // before it is read below.
    std::ofstream(file) << "wait 10\n" << big;
    // Starts with other content to show that reading replaces the text and does not append to it.
    std::string text = "stale";
    EXPECT_EQ(headless::readScriptFile(file, text), "");
    EXPECT_EQ(text, "wait 10\n" + big);
    EXPECT_EQ(headless::readScriptFile(world.documents(), text), "Is a directory");
    // A failed read must leave the text empty, so the script read just before cannot be run by
    // mistake.
    EXPECT_EQ(text, "");
    EXPECT_EQ(headless::readScriptFile(world.documents() / "none.txt", text), "No such file or directory");
    // Up to the bound exactly is a script; a byte more is not, nor is anything that never ends.
    std::ofstream(file, std::ios::trunc) << std::string(headless::kMaxScriptBytes, '#');
    EXPECT_EQ(headless::readScriptFile(file, text), "");
    EXPECT_EQ(text.size(), headless::kMaxScriptBytes);
    // One byte past the limit must refuse the whole file; a script cut off at the bound could
    // silently lose lines.
    std::ofstream(file, std::ios::app) << '#';
    EXPECT_EQ(headless::readScriptFile(file, text), "larger than the 4 MiB a script may hold");
    EXPECT_EQ(text, "");
    // This device gives zero bytes for as long as it is read, so it is refused for its kind and
    // not for its size.
    EXPECT_EQ(headless::readScriptFile("/dev/zero", text), "a device, not a regular file");
}

}  // namespace
