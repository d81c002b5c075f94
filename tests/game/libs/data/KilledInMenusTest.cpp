// A player who keeps stepping the volumes, answering the rating prompt, posting scores and
// achievements, registering for notifications and resetting the game while it is killed at random
// moments: after every kill each file is whole (the old text or the new), no count or best score
// goes back, and the game itself launches on what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "engine/files/DocumentsLock.hpp"
#include "engine/system/Log.hpp"
#include "game/classes/menu/MenuSection.hpp"
#include "game/libs/OmbriRating.hpp"
#include "game/libs/data/reset_game.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "services/local_game_services.hpp"
#include "services/local_push.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/RandomKill.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 40;       // a child that is not killed stops after these
constexpr int kResetEvery = 3;    // rounds between game resets
constexpr int kLaunchEvery = 60;  // kills between launches of the game on the files

const game_services::Options kServices{
    .boards = {{"board-1", "One"}, {"board-2", "Two"}, {"board-3", "Three"}},
    .achievementList = {{"first", "First"}, {"second", "Second"}, {"third", "Third"}, {"fourth", "Fourth"}}};

// One launch of the menus' writes, as a child process: what each control of the settings
// section, the rating prompt and the services write, over and over. Launches start at different
// rounds, so that the game's reset comes early in some and a kill soon finds it.
[[noreturn]] void useMenusUntilKilled(int firstRound) {
    logging::setPrinting(false);
    settings::unload();
    userdata::unload();
    files::removeLeftoverTemporaries(files::directory(files::Directory::Documents));
    settings::load();
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid)
        userdata::initPath(globals::pathName(pathid));
    auto rating = OmbriRating::create({.askFrequency = 3, .alert = OmbriRating::AlertCallback([] {})});
    globals::RATING = rating;
    userdata::finishInterruptedReset();  // as start-up does, once the rating prompt is there
    game_services::LocalGameServices services;
    services.init(kServices, {});
    push::LocalPush pushClient;
    pushClient.init({.serviceID = std::string(36, 'p'), .senderID = std::string(12, '1')});
    for (int round = firstRound; round < firstRound + kRounds; ++round) {
        for (const char* which : {"music", "effects"}) {
            const int level = (game::MenuSection::storedVolume(which) + 1) % 3;
            settings::set(std::string(which) + "Volume", level);
        }
        rating->askToRate();
        if (round % 4 == 0) rating->neverRate();
        services.submitScore(kServices.boards[round % 3].id, round);
        services.unlockAchievement(kServices.achievementList[round % 4].id, {});
        pushClient.registerForNotifications();
        const int level = userdata::getTargetLevel("embrace");
        userdata::completeLevel("embrace", level, level == globals::levelCount(3));
        if (round % kResetEvery == 0) userdata::resetGame();
    }
    ::_exit(0);
}

// What the counted files hold; none of it may go back from one kill to the next, and a file once
// written is never gone.
struct Counts {
    bool rateStored = false;
    int pushStarts = 0, pushRegistrations = 0;
    std::map<std::string, int> boards;
    std::set<std::string> achievements;
};

class KilledInMenus : public testing::Test {
  protected:
    // Every file whole and sound; what it counts.
    Counts check() {
        Counts counts;
        for (const auto& entry : fs::directory_iterator(state.documents.path())) {
            const std::string name = entry.path().filename().string();
            if (files::isLeftoverTemporary(name) || entry.is_directory()) continue;
            auto text = files::readFile(entry.path());
            EXPECT_TRUE(text.has_value()) << name;
            if (!text) continue;
            std::string problem;
            if (name == "settings.json") {
                auto stored = settings::parse(*text, &problem);
                EXPECT_TRUE(stored.has_value()) << name << ": " << problem << "\n" << *text;
                for (const char* key : {"musicVolume", "effectsVolume"}) {
                    if (stored && stored->contains(key)) {
                        EXPECT_TRUE((*stored)[key].is_number_integer()) << key;
                    }
                }
            } else if (name == OmbriRating::kFile) {
                auto stored = OmbriRating::parse(*text);
                EXPECT_TRUE(stored.has_value()) << name << ": " << *text;
                counts.rateStored = stored.has_value();
            } else if (name == game_services::kLocalStoreFile) {
                auto stored = game_services::parseLocalStore(*text, &problem);
                EXPECT_TRUE(stored.has_value()) << name << ": " << problem << "\n" << *text;
                if (stored) counts.boards = stored->boards, counts.achievements = stored->achievements;
            } else if (name == push::kRecordFile) {
                auto stored = push::parsePushRecord(*text, &problem);
                EXPECT_TRUE(stored.has_value()) << name << ": " << problem << "\n" << *text;
                if (stored)
                    counts.pushStarts = stored->initializations,
                    counts.pushRegistrations = stored->registrations;
            } else if (name.starts_with("path-") && name.ends_with("-user.json")) {
                const std::string chapter = name.substr(5, name.size() - 5 - 10);
                auto parsed =
                    userdata::parseProgress(*text, globals::levelCount(globals::getPathIDByName(chapter)));
                EXPECT_TRUE(parsed.problems.empty()) << name << ": " << *text;
            } else if (name == userdata::kResetMarker) {  // a reset cut short; the next launch ends it
                EXPECT_FALSE(nlohmann::json::parse(*text, nullptr, false).is_discarded()) << name;
            } else if (name == "analytics-archive.json") {  // written by the game's launches
                EXPECT_FALSE(nlohmann::json::parse(*text, nullptr, false).is_discarded()) << name;
            } else if (name == files::DocumentsLock::kFileName) {  // held by each run, never written
                EXPECT_EQ(*text, "") << name;
            } else {
                ADD_FAILURE() << "unexpected " << name;  // a broken file moved aside, or a stray
            }
        }
        return counts;
    }
    static void expectNoLoss(const Counts& before, const Counts& after, int round) {
        EXPECT_TRUE(after.rateStored || !before.rateStored)
            << OmbriRating::kFile << " vanished in round " << round;
        EXPECT_GE(after.pushStarts, before.pushStarts) << "round " << round;
        EXPECT_GE(after.pushRegistrations, before.pushRegistrations) << "round " << round;
        for (const auto& [board, best] : before.boards) {
            auto now = after.boards.find(board);
            EXPECT_TRUE(now != after.boards.end() && now->second >= best) << board << " in round " << round;
        }
        for (const auto& id : before.achievements)
            EXPECT_TRUE(after.achievements.count(id)) << id << " in round " << round;
    }
    // The game itself, headless, on the files as the kills left them.
    void launchTheGame() {
        std::ofstream(scratch.file("script.txt")) << "wait 2500\nexpect-setting initialized true\n";
        auto run = testsupport::runProcess(
            TESSIVA_GAME_EXE, {"--headless", "--script", scratch.file("script.txt").string(), "--documents",
                               state.documents.path().string(), "--date", "2026-06-15"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ++launches;
    }

    ShellState state;
    testsupport::TempFolder scratch{"menus"};
    int launches = 0;
};

TEST_F(KilledInMenus, EveryFileStaysWholeAndTheGameLaunchesOnIt) {
    std::mt19937 random(20261223);
    testsupport::KillWindow window(4000, 100000);  // microseconds
    int kills = 0, finished = 0;
    Counts before;
    std::uniform_int_distribution<int> firstRound(1, kResetEvery);
    for (int round = 0; kills < 300 && round < 3000; ++round) {
        const int first = firstRound(random);
        const bool killed = window.killDuring([&] { useMenusUntilKilled(first); }, random);
        if (HasFailure()) return;
        ++(killed ? kills : finished);
        Counts after = check();
        expectNoLoss(before, after, round);
        if (HasFailure()) return;
        before = after;
        if (kills > 0 && kills % kLaunchEvery == 0 && killed) {
            launchTheGame();
            before = check();
            if (HasFailure()) return;
        }
    }
    EXPECT_GE(kills, 300);
    launchTheGame();
    check();
    RecordProperty("kills", kills);
    RecordProperty("finished", finished);
    RecordProperty("launches", launches);
}

}  // namespace
