// Every scene left just before one of its own timers or tweens is due, through the real
// executable: the scene asked for is the one that comes, and nothing the leaving scene scheduled
// happens afterwards (no scene change of its own, no setting it would have written). The
// development command `open-level` goes elsewhere from any scene; the back key leaves the level
// and the restart scene for home.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A player who has seen the intro and both tutorials.
const json kReturning = {{"initialized", true},
                         {"onboarded", true},
                         {"hintInstructionsShown", true},
                         {"introShown", true},
                         {"lastPathUsed", 2}};

struct Leaving {
    const char* scene;
    json settings;  // null: a first launch
    std::vector<std::string> extra;
    std::string script;
};

void PrintTo(const Leaving& l, std::ostream* out) {
    *out << l.scene;
}

// The scene changes after a leave: the restart scene until its own 100 ms hold has passed, then
// the level asked for.
const std::string kThroughRestart =
    "open-level 2 1\nwait 140\nexpect-scene restart\nwait 600\nexpect-scene level\n";

const std::vector<std::string> kOnLevel21 = {"--switch", "DEBUG",        "--switch", "DEBUG_PLAY_LEVEL",
                                             "--switch", "DEBUG_PATH=2", "--switch", "DEBUG_LEVEL=1"};

// Times from launch: the first scene fades in over 1000 ms; the maker's logo holds 500 ms, the
// returning splash 1000 ms before its 1500 ms fade to home, whose push check waits 1000 ms; the
// definition hands over to home 3250 ms after its 2500 ms fade in.
const Leaving kScenes[] = {
    {"default", nullptr, {}, "wait 1460\nexpect-scene default\n" + kThroughRestart},
    {"splash", kReturning, {}, "wait 1960\nexpect-scene splash\n" + kThroughRestart},
    {"definition",
     nullptr,
     {},
     "wait 6200\nexpect-scene splash\ntap 160 284\nwait 5700\nexpect-scene definition\n" + kThroughRestart},
    {"home",
     kReturning,
     {},
     "wait 4460\nexpect-scene home\n" + kThroughRestart + "expect-setting notificationsAppOpenings null\n"},
    // The level builds its board 1000 ms after it has appeared.
    {"level", kReturning, kOnLevel21,
     "wait 960\nexpect-scene level\nkey back\nwait 200\nexpect-scene home\nwait 2000\nexpect-scene home\n"},
    // The restart scene opens the level 100 ms after it has appeared; the way home fades 500 ms.
    {"restart", kReturning, kOnLevel21,
     "wait 500\nopen-level 2 2\nwait 150\nexpect-scene restart\nkey back\nwait 300\nexpect-scene home\n"
     "wait 1500\nexpect-scene home\n"},
    // Back while it still fades in: the change to home completes its appearance, and so starts
    // its hold, before it leaves.
    {"restart_fading_in", kReturning, kOnLevel21,
     "wait 500\nopen-level 2 2\nwait 30\nkey back\nwait 300\nexpect-scene home\nwait 1500\nexpect-scene "
     "home\n"},
};

class SceneLeaving : public ::testing::TestWithParam<Leaving> {};

TEST_P(SceneLeaving, NothingTheLeavingSceneScheduledRunsAfterwards) {
    const Leaving& row = GetParam();
    testsupport::TempFolder scratch("leaving");
    const fs::path documents = scratch.file("documents");
    fs::create_directories(documents);
    if (!row.settings.is_null()) std::ofstream(documents / "settings.json") << row.settings;
    std::ofstream(scratch.file("script.txt")) << row.script;
    std::vector<std::string> args = {
        "--headless", "--simulator", "--documents", documents.string(), "--date",
        "2026-06-15", "--seed",      "7",           "--script",         scratch.file("script.txt").string()};
    args.insert(args.end(), row.extra.begin(), row.extra.end());
    auto run = testsupport::runProcess(TESSIVA_GAME_EXE, args);
    EXPECT_EQ(run.exitCode, 0) << row.script << "\n" << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneLeaving, ::testing::ValuesIn(kScenes),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.scene); });

}  // namespace
