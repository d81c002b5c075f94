// Hostile numbers in a settings file, read by the real executable on the paths that use them: a
// finished chapter's last level leading on (the last chapter used), the settings section's volume
// controls, and the home screen's count of openings. Each reads as the setting's default.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a damaged or hand-edited file can hold where a number belongs.
const json kHostile[] = {
    1e300, -1e300, 2.5, "3", nullptr, true, json::parse("18446744073709551615"), -4294967296, 2147483648.0};

const testsupport::Screen kScreen{"iPhone", 750, 1334};

class StoredNumbers : public testing::Test {
  protected:
    // A player past both tutorials and the intro, with `extra` in the settings file.
    void writeSettings(const json& extra) {
        fs::create_directories(documents);
        json stored = {{"initialized", true},
                       {"onboarded", true},
                       {"introShown", true},
                       {"hintInstructionsShown", true},
                       {"notificationsPrompted", true}};
        stored.update(extra);
        std::ofstream(documents / "settings.json") << stored.dump();
    }
    testsupport::ProcessResult run(const std::string& script, std::vector<std::string> extra = {}) {
        std::ofstream(folder.file("script.txt")) << script;
        std::vector<std::string> args = {
            "--headless", "--script",  folder.file("script.txt").string(), "--documents", documents.string(),
            "--date",     "2026-06-15"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::runProcess(TESSIVA_GAME_EXE, args);
    }

    testsupport::TempFolder folder{"stored-numbers"};
    const fs::path documents = folder.path() / "documents";
};

// The last level of a finished chapter leads on to the next chapter, counted from the chapter
// played when the stored one is no chapter.
TEST_F(StoredNumbers, TheLastChapterUsedLeadsOnFromTheChapterPlayed) {
    const testsupport::Places p(kScreen);
    const json level = testsupport::shippedLevel(3, 30);
    ASSERT_FALSE(level.is_null());
    std::ostringstream script;
    script << "wait 3500\n";
    for (const auto& swap : testsupport::solution(level)) script << testsupport::swapLines(swap);
    script << "wait 4000\nexpect-scene level\ntap " << p.nextLevel(static_cast<int>(level["h"].size()))
           << "\nwait 4500\nexpect-scene home\nexpect-setting lastPathUsed 4\n";
    json embrace = json::array();
    for (int id = 1; id <= 30; ++id) embrace.push_back({{"id", id}, {"progress", id < 30 ? 100 : 0}});
    for (const json& stored : kHostile) {
        fs::remove_all(documents);
        writeSettings({{"lastPathUsed", stored}});
        std::ofstream(documents / "path-embrace-user.json") << json{{"levels", embrace}}.dump();
        auto result = run(script.str(), {"--simulator", "--switch", "DEBUG", "--switch", "DEBUG_PLAY_LEVEL",
                                         "--switch", "DEBUG_PATH=3", "--switch", "DEBUG_LEVEL=30"});
        EXPECT_EQ(result.exitCode, 0) << "lastPathUsed " << stored.dump() << "\n" << result.err;
    }
}

// The volume controls step on from each key's default (music 2, effects 1), and the count of
// openings starts again from the first.
TEST_F(StoredNumbers, VolumesAndOpeningsReadAsTheirDefaults) {
    const testsupport::Places p(kScreen);
    const std::string script =
        "wait 1200\nexpect-scene splash\nwait 950\nexpect-scene home\nwait 3000\n"
        "expect-setting notificationsAppOpenings 2\n"
        "tap " +
        p.at(p.settings) + "\nwait 2500\n" + "tap " + p.at(p.music) +
        "\nwait 600\nexpect-setting musicVolume 0\n" + "tap " + p.at(p.effects) +
        "\nwait 600\nexpect-setting effectsVolume 2\n";
    for (const json& stored : kHostile) {
        fs::remove_all(documents);
        writeSettings(
            {{"musicVolume", stored}, {"effectsVolume", stored}, {"notificationsAppOpenings", stored}});
        auto result = run(script);
        EXPECT_EQ(result.exitCode, 0) << stored.dump() << "\n" << result.err;
    }
}

}  // namespace
