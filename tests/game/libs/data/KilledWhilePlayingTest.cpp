// A player who keeps solving levels while the game is killed at random moments: after every
// kill each player file is whole, progress never goes back, and no solved level leaves the next
// one locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine/system/Log.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "tests/support/RandomKill.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kChapters[] = {"embrace", "enrapture"};
constexpr int kLevels = 30;

// One launch of the game's progress path, as a child process: start-up's clean-up and loads,
// then levels played and solved in order, the way a level records them.
[[noreturn]] void playUntilKilled() {
    logging::setPrinting(false);
    settings::unload();
    userdata::unload();
    files::removeLeftoverTemporaries(files::directory(files::Directory::Documents));
    settings::load();
    for (const char* name : kChapters) userdata::initPath(name);
    for (const char* name : kChapters) {
        while (!userdata::isPathCompleted(name)) {
            const int level = userdata::getTargetLevel(name);
            userdata::incrementLevelHintCount(name, level);
            userdata::setLevelProgress(name, level, 50);
            userdata::completeLevel(name, level, level == kLevels);
            settings::set("lastLevelSolved", level);
        }
    }
    ::_exit(0);
}

class KilledWhilePlaying : public testing::Test {
  protected:
    // Every file is whole and sound; returns each chapter's progress per level.
    std::map<std::string, std::vector<int>> check() {
        std::map<std::string, std::vector<int>> progress;
        for (const auto& entry : fs::directory_iterator(state.documents.path())) {
            const std::string name = entry.path().filename().string();
            if (files::isLeftoverTemporary(name)) continue;  // a killed write; the next start removes it
            auto text = files::readFile(entry.path());
            EXPECT_TRUE(text.has_value()) << name;
            if (!text) continue;
            if (name == "settings.json") {
                EXPECT_TRUE(settings::parse(*text).has_value()) << name << ": " << *text;
                continue;
            }
            const bool progressFile = name.starts_with("path-") && name.ends_with("-user.json");
            EXPECT_TRUE(progressFile) << "unexpected " << name;
            if (!progressFile) continue;
            userdata::Parsed parsed = userdata::parseProgress(*text, kLevels);
            EXPECT_TRUE(parsed.problems.empty()) << name << ": " << *text;
            std::string chapter = name.substr(5, name.size() - 5 - 10);
            for (const auto& level : parsed.record["levels"])
                progress[chapter].push_back(level.value("progress", 0));
        }
        return progress;
    }
    static bool allSolved(const std::map<std::string, std::vector<int>>& progress) {
        for (const char* name : kChapters) {
            auto found = progress.find(name);
            if (found == progress.end() || found->second.size() != kLevels) return false;
            if (std::count(found->second.begin(), found->second.end(), 100) != kLevels) return false;
        }
        return true;
    }
    // No level's best progress went down and no open level closed.
    static void expectNoLoss(const std::map<std::string, std::vector<int>>& before,
                             const std::map<std::string, std::vector<int>>& after, int round) {
        for (const auto& [chapter, levels] : before) {
            auto now = after.find(chapter);
            ASSERT_NE(now, after.end()) << chapter << " vanished in round " << round;
            ASSERT_GE(now->second.size(), levels.size()) << chapter << " lost open levels in round " << round;
            for (size_t i = 0; i < levels.size(); ++i)
                ASSERT_GE(now->second[i], levels[i])
                    << chapter << " level " << i + 1 << " in round " << round;
        }
    }

    ShellState state;
};

TEST_F(KilledWhilePlaying, NoFileIsEverHalfWrittenAndNoProgressLost) {
    std::mt19937 random(20261201);
    testsupport::KillWindow window(4000, 30000);  // microseconds
    int kills = 0, finished = 0, resets = 0;
    std::map<std::string, std::vector<int>> before;
    for (int round = 0; kills < 300 && round < 3000; ++round) {
        const bool killed = window.killDuring(playUntilKilled, random);
        if (HasFailure()) return;
        ++(killed ? kills : finished);
        auto after = check();
        expectNoLoss(before, after, round);
        if (HasFatalFailure()) return;
        before = after;
        if (allSolved(after)) {
            // Everything solved: start again from nothing so that later kills land in play too.
            fs::remove_all(state.documents.path());
            fs::create_directories(state.documents.path());
            before.clear();
            ++resets;
        }
    }
    EXPECT_GE(kills, 300);
    // A last launch that is left to finish removes what the killed writes left and solves the rest.
    pid_t child = ::fork();
    if (child == 0) playUntilKilled();
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(allSolved(check()));
    for (const auto& entry : fs::directory_iterator(state.documents.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(files::isLeftoverTemporary(name) || name.find(".broken-") != std::string::npos) << name;
    }
    RecordProperty("kills", kills);
    RecordProperty("finished", finished);
    RecordProperty("resets", resets);
}

}  // namespace
