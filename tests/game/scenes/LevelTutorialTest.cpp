// The first-play tutorial as a new player meets it: the game's own wiring, the shipped first
// levels, every step taken by the touches it asks for on the virtual clock, and the same walk
// through the real executable by script.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TutorialWorld.hpp"

using namespace testing_levels;
using game::instructions::Level;

namespace {

bool headerAndEyeReact(const game::level::Menu& menu) {
    for (const auto* c :
         {&menu.getControl(game::level::Menu::Kind::Undo), &menu.getControl(game::level::Menu::Kind::Pause),
          &menu.getControl(game::level::Menu::Kind::Restart),
          &menu.getControl(game::level::Menu::Kind::Reveal)})
        if (!c->hitArea->hasTouchListener()) return false;
    return true;
}

bool allBlocksEnabled(const game::Level& level) {
    for (const auto& block : level.getBlockRegistration())
        if (!block->isEnabled()) return false;
    return true;
}

}  // namespace

TEST(LevelTutorial, ANewPlayerTakesItAllByTheTapsItAsksForAndEndsOnboarded) {
    for (int pathid : {1, 2}) {
        SCOPED_TRACE("chapter " + std::to_string(pathid));
        TutorialWorld w;
        w.open(pathid, 1);
        ASSERT_NE(w.tutorial(), nullptr);
        EXPECT_FALSE(headerAndEyeReact(*w.menu()));
        // Up to the failing swap: the block that left row 1 locks black on row 3.
        ASSERT_TRUE(w.walkTo(Level::kFailure));
        auto* level = w.world.level();
        auto* failed = level->findBlockAtPosition(3, 2);
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->isInvalidated());
        EXPECT_TRUE(level->findBlockAtPosition(2, 2)->isLocked());
        EXPECT_EQ(w.storedSetting("onboarded"), false);
        // The undo takes the failing swap back and frees the board.
        ASSERT_TRUE(w.walkTo(Level::kEnding));
        EXPECT_FALSE(failed->isInvalidated());
        EXPECT_TRUE(w.world.settle());
        ASSERT_TRUE(w.walkToTheEnd());
        EXPECT_TRUE(globals::ONBOARDED);
        EXPECT_EQ(w.storedSetting("onboarded"), true);
        EXPECT_TRUE(headerAndEyeReact(*w.menu()));
        // What the tutorial taught is the level's own play: one swap done, the board goes on.
        EXPECT_EQ(level->getBoard().getCurrentMoveID(),
                  static_cast<int>(level->getData()->at("m").size()) - 1);
        for (const auto& block : level->getBlockRegistration())
            EXPECT_EQ(block->isEnabled(), !block->isLocked()) << block->getID();
        while (!level->isCompleted()) w.world.playNextSolutionSwap();
        EXPECT_TRUE(level->isCompleted());
    }
}

TEST(LevelTutorial, IKnowHowToPlayLeavesTheLevelPlayableAtOnce) {
    TutorialWorld w;
    w.open(2, 1);
    ASSERT_TRUE(w.waitForStep(Level::kAsk));
    ASSERT_TRUE(w.tapCallout("I know how to play"));
    ASSERT_TRUE(w.waitForStep(Level::kSkip));
    auto* level = w.world.level();
    // The start board is in place with its dots and the slices open before the last tap.
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), static_cast<int>(level->getData()->at("m").size()));
    EXPECT_EQ(level->getSlices().footer()->alpha, 1);
    EXPECT_FALSE(allBlocksEnabled(*level));
    ASSERT_TRUE(w.actOn(Level::kSkip));
    w.world.advance(600);
    EXPECT_EQ(w.tutorial(), nullptr);
    EXPECT_TRUE(globals::ONBOARDED);
    EXPECT_EQ(w.storedSetting("onboarded"), true);
    EXPECT_TRUE(allBlocksEnabled(*level));
    EXPECT_TRUE(headerAndEyeReact(*w.menu()));
    // The first tap of play lifts a block; the pause control opens the paused page.
    w.world.playNextSolutionSwap();
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), static_cast<int>(level->getData()->at("m").size()) - 1);
    w.world.tap(display::contentWidth() / 2, 31.25);
    EXPECT_EQ(w.menu()->getPageFlow().getMode(), "paused");
}

TEST(LevelTutorial, LeavingTheLevelMidwayStoresNothingAndLeavesNothingRunning) {
    for (Level::Step step : {Level::kAsk, Level::kStep5, Level::kStep7, Level::kStep10, Level::kFailure}) {
        SCOPED_TRACE("step " + std::to_string(step));
        TutorialWorld w;
        w.open(2, 1);
        ASSERT_TRUE(w.walkTo(step));
        if (step == Level::kAsk) {
            ASSERT_TRUE(w.tapCallout("Show me how to play"));  // left in the middle of a step change
        }
        std::weak_ptr<game::Instructions> shown = w.world.scene()->getLevelInstructions();
        composer::registerScene("home", [] { return std::make_unique<composer::Scene>(); });
        w.world.scene()->gotoPaths();
        w.world.advance(3000);
        EXPECT_EQ(composer::getSceneName(), "home");
        EXPECT_TRUE(shown.expired());
        EXPECT_EQ(timer::count(), 0u);
        EXPECT_EQ(transition::count(), 0u);
        EXPECT_FALSE(globals::ONBOARDED);
        EXPECT_EQ(w.storedSetting("onboarded"), false);
        // The next level opened starts it again.
        w.open(2, 2);
        ASSERT_NE(w.tutorial(), nullptr);
        EXPECT_EQ(w.tutorial()->getCurrentStep(), Level::kAsk);
    }
}

TEST(LevelTutorial, WithoutATutorialToShowTheBoardIsPlayedAsBeforeButTheControlsWait) {
    TutorialWorld w;
    game::LevelScene::setLevelInstructionsFactory(nullptr);
    w.world.open(2, 1);
    EXPECT_EQ(w.tutorial(), nullptr);
    EXPECT_TRUE(allBlocksEnabled(*w.world.level()));
    EXPECT_FALSE(headerAndEyeReact(*w.menu()));
}

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

}  // namespace

TEST(LevelTutorial, TheScriptedWalksPassInTheGameOnEveryScreen) {
    struct Case {
        const char* script;
        const char* pixels;
        const char* language;
        const char* lastShot;
        int width, height;
    };
    for (const Case& c : {Case{"tutorial-walk.txt", "750x1334", "en", "after.png", 750, 1334},
                          Case{"tutorial-walk.txt", "1125x2436", "en", "after.png", 1125, 2436},
                          Case{"tutorial-walk.txt", "750x1334", "ja", "after.png", 750, 1334},
                          Case{"tutorial-skip.txt", "750x1334", "en", "skip.png", 750, 1334}}) {
        SCOPED_TRACE(std::string(c.script) + " " + c.pixels + " " + c.language);
        testsupport::TempFolder folder("tutorial");
        // The shots go to the scratch folder.
        std::ifstream in(fs::path(TESSIVA_SOURCE_DIR) / "tests/scripts" / c.script);
        std::ofstream out(folder.file("script.txt"));
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("shot ", 0) == 0 ? "shot " + folder.file(line.substr(5)).string() : line)
                << "\n";
        out.close();
        auto result = testsupport::runProcess(
            TESSIVA_GAME_EXE,
            {"--headless", "--simulator",      "--switch",    "DEBUG",
             "--switch",   "DEBUG_PLAY_LEVEL", "--switch",    "DEBUG_PATH=2",
             "--switch",   "DEBUG_LEVEL=1",    "--documents", folder.file("documents").string(),
             "--date",     "2026-06-15",       "--pixels",    c.pixels,
             "--language", c.language,         "--script",    folder.file("script.txt").string()});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(pngSize(folder.file(c.lastShot)), std::make_pair(c.width, c.height));
    }
}
