// The game's part of the engine's reset: after a level has been played with every module in use,
// engine::resetWorld() leaves each of them as at launch.
#include "game/reset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/display/Display.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Resets.hpp"
#include "engine/system/System.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/device.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/startup.hpp"
#include "game/wiring.hpp"
#include "services/analytics.hpp"
#include "tests/support/LevelWorld.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void writeJson(const fs::path& path, const json& value) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << value.dump();
}

struct RatingStub : globals::RatingPrompt {
    void askToRate() override {}
    void reset() override {}
};

// Gives the level world what the other modules read: the shipped chapter list and soundtrack, a
// translation table and build settings of the test's own.
void furnish(const testing_levels::LevelWorld& world) {
    const fs::path built = TESSIVA_RESOURCES_DIR;
    fs::copy_file(built / "data" / "paths.json", world.resources() / "data" / "paths.json");
    fs::create_directory_symlink(built / "audio", world.resources() / "audio");
    writeJson(world.resources() / "translations.json", {{"Never", {{"fr", "Jamais"}}}});
    writeJson(world.resources() / "build-settings.json", {{"APP_ID", "111111111"}});
}

// Fills every module the way a run does: wiring, slots, language, music with a cue listener.
void useEveryModule(int& cues) {
    startup::wire();
    game::wiring().slots.startSnow = [] {};
    game::wiring().levelInstructions = [](const display::GroupPtr&, game::Level&, game::LevelMenu*) {
        return std::shared_ptr<game::Instructions>();
    };
    game::wiring().hintInstructions = game::wiring().levelInstructions;
    globals::RATING = std::make_shared<RatingStub>();
    globals::BACKGROUND = display::newRect(display::backgroundLayer(), 160, 240, 480, 720);
    globals::logo = display::newImage(display::sceneLayer(), "assets/img/logo.png", 10, 10);
    globals::logo3 = display::newImage(display::sceneLayer(), "assets/img/logo.png", 10, 10);
    globals::setLanguage("fr");
    globals::setLanguageCache();
    music::init();
    music::subscribeAccentAnimation(music::makeCueListener([&cues] { ++cues; }));
}

void expectEveryModuleAsAtLaunchAfter(void (*play)(testing_levels::LevelWorld&)) {
    testing_levels::LevelWorld world;
    furnish(world);
    int cues = 0;
    useEveryModule(cues);
    int marks = 0;
    clearmarks::subscribe([&marks] { ++marks; });
    play(world);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(music::isPlaying());
    ASSERT_EQ(globals::translate("Never"), "Jamais");
    ASSERT_EQ(globals::APP_ID(), "111111111");
    ASSERT_TRUE(analytics::isActive());
    ASSERT_FALSE(analytics::unsentEvents().empty());
    const auto iPhoneFonts = fonts::families().raleway;

    // Behind the modules' backs: new files, and the machine turned into an Android phone. A module
    // that forgot what it read sees the new ones.
    writeJson(world.documents().file("settings.json"), {{"language", "de"}, {"probe", 1}});
    writeJson(world.resources() / "translations.json", {{"Never", {{"de", "Niemals"}}}});
    writeJson(world.resources() / "build-settings.json", {{"APP_ID", "222222222"}});
    sys::Facts facts = sys::facts();
    facts.model = "Nexus 5";
    sys::setFacts(facts);
    ASSERT_FALSE(settings::get("probe").has_value());
    ASSERT_TRUE(device::get().isiOS);

    // Only what the listeners hear after the reset counts.
    cues = 0;
    marks = 0;
    engine::resetWorld();

    // The wiring: every slot, service and factory empty.
    const auto& wiring = game::wiring();
    const auto& slots = wiring.slots;
    EXPECT_FALSE(slots.musicInit || slots.musicFadeIn || slots.musicQuiet || slots.musicReset ||
                 slots.leaderboardsInit || slots.startSnow || slots.pushInit || slots.makeRatingPrompt ||
                 slots.showAlert);
    EXPECT_FALSE(wiring.services.postScore || wiring.services.postPathAchievement ||
                 wiring.services.postGridAchievement);
    EXPECT_FALSE(wiring.menu || wiring.levelInstructions || wiring.hintInstructions);

    // The run-time slots of globals.
    EXPECT_FALSE(globals::ONBOARDED);
    EXPECT_EQ(globals::BACKGROUND, nullptr);
    EXPECT_EQ(globals::RATING, nullptr);
    EXPECT_EQ(globals::logo, nullptr);
    EXPECT_EQ(globals::logo3, nullptr);

    // Settings, the language cache, translations, build settings, fonts and the device are read
    // again.
    EXPECT_EQ(settings::get("probe"), json(1));
    EXPECT_EQ(globals::getLanguageCache(), "de");
    EXPECT_EQ(globals::translate("Never"), "Niemals");
    EXPECT_EQ(globals::APP_ID(), "222222222");
    EXPECT_TRUE(device::get().isAndroid);
    EXPECT_NE(fonts::families().raleway, iPhoneFonts);
    EXPECT_EQ(fonts::families().raleway, fonts::build(true, "de").families.raleway);

    // The music engine: not set up, nothing chosen or playing, no cue timer and no listener.
    EXPECT_FALSE(music::isInitialized());
    EXPECT_FALSE(music::isPlaying());
    EXPECT_EQ(music::getCurrentPathSet(), nullptr);
    EXPECT_FALSE(music::isTimerRunning());
    music::dispatchAccentAnimation();
    EXPECT_EQ(cues, 0);

    // Clear marks: no listener of the played world hears the setting change.
    clearmarks::set(true);
    EXPECT_EQ(marks, 0);

    // Analytics: unconfigured, with nothing waiting in memory.
    EXPECT_FALSE(analytics::isActive());
    EXPECT_TRUE(analytics::unsentEvents().empty());

    // The scenes come back as start-up registers them: the level now plays without a menu.
    game::registerLevelScenes();
    world.open(3, 1);
    ASSERT_NE(world.level(), nullptr);
    EXPECT_EQ(world.scene()->getMenu(), nullptr);
    EXPECT_FALSE(world.scene()->canShowLevelInstructions());
}

// How much is played before the reset: one swap, or every level of the fixture chapter through to
// its completion, so the level, its menu, the services and the rating have all been in use.
void playOneSwap(testing_levels::LevelWorld& world) {
    world.open(3, 1);
    world.playNextSolutionSwap();
    ASSERT_EQ(world.level()->getBoard().getCurrentMoveID(), 8);
}

void playTheChapter(testing_levels::LevelWorld& world) {
    // A scene in between, as the game leaves a level before it opens the next.
    composer::registerScene("between", [] { return std::make_unique<composer::Scene>(); });
    for (int levelid = 1; levelid <= 3; ++levelid) {
        composer::gotoScene("between", {.effect = "", .time = 0});
        world.advance(runtime::kFrameMs);
        world.open(3, levelid);
        for (int swaps = 0; !world.level()->isCompleted() && swaps < 200; ++swaps)
            world.playNextSolutionSwap();
        ASSERT_TRUE(world.level()->isCompleted()) << levelid;
        // The check marks, the menu's completion and the services' answers.
        world.advance(3000);
    }
    const auto levels = world.progress("embrace")["levels"];
    ASSERT_GE(levels.size(), 3u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(levels[i]["progress"], 100) << i + 1;
}

struct Played {
    const char* what;
    void (*play)(testing_levels::LevelWorld&);
};
const Played kPlayed[] = {{"one swap", playOneSwap}, {"a chapter", playTheChapter}};

TEST(GameReset, EveryStatefulModuleRegistersItsReset) {
    const auto names = resets::names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "wiring");
    for (const char* module : {"wiring", "music", "globals", "snow", "settings", "userdata", "translations",
                               "build_settings", "fonts", "device", "analytics", "leaderboards",
                               "notifications", "game_services", "push", "clearmarks"})
        EXPECT_EQ(std::count(names.begin(), names.end(), module), 1) << module;
}

TEST(GameReset, AWorldResetLeavesEveryGameModuleAsAtLaunch) {
    for (const Played& played : kPlayed) {
        SCOPED_TRACE(played.what);
        expectEveryModuleAsAtLaunchAfter(played.play);
    }
}

TEST(GameReset, WhatTheCommandLineAskedOutlivesTheReset) {
    testing_levels::LevelWorld world;
    const fs::path events = world.documents().file("events.jsonl");
    ASSERT_TRUE(analytics::setEventsFile(events));
    ASSERT_TRUE(globals::setSwitch("GENERATE_EASY_LEVELS"));

    engine::resetWorld();

    EXPECT_TRUE(globals::switches().GENERATE_EASY_LEVELS);
    analytics::addDesignEvent("Probe", "reset");
    std::ifstream in(events);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(json::parse(line)["event_id"], "Probe");
    analytics::reset();
}

}  // namespace
