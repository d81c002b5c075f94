/*
 * Checks how the game starts, runs and ends as a program, above all its exit codes: 2 for a
 * command line it refuses, 1 for a run that fails, and otherwise 0 or the code the game asks for.
 * The first tests call app::run() inside the test process with their own hooks, which lets them
 * observe events and the clock. The others start the real executable and judge it by its exit
 * code, output and files. Runs with --headless need work to do, either a script or a game option
 * that counts as work.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/backends/App.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/SystemEvents.hpp"
#include "engine/timer/Timer.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/World.hpp"

namespace {

// Runs the app in this process and returns its exit code, with whatever it wrote to stderr in err.
// The program name goes in front because argv[0] is not an option.
int runApp(std::vector<std::string> args, std::string& err) {
    args.insert(args.begin(), "tessiva3");
    // These pointers lead into the strings of args, so args must not grow or change from here
    // until run() returns.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    app::Hooks hooks;
    // The handler returns an empty string to accept a value, or the message to show. The closing
    // true lets this option stand in for --script in a headless run.
    hooks.options.push_back({"--contact-sheet", "FILE", "draw every level",
                             [](const std::string& value) {
                                 return value.ends_with(".png")
                                            ? std::string()
                                            : std::string("--contact-sheet needs a .png file");
                             },
                             true});
    ::testing::internal::CaptureStderr();
    int code = app::run(static_cast<int>(argv.size()), argv.data(), hooks);
    err = ::testing::internal::GetCapturedStderr();
    return code;
}

// The message is written without the "tessiva3: " in front, which the test adds.
struct BadRun {
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const BadRun& c, std::ostream* out) {
    std::string joined;
    for (const auto& a : c.args) joined += (joined.empty() ? "" : " ") + a;
    *out << testsupport::label(joined);
}

class BadCommandLines : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadCommandLines, ExitWithTwoAndTheUsage) {
    std::string err;
    EXPECT_EQ(runApp(GetParam().args, err), 2);
    EXPECT_NE(err.find(std::string("tessiva3: ") + GetParam().message), std::string::npos) << err;
    EXPECT_NE(err.find("usage: tessiva3 [OPTIONS]"), std::string::npos);
    EXPECT_NE(err.find("--contact-sheet FILE"), std::string::npos);
}

// The sheet.jpg row satisfies the rule for --headless and is then refused by the option's own
// handler. The date row names 29 February in 2025, which is not a leap year.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLines,
    ::testing::Values(BadRun{{"--frobnicate"}, "unknown option --frobnicate"},
                      BadRun{{"--pixels", "big"}, "--pixels needs a size WxH"},
                      BadRun{{"--headless"}, "--headless needs --script FILE or --contact-sheet"},
                      BadRun{{"--headless", "--contact-sheet", "sheet.jpg"},
                             "--contact-sheet needs a .png file"},
                      BadRun{{"--date", "2025-02-29"}, "--date needs a real calendar day"},
                      BadRun{{"--seed"}, "--seed needs a value (N)"}));

// A headless run whose work comes from a game option: it ends when the game asks to.
struct TaskRun {
    std::function<void()> start;
    int code = 0;
    std::string err;
    std::vector<std::string> events;
    std::string sheet;

    // Runs the app headless with --contact-sheet as its work and keeps the exit code, stderr,
    // option value and system events for the test to compare.
    int run(const std::filesystem::path& documents) {
        app::Hooks hooks;
        hooks.options.push_back({"--contact-sheet", "FILE", "draw every level",
                                 [this](const std::string& value) {
                                     sheet = value;
                                     return std::string();
                                 },
                                 true});
        hooks.start = [this] {
            // The listener is set before the task starts, and the applicationStart event comes
            // after the start hook, so it is caught as well.
            sys::setSystemEventListener([this](const std::string& type) {
                events.push_back(type);
                return true;
            });
            start();
        };
        std::vector<std::string> args{"tessiva3",  "--headless",  "--contact-sheet",
                                      "sheet.png", "--documents", documents.string()};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        ::testing::internal::CaptureStderr();
        code = app::run(static_cast<int>(argv.size()), argv.data(), hooks);
        err = ::testing::internal::GetCapturedStderr();
        // The listener holds this object, so it is removed before the object can go out of scope
        // and a later event call it.
        sys::setSystemEventListener(nullptr);
        return code;
    }
};

// The timer asks for the exit at 2500 ms on the runtime clock, give or take a frame, and the 4
// passed to requestExit() comes back as the result of run(). The sole system event is the start;
// the exit sends none.
TEST(App, AGameOptionWithWorkOfItsOwnRunsOnTheVirtualClockUntilTheGameExits) {
    testsupport::World world;
    TaskRun task;
    double exitedAt = 0;
    task.start = [&] {
        timer::performWithDelay(2500, [&] {
            exitedAt = runtime::now();
            native::requestExit(4);
        });
    };
    EXPECT_EQ(task.run(world.documents() / "task"), 4) << task.err;
    EXPECT_EQ(task.sheet, "sheet.png");
    EXPECT_NEAR(exitedAt, 2500, 1000.0 / 60);
    EXPECT_EQ(task.events, std::vector<std::string>{"applicationStart"});
}

// With no script there is nobody to press a button, so the run has to end with 1 and name the
// alert by its title instead of waiting.
TEST(App, AnAlertNobodyCanAnswerEndsAHeadlessTaskAndIsNamed) {
    testsupport::World world;
    TaskRun task;
    task.start = [] { native::showAlert("Reset game?", "", {"Reset", "Cancel"}, [](int) {}); };
    EXPECT_EQ(task.run(world.documents() / "task"), 1);
    EXPECT_NE(task.err.find("alert \"Reset game?\" showed with no answer waiting"), std::string::npos)
        << task.err;
}

TEST(App, HelpPrintsTheUsageAndSucceeds) {
    testsupport::ProcessResult result = testsupport::runProcess(TESSIVA_GAME_EXE, {"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("usage: tessiva3"), std::string::npos);
    EXPECT_NE(result.out.find("750x1334"), std::string::npos);
}

// The real executable, driven by a script file, in a temporary documents folder.
class Executable : public ::testing::Test {
  protected:
    // Writes the script to a file and plays it headless. The player's documents get a folder of
    // their own below the world's, apart from the script and the shots; extra arguments go last.
    testsupport::ProcessResult play(const std::string& script, std::vector<std::string> more = {}) {
        auto file = world.documents() / "play.txt";
        std::ofstream(file) << script;
        std::vector<std::string> args{"--headless", "--script", file.string(), "--documents",
                                      (world.documents() / "player").string()};
        args.insert(args.end(), more.begin(), more.end());
        return testsupport::runProcess(TESSIVA_GAME_EXE, args);
    }
    testsupport::World world;
};

TEST_F(Executable, RunsAScriptThatHoldsAndExitsWithZero) {
    auto shot = world.documents() / "first.png";
    auto result = play("wait 500\nlog first half\nshot " + shot.string() + "\nwait 500\nlog done\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Comparing the whole of stdout shows that the log lines are all a run prints there.
    EXPECT_EQ(result.out, "first half\ndone\n");
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(std::filesystem::is_directory(world.documents() / "player"));
}

TEST_F(Executable, ExitsWithOneAndPrintsTheFailingLine) {
    auto result = play("wait 100\n\n# the game opens nothing yet\nexpect-scene nowhere\nlog not reached\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("line 4: expect-scene nowhere\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(Executable, AMalformedScriptFailsBeforeAnythingRuns) {
    auto result = play("log started\ntap here\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("line 2: tap here\n  tap: needs X Y"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(Executable, AScriptThatCannotBeReadIsACommandLineError) {
    // The link to the pipe is there to show that the kind of file is judged after following links.
    const auto pipe = world.documents() / "pipe.txt", linked = world.documents() / "linked.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink(pipe, linked);
    const auto huge = world.documents() / "huge.txt";
    // Five MiB against the limit of 4. As one long # comment it would otherwise be a valid script,
    // so size is the one thing wrong with it.
    std::ofstream(huge) << std::string(5 << 20, '#');
    const std::pair<std::filesystem::path, const char*> scripts[] = {
        {world.documents() / "none.txt", "No such file or directory"},
        {world.documents(), "Is a directory"},
        {pipe, "a named pipe, not a regular file"},
        {linked, "a named pipe, not a regular file"},
        {"/dev/zero", "a device, not a regular file"},
        {huge, "larger than the 4 MiB a script may hold"},
    };
    for (const auto& [script, reason] : scripts) {
        // A script read for ever (a pipe with no writer, an endless device) is killed and fails here.
        auto result = testsupport::runProcess(
            TESSIVA_GAME_EXE,
            {"--headless", "--script", script.string(), "--documents", world.documents().string()}, {}, 60);
        EXPECT_FALSE(result.timedOut) << script;
        EXPECT_EQ(result.exitCode, 2) << script;
        EXPECT_NE(result.err.find("cannot read the script \"" + script.string() + "\": " + reason),
                  std::string::npos)
            << result.err;
    }
}

// /dev/full opens normally and fails on writing, so this reaches the write error and not the one
// for a file that cannot be opened.
TEST_F(Executable, AShotOnAFullDiskFailsTheRun) {
    auto result = play("shot /dev/full\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("line 1: shot /dev/full\n  cannot write /dev/full: No space left on device"),
              std::string::npos)
        << result.err;
}

TEST_F(Executable, AShotIntoAPipeNobodyReadsFailsAtOnce) {
    const auto pipe = world.documents() / "shot.png";
    // Opening a pipe for writing normally waits for a reader. The error expected below is what a
    // non-blocking open gives when there is none, so the run ends instead of hanging.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto result = play("shot " + pipe.string() + "\n");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write " + pipe.string() + ": No such device or address"),
              std::string::npos)
        << result.err;
}

// Both display variables are emptied so that a desktop running the tests cannot lend its screen.
// The message must point to --headless for either video driver.
TEST_F(Executable, AWindowRunWithoutADisplayFailsAndNamesHeadless) {
    for (const char* driver : {"dummy", "x11"}) {
        auto result =
            testsupport::runProcess(TESSIVA_GAME_EXE, {"--documents", world.documents().string()},
                                    {{"SDL_VIDEODRIVER", driver}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(result.exitCode, 1) << driver;
        EXPECT_NE(result.err.find("--headless"), std::string::npos) << driver << ": " << result.err;
    }
}

}  // namespace
