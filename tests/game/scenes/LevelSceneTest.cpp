// The level scene around the board: how it opens, passes through restart, asks for a rating,
// leaves the board to the tutorial and colours the background.
#include <gtest/gtest.h>

#include "engine/scene/Composer.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"

using namespace testing_levels;

// Only a levelid is passed, so the scene itself has to supply the path: both its path ID and the
// path name the level derives must be those of chapter 1.
TEST(LevelScenes, OpenedWithoutChapterUsesChapterOne) {
    LevelWorld world;
    composer::gotoScene("level", {.effect = "", .time = 0, .params = {{"levelid", 1}}});
    world.advance(100);
    ASSERT_NE(world.level(), nullptr);
    EXPECT_EQ(world.scene()->getPathID(), 1);
    EXPECT_EQ(world.level()->getPathName(), "holiday");
}

// The scene name is read before the clock moves, so nextLevel() has to switch to the restart scene
// at once; restart then gets 400 to bring up level 2 of the same path.
TEST(LevelScenes, NextLevelPassesThroughRestart) {
    LevelWorld world;
    world.open(3, 1);
    world.scene()->nextLevel();
    EXPECT_EQ(composer::getSceneName(), "restart");
    world.advance(400);
    EXPECT_EQ(composer::getSceneName(), "level");
    ASSERT_NE(world.scene(), nullptr);
    EXPECT_EQ(world.scene()->getLevelID(), 2);
    EXPECT_EQ(world.scene()->getPathID(), 3);
    ASSERT_NE(world.level(), nullptr);
    EXPECT_EQ(world.level()->getBoard().getHueCount(), 4);
}

TEST(LevelScenes, AMissingOrBrokenLevelFileOpensNoBoard) {
    LevelWorld world;
    auto broken = loadFixture(3, 1);
    // One value in the fourth entry of "m" is spoilt and the rest of the fixture stays intact, so
    // that value alone has to stop the board. The altered copy must be added before the level is
    // opened.
    broken["m"][3]["r"][0]["b"][0] = 99;
    world.addLevel(broken);
    world.open(3, 1, false);
    world.advance(100);
    EXPECT_EQ(world.level(), nullptr);
    world.open(3, 17, false);
    world.advance(100);
    EXPECT_EQ(world.level(), nullptr);
}

namespace {

// Counts the requests instead of showing anything; reset() does nothing, so a reset cannot disturb
// the count.
struct CountingPrompt : globals::RatingPrompt {
    int asked = 0;
    void askToRate() override { ++asked; }
    void reset() override {}
};

}  // namespace

TEST(LevelScenes, RatingPromptAfterCompletionUnlessTheLevelIsLeft) {
    for (bool leave : {false, true}) {
        LevelWorld world;
        auto prompt = std::make_shared<CountingPrompt>();
        globals::RATING = prompt;
        settings::set("ratingEnabled", true);
        composer::registerScene("home", [] { return std::make_unique<composer::Scene>(); });
        world.open(1, 1);
        auto* level = world.level();
        while (!level->isCompleted()) world.playNextSolutionSwap();
        // Stops as soon as the menu hears of the completion, since the request is still pending
        // then and isRatePending() can be seen true.
        ASSERT_TRUE(world.advanceUntil([&] { return world.menu()->count("complete") == 1; }, 3000));
        EXPECT_TRUE(world.scene()->isRatePending());
        if (leave) {
            // Leaving at 500 and then waiting 1000 gives the request 1500 in all, while the pass
            // that stays sees it within 1000. A count of 0 therefore means leaving cancelled it,
            // not that the wait was too short.
            world.advance(500);
            world.scene()->gotoPaths();
        }
        world.advance(1000);
        EXPECT_EQ(prompt->asked, leave ? 0 : 1) << leave;
    }
}

TEST(LevelScenes, ChaptersBeyondTheSecondNeverAskForARating) {
    LevelWorld world;
    auto prompt = std::make_shared<CountingPrompt>();
    globals::RATING = prompt;
    settings::set("ratingEnabled", true);
    world.open(3, 1);
    while (!world.level()->isCompleted()) world.playNextSolutionSwap();
    // The menu's "complete" count is checked as well, so that zero requests cannot come from a
    // completion that never arrived.
    world.advance(3000);
    EXPECT_EQ(world.menu()->count("complete"), 1);
    EXPECT_EQ(prompt->asked, 0);
}

namespace {

// A first-play tutorial that only records what reaches it.
struct RecordingInstructions : game::Instructions {
    int incompletes = 0, destroyed = 0;
    void incomplete() override { ++incompletes; }
    void destroy() override { ++destroyed; }
};

}  // namespace

TEST(LevelScenes, BeforeOnboardingTheTutorialTakesTheBoard) {
    LevelWorld world;
    globals::ONBOARDED = false;
    // Held weakly so the test does not keep the tutorial alive: if it has not expired after
    // opening, the game's own objects own it.
    std::weak_ptr<RecordingInstructions> made;
    game::LevelScene::setLevelInstructionsFactory(
        [&](const display::GroupPtr& parent, game::Level&, game::LevelMenu*) {
            auto tutorial = std::make_shared<RecordingInstructions>();
            parent->insert(tutorial);
            made = tutorial;
            return tutorial;
        });
    world.open(3, 1, false);
    world.advance(3000);
    auto* level = world.level();
    ASSERT_FALSE(made.expired());
    auto* menu = world.menu();
    EXPECT_EQ(menu->count("show"), 1);
    EXPECT_EQ(menu->count("disableNav"), 1);
    // The board is built but left to the tutorial: not replayed, not revealed, not touchable.
    ASSERT_EQ(level->getBlockRegistration().size(), 9u);
    // A replayed start board would stand at the number of entries in "m", from which each solution
    // swap counts down; 1 shows that no replay has run.
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), 1);
    for (const auto& block : level->getBlockRegistration()) {
        EXPECT_FALSE(block->isEnabled());
        EXPECT_EQ(block->getBase()->alpha, 0);
    }
    EXPECT_NE(level->getSlices().footer()->alpha, 1);  // the slices wait for the tutorial
    // The scene must pass this to the tutorial in place of the menu, so one count rises and the
    // other stays 0.
    world.scene()->incomplete();
    EXPECT_EQ(made.lock()->incompletes, 1);
    EXPECT_EQ(menu->count("incomplete"), 0);
}

TEST(LevelScenes, TheRevealedBoardColoursTheBackground) {
    for (bool sleep : {false, true}) {
        LevelWorld world;
        settings::set("sleepMode", sleep);
        globals::BACKGROUND = display::newRect(display::backgroundLayer(), 160, 284, 480, 852);
        // Mid grey differs from both expected reds, 0 in sleep mode and 1 otherwise, so neither
        // pass can succeed with the background left untouched.
        globals::BACKGROUND->setFillColor(0.5, 0.5, 0.5);
        world.open(3, 1);
        EXPECT_EQ(globals::BACKGROUND->fillColor().r, sleep ? 0 : 1) << sleep;
    }
}
