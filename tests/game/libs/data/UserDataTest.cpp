#include "game/libs/data/userdata.hpp"

#include <gtest/gtest.h>

#include "game/libs/collaborators.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "game/libs/data/reset_game.hpp"
#include "game/libs/data/settings.hpp"
#include "tests/support/LevelFiles.hpp"
#include "tests/support/ShellState.hpp"

namespace {

using nlohmann::json;

class UserData : public testing::Test {
  protected:
    // The resources sit inside the test's own documents folder. The translations are copied last
    // because copy_file does not create the folder it copies into.
    void SetUp() override {
        resources = state.documents.path() / "res";
        files::setDirectory(files::Directory::Resource, resources);
        levelfiles::writeChapters(resources);
        std::filesystem::copy_file(std::filesystem::path(TESSIVA_RESOURCES_DIR) / "translations.json",
                                   resources / "translations.json");
    }
    // The resource directory is set for the whole process, so it must be put back or later tests
    // would look in this test's folder.
    void TearDown() override { files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR); }

    // Levels 1 to `completed` solved, the next one unlocked at `progress`.
    static void playThrough(const std::string& name, int completed, int progress) {
        // Entries run from 1 to completed + 1, so (3, 40) writes levels 1 to 3 at 100 and level 4
        // at 40. A progress of 100 makes the last entry solved too, with no entry after it.
        json levels = json::array();
        for (int id = 1; id <= completed; ++id) levels.push_back({{"id", id}, {"progress", 100}});
        levels.push_back({{"id", completed + 1}, {"progress", progress}});
        userdata::writeFile(name, {{"levels", levels}});
    }

    ShellState state;
    std::filesystem::path resources;
};

TEST_F(UserData, FreshFile) {
    ASSERT_TRUE(userdata::initPath("embrace"));
    // Read as a raw table, so the check does not depend on the userdata readers that follow.
    EXPECT_EQ(loadsavetable::loadTable("path-embrace-user.json"),
              (json{{"levels", {{{"id", 1}, {"progress", 0}}}}}));
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 1);
    EXPECT_EQ(userdata::getTargetLevel("embrace"), 1);
    EXPECT_TRUE(userdata::isLatestLevel("embrace", 1));
    EXPECT_FALSE(userdata::isPathCompleted("embrace"));
}

TEST_F(UserData, InitPathNeverOverwrites) {
    // Five solved levels and a sixth under way: initPath has to succeed and still leave level 6 as
    // the current one.
    playThrough("enlighten", 5, 20);
    EXPECT_TRUE(userdata::initPath("enlighten"));
    EXPECT_EQ(userdata::getCurrentLevelID("enlighten"), 6);
    // A malformed file is replaced by a fresh one; entries without progress or hints are kept.
    const std::pair<const char*, bool> files[] = {
        {R"({"levels": [{"progress": 10}]})", true},
        {R"({"levels": [{"id": 1, "progress": "10"}]})", true},
        {R"({"levels": [{"id": 1, "progress": 10, "hints": null}]})", true},
        {R"({"levels": {}})", true},
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2}]})", false},
    };
    // None of these texts equals a fresh file, so equality after initPath shows that the file was
    // replaced. The last one has to survive although its second entry has no progress.
    for (auto [text, replaced] : files) {
        levelfiles::write(state.documents.file("path-enlighten-user.json"), text);
        EXPECT_TRUE(userdata::initPath("enlighten"));
        EXPECT_EQ(userdata::loadPathFile("enlighten") == userdata::freshFile(), replaced) << text;
    }
}

TEST_F(UserData, EntryWithoutProgressCountsAsZero) {
    // Written as raw text because playThrough gives each entry a progress.
    levelfiles::write(state.documents.file("path-embrace-user.json"),
                      R"({"levels": [{"id": 1, "progress": 100}, {"id": 2}]})");
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 2);
    EXPECT_EQ(userdata::getTargetLevel("embrace"), 2);
    EXPECT_EQ(userdata::getLevelProgress("embrace", 1), 100);
    EXPECT_EQ(userdata::getLevelProgress("embrace", 2), 0);
    EXPECT_EQ(userdata::getLevelHintCount("embrace", 2), 0);
    // The first progress stored for such an entry adds the field and leaves its neighbour at 100.
    EXPECT_TRUE(userdata::setLevelProgress("embrace", 2, 30));
    EXPECT_EQ(userdata::getLevelProgress("embrace", 2), 30);
    EXPECT_EQ(userdata::getLevelProgress("embrace", 1), 100);
}

TEST_F(UserData, ProgressAfterThreeLevels) {
    playThrough("embrace", 3, 40);
    EXPECT_EQ(userdata::getTargetLevel("embrace"), 4);
    EXPECT_TRUE(userdata::isLatestLevel("embrace", 4));
    EXPECT_FALSE(userdata::isLatestLevel("embrace", 3));
    // Levels 9 and 0 have no entry and read as 0 instead of failing.
    const std::pair<int, int> progress[] = {{1, 100}, {3, 100}, {4, 40}, {9, 0}, {0, 0}};
    for (auto [level, expected] : progress)
        EXPECT_EQ(userdata::getLevelProgress("embrace", level), expected) << level;
    EXPECT_TRUE(userdata::isLevelCompleted("embrace", 3));
    EXPECT_FALSE(userdata::isLevelCompleted("embrace", 4));
}

TEST_F(UserData, ProgressOnlyImproves) {
    playThrough("embrace", 3, 40);
    struct Step {
        int level, value, stored;
    };
    // The steps build on one another in the same file: 30 and 40 leave the stored 40, 41 raises
    // it, 100 completes the level and a later 0 changes nothing. Level 9 has no entry, so its 50
    // is not kept.
    const Step steps[] = {{4, 30, 40}, {4, 40, 40}, {4, 41, 41}, {4, 100, 100}, {4, 0, 100}, {9, 50, 0}};
    for (const auto& s : steps) {
        userdata::setLevelProgress("embrace", s.level, s.value);
        EXPECT_EQ(userdata::getLevelProgress("embrace", s.level), s.stored) << s.level << " <- " << s.value;
    }
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 4);  // a level without an entry stays locked
}

TEST_F(UserData, WholeChapterCompleted) {
    // All 30 entries stand at 100. The target stays on 30, the chapter's last level, instead of
    // moving to a level 31.
    playThrough("endurance", 29, 100);
    EXPECT_EQ(userdata::getTargetLevel("endurance"), 30);
    EXPECT_TRUE(userdata::isPathCompleted("endurance"));
    // The target moves to 30 although that level has no entry yet, but the chapter counts as
    // completed only once level 30 is solved as well.
    playThrough("endurance", 28, 100);  // 29 levels solved, 30 locked
    EXPECT_EQ(userdata::getTargetLevel("endurance"), 30);
    EXPECT_FALSE(userdata::isPathCompleted("endurance"));
    playThrough("holiday", 29, 100);  // 30 of the holiday chapter's 50
    EXPECT_EQ(userdata::getTargetLevel("holiday"), 31);
}

TEST_F(UserData, UnlockingLevels) {
    userdata::initPath("enrapture");
    // Adds the next level at progress 0, even though level 1 has not been solved here.
    userdata::incrementLevel("enrapture");
    EXPECT_EQ(userdata::getCurrentLevelID("enrapture"), 2);
    EXPECT_EQ(userdata::getLevelProgress("enrapture", 2), 0);
    // Opens the chapter up to its last level, which is left at 0, so the chapter is unlocked but
    // not completed.
    userdata::unlockPath("enrapture");
    EXPECT_EQ(userdata::getCurrentLevelID("enrapture"), 30);
    EXPECT_EQ(userdata::getLevelProgress("enrapture", 30), 0);
    EXPECT_FALSE(userdata::isPathCompleted("enrapture"));

    // With this switch set on the simulator, the same unlockPath call leaves the chapter
    // completed.
    ShellState::setSimulator(true);
    globals::setSwitch("ENABLE_ALL_LEVELS");
    userdata::resetFile("embrace");
    userdata::setLevelProgress("embrace", 1, 100);
    userdata::unlockPath("embrace");
    EXPECT_TRUE(userdata::isPathCompleted("embrace"));
    EXPECT_EQ(userdata::getTargetLevel("embrace"), 30);
}

TEST_F(UserData, Hints) {
    playThrough("enlighten", 1, 10);
    userdata::incrementLevelHintCount("enlighten", 2);
    // Index 1 is level 2. The entry had no hints field, so the first increment creates it at 1.
    EXPECT_EQ(userdata::loadPathFile("enlighten").value()["levels"][1]["hints"], 1);
    userdata::incrementLevelHintCount("enlighten", 2);
    EXPECT_EQ(userdata::getLevelHintCount("enlighten", 2), 2);
    EXPECT_EQ(userdata::getLevelHintCount("enlighten", 1), 0);
    // Level 3 has no entry: the call reports failure, and the count still reads 0.
    EXPECT_FALSE(userdata::incrementLevelHintCount("enlighten", 3));
    EXPECT_EQ(userdata::getLevelHintCount("enlighten", 3), 0);
    // The count can also be read from a table that is already loaded, passed as the last argument.
    json loaded = *userdata::loadPathFile("enlighten");
    EXPECT_EQ(userdata::getLevelHintCount("enlighten", 2, &loaded), 2);
}

TEST_F(UserData, MissingFileReadsAsFresh) {
    EXPECT_FALSE(userdata::loadPathFile("embrace").has_value());
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 1);
    EXPECT_EQ(userdata::getLevelProgress("embrace", 1), 0);
    // Storing progress works without a call to initPath first; the file is made on the way.
    EXPECT_TRUE(userdata::setLevelProgress("embrace", 1, 60));
    EXPECT_EQ(userdata::getLevelProgress("embrace", 1), 60);
}

TEST_F(UserData, ChapterNamesNeverEscapeTheDocuments) {
    // Separators, a dot, an empty name and a capital letter are each refused, on writing as well
    // as on reading.
    for (const char* name : {"../settings", "a/b", "", "Embrace", "x.json"}) {
        EXPECT_FALSE(userdata::writeFile(name, userdata::freshFile())) << name;
        EXPECT_FALSE(userdata::loadPathFile(name).has_value()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(state.documents.path().parent_path() / "path-..-user.json"));
}

// An alert that records what it was asked and keeps the listener for the test to answer.
struct AlertRecorder {
    std::string title, message;
    std::vector<std::string> buttons;
    collaborators::AlertListener listener;
    int shown = 0;
    // The slot keeps a pointer to this recorder, so the recorder must stay where it is for as long
    // as an alert can be shown.
    void install() {
        collaborators::slots().showAlert = [this](const std::string& t, const std::string& m,
                                                  const std::vector<std::string>& b,
                                                  collaborators::AlertListener l) {
            title = t, message = m, buttons = b, listener = std::move(l);
            ++shown;
        };
    }
};

struct RatingRecorder : globals::RatingPrompt {
    int resets = 0;
    void askToRate() override {}
    void reset() override { ++resets; }
};

TEST_F(UserData, ResetDialogAnswers) {
    // The answer is the button's position counted from 1: 1 is "Nein", 2 is "Ja".
    for (int answer : {1, 2}) {
        ShellState fresh;
        files::setDirectory(files::Directory::Resource, resources);
        AlertRecorder alert;
        alert.install();
        auto rating = std::make_shared<RatingRecorder>();
        globals::RATING = rating;
        globals::ONBOARDED = true;
        int musicResets = 0;
        collaborators::slots().musicReset = [&] { ++musicResets; };
        // The device prefers Austrian German while the stored language is plain "de", so detection
        // after a reset has to arrive at "de" again.
        ShellState::setLanguagePreference("de-AT");
        settings::set("language", "de");
        settings::set("introShown", true);
        settings::set("musicVolume", 0);
        settings::set("effectsVolume", 2);
        settings::set("lastPathUsed", 4);
        settings::set("embraceCompleted", true);
        playThrough("embrace", 12, 50);

        userdata::reset();
        // Stops the test if no dialog appeared, since the listener called below is only set by
        // one.
        ASSERT_EQ(alert.shown, 1);
        EXPECT_EQ(alert.title, "Spiel zurücksetzen");
        EXPECT_EQ(alert.message, "Möchtest du das Spiel wirklich zurücksetzen?");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Nein", "Ja"}));
        // The reset hangs on this answer: after "Nein" the settings and progress checked below are
        // as they were before.
        alert.listener(answer);

        bool yes = answer == 2;
        EXPECT_EQ(settings::isTrue("introShown"), !yes) << answer;
        EXPECT_EQ(settings::getNumber("lastPathUsed"), yes ? 1 : 4);
        EXPECT_EQ(settings::isTrue("gameReset"), yes);
        EXPECT_EQ(settings::isTrue("embraceCompleted"), !yes);
        // Twelve levels were solved, so level 13 is current unless the reset put the chapter back
        // to level 1.
        EXPECT_EQ(userdata::getCurrentLevelID("embrace"), yes ? 1 : 13);
        EXPECT_EQ(globals::ONBOARDED, !yes);
        EXPECT_EQ(rating->resets, yes ? 1 : 0);
        EXPECT_EQ(musicResets, yes ? 1 : 0);
        // Volumes are never touched; the language is detected again at once.
        EXPECT_EQ(settings::getNumber("musicVolume"), 0);
        EXPECT_EQ(settings::getNumber("effectsVolume"), 2);
        EXPECT_EQ(settings::getString("language"), "de");
    }
}

TEST_F(UserData, ResetWritesEveryFlagAndFreshProgress) {
    for (int pathid = 1; pathid <= 5; ++pathid) playThrough(globals::PATH_NAMES[pathid - 1], 3, 70);
    // Called directly, so no dialog has to be answered.
    userdata::resetGame();
    const char* falseKeys[] = {"onboarded",
                               "onboarded_nav",
                               "hintInstructionsShown",
                               "introShown",
                               "rated",
                               "holidayInitiated",
                               "holidayCompleted",
                               "enlightenCompleted",
                               "embraceCompleted",
                               "enraptureCompleted",
                               "enduranceCompleted",
                               "master3Completed",
                               "master4Completed",
                               "master5Completed",
                               "master6Completed",
                               "master7Completed"};
    // Comparing with a stored false is stricter than isTrue: a key that is missing from the
    // settings fails here.
    for (const char* key : falseKeys) EXPECT_EQ(settings::get(key), json(false)) << key;
    EXPECT_EQ(settings::get("gameReset"), json(true));
    EXPECT_EQ(settings::get("ratePrompts"), json(0));
    EXPECT_EQ(settings::get("lastPathUsed"), json(1));
    EXPECT_EQ(settings::get("language"), json("en"));
    EXPECT_FALSE(settings::getString("installStamp").empty());
    for (const char* name : globals::PATH_NAMES)
        EXPECT_EQ(userdata::loadPathFile(name), userdata::freshFile()) << name;
}

}  // namespace
