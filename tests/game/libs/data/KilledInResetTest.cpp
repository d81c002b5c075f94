// A game reset killed at each of its writes in turn and at random moments, then the game itself
// launched on what is left: every chapter is either as it was or fresh, never some of each, and
// the settings and the rating prompt's file say the same as the chapters.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "game/libs/OmbriRating.hpp"
#include "game/libs/data/reset_game.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/RandomKill.hpp"
#include "tests/support/ShellState.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kStamp = "Mon Jun  1 09:00:00 2026";

// Levels 1 to `open` of a chapter, the first `solved` of them completed.
json progress(int open, int solved) {
    json levels = json::array();
    for (int id = 1; id <= open; ++id) levels.push_back({{"id", id}, {"progress", id <= solved ? 100 : 40}});
    return {{"levels", levels}};
}

// A player well into the game, every chapter touched, rated, both volumes off.
const json kPlayed = {{"initialized", true},     {"installStamp", kStamp},
                      {"musicVolume", 0},        {"effectsVolume", 0},
                      {"clearMarks", true},      {"onboarded", true},
                      {"onboarded_nav", true},   {"hintInstructionsShown", true},
                      {"introShown", true},      {"holidayInitiated", true},
                      {"rated", true},           {"lastPathUsed", 3},
                      {"language", "en"},        {"enlightenCompleted", true},
                      {"master4Completed", true}};
const std::pair<const char*, json> kChapters[] = {{"holiday", progress(5, 4)},
                                                  {"enlighten", progress(30, 30)},
                                                  {"embrace", progress(11, 10)},
                                                  {"enrapture", progress(2, 1)},
                                                  {"endurance", progress(1, 0)}};
const OmbriRating::State kRated{.hasRated = true, .canRate = true, .currentCheckCount = 4};

// The flags a reset puts back and what they are before it; the volumes and clear marks stay.
const std::pair<const char*, json> kResetFlags[] = {
    {"onboarded", false},       {"onboarded_nav", false},    {"hintInstructionsShown", false},
    {"introShown", false},      {"holidayInitiated", false}, {"rated", false},
    {"lastPathUsed", 1},        {"gameReset", true},         {"enlightenCompleted", false},
    {"master4Completed", false}};
const char* const kKept[] = {"musicVolume", "effectsVolume", "clearMarks"};

void writePlayedState(const fs::path& documents) {
    fs::remove_all(documents);
    fs::create_directories(documents);
    std::ofstream(documents / "settings.json") << kPlayed.dump();
    std::ofstream(documents / OmbriRating::kFile) << OmbriRating::encode(kRated);
    for (const auto& [name, record] : kChapters)
        std::ofstream(documents / userdata::fileName(name)) << record.dump();
}

// One launch that resets the game at once, as a child process; with `killAt` it is killed as
// its killAt-th file replacement lands.
[[noreturn]] void resetInChild(int killAt) {
    logging::setPrinting(false);
    settings::unload();
    userdata::unload();
    settings::load();
    globals::RATING = OmbriRating::create({.alert = OmbriRating::AlertCallback([] {})});
    int replaced = 0;
    if (killAt > 0)
        files::setReplacedListener([&replaced, killAt](const fs::path&) {
            if (++replaced == killAt) ::raise(SIGKILL);
        });
    userdata::resetGame();
    ::_exit(0);
}

class KilledInReset : public testing::Test {
  protected:
    // The game itself launched on the documents; it must start, whatever the kill left.
    void relaunch() {
        auto run = testsupport::runProcess(TESSIVA_GAME_EXE,
                                           {"--headless", "--script", script.string(), "--documents",
                                            state.documents.path().string(), "--date", "2026-06-15"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // Either nothing of the reset happened or all of it: chapters, flags and the rating state.
    void expectAllOrNothing(const std::string& when) {
        const fs::path& docs = state.documents.path();
        int fresh = 0, untouched = 0;
        for (const auto& [name, record] : kChapters) {
            auto text = files::readFile(docs / userdata::fileName(name));
            ASSERT_TRUE(text) << name << " " << when;
            const json stored = json::parse(*text, nullptr, false);
            if (stored == userdata::freshFile()) ++fresh;
            if (stored == record) ++untouched;
        }
        const bool reset = fresh == 5;
        ASSERT_TRUE(reset || untouched == 5)
            << when << ": " << fresh << " chapters fresh, " << untouched << " as they were";
        auto text = files::readFile(docs / "settings.json");
        ASSERT_TRUE(text) << when;
        auto stored = settings::parse(*text);
        ASSERT_TRUE(stored) << when << ": " << *text;
        for (const auto& [key, value] : kResetFlags) {
            const json expected = reset ? value : kPlayed.value(key, json());
            EXPECT_EQ(stored->value(key, json()), expected)
                << key << " after " << when << (reset ? " (chapters reset)" : " (chapters kept)");
        }
        for (const char* key : kKept) EXPECT_EQ((*stored)[key], kPlayed[key]) << key << " after " << when;
        EXPECT_EQ((*stored)["installStamp"] == kStamp, !reset) << when;
        auto rating = OmbriRating::parse(files::readFile(docs / OmbriRating::kFile).value_or(""));
        ASSERT_TRUE(rating) << when;
        EXPECT_EQ(rating->hasRated, !reset) << when;
        EXPECT_EQ(rating->currentCheckCount, kRated.currentCheckCount) << when;
        EXPECT_FALSE(fs::exists(docs / userdata::kResetMarker)) << when;
        ++(reset ? resets : keeps);
    }

    ShellState state;
    testsupport::TempFolder scratch{"reset-kill"};
    const fs::path script = scratch.file("launch.txt");
    int resets = 0, keeps = 0;
};

TEST_F(KilledInReset, EveryChapterIsAsItWasOrFreshAndTheSettingsAgree) {
    std::ofstream(script) << "wait 1500\nexpect-setting initialized true\n";
    int kills = 0;
    // At each write of a reset in turn: the child dies as the write lands.
    for (int write = 1;; ++write) {
        writePlayedState(state.documents.path());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) resetInChild(write);
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        relaunch();
        if (HasFatalFailure()) return;
        expectAllOrNothing(killed ? "a kill at write " + std::to_string(write) : "a whole reset");
        if (HasFailure() || !killed) break;
        ++kills;
    }
    ASSERT_GT(kills, 3);
    // And at random moments, in the writes and between them.
    std::mt19937 random(20270104);
    testsupport::KillWindow window(3000, 60000);  // microseconds
    for (int round = 0; kills < 300 && round < 3000 && !HasFailure(); ++round) {
        writePlayedState(state.documents.path());
        const bool killed = window.killDuring([] { resetInChild(0); }, random);
        relaunch();
        if (HasFatalFailure()) return;
        expectAllOrNothing("a kill in round " + std::to_string(round));
        if (killed) ++kills;
    }
    EXPECT_GE(kills, 300);
    EXPECT_GT(resets, 0);
    EXPECT_GT(keeps, 0);
    RecordProperty("kills", kills);
    RecordProperty("resets", resets);
    RecordProperty("keeps", keeps);
}

}  // namespace
