// The first-play tutorial's steps that wait for a touch: only the taught touch moves them on.
// Real level, real menu, shipped first level of chapter 2, touches through the touch queue.
#include "game/classes/instructions/Level.hpp"

#include <gtest/gtest.h>

#include "engine/scene/Composer.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/TutorialWorld.hpp"

using namespace testing_levels;
using game::instructions::Level;

TEST(LevelInstructions, DraggingOffTheBlockOrControlOfATapStepDoesNotMoveOn) {
    struct Case {
        Level::Step step;
        int row, column;  // the block, or row 0 for a header control at x
        double x;
    };
    for (const Case& c :
         {Case{Level::kStep4, 1, 2, 0}, Case{Level::kStep5, 2, 2, 0}, Case{Level::kStep11, 3, 2, 0},
          Case{Level::kStep9a, 0, 0, 160}, Case{Level::kUndo, 0, 0, 30}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        TutorialWorld w;
        w.open(2, 1);
        ASSERT_TRUE(w.walkTo(c.step));
        auto* level = w.world.level();
        const int move = level->getBoard().getCurrentMoveID();
        auto [x, y] = c.row ? w.cell(c.row, c.column) : std::pair{c.x, 31.25};
        // Off the block sideways, off a header control downwards past the drag-out distance.
        const double dx = c.row ? level->getSize() : 0, dy = c.row ? 0 : 80;
        w.drag(x, y, x + dx, y + dy);
        w.world.advance(1500);
        EXPECT_EQ(w.tutorial()->getCurrentStep(), c.step);
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), move);
        if (c.step == Level::kStep9a) {
            EXPECT_EQ(w.menu()->getPageFlow().getMode(), "");
        }
        if (c.row) {
            EXPECT_FALSE(level->isFirstSwapBlock(*level->findBlockAtPosition(c.row, c.column)));
        }
        // A finger that stays on it still taps it.
        w.drag(x, y, x + 10, y + 5);
        w.world.advance(2500);
        EXPECT_NE(w.tutorial()->getCurrentStep(), c.step);
    }
}

TEST(LevelInstructions, TheRevealStepMovesOnOnlyAfterTheRelease) {
    TutorialWorld w;
    w.open(2, 1);
    ASSERT_TRUE(w.walkTo(Level::kStep7));
    const double x = 40, y = display::contentHeight() - 10;  // anywhere along the bottom band
    auto* arrangement = w.menu()->getArrangement().get();
    // Dragged off the band first: the palette goes and the step waits.
    w.press(x, y);
    w.move(x, y - 120);
    w.release(x, y - 120);
    w.world.advance(1500);
    EXPECT_EQ(w.tutorial()->getCurrentStep(), Level::kStep7);
    EXPECT_TRUE(w.tutorial()->isPassing());
    // Held: the solved palette shows for as long as the finger stays down.
    w.press(x, y);
    w.world.advance(2000);
    EXPECT_EQ(w.tutorial()->getCurrentStep(), Level::kStep7);
    EXPECT_TRUE(w.tutorial()->isPassing());
    ASSERT_NE(arrangement, nullptr);
    EXPECT_GT(arrangement->getBlockRegistration().front()->getBase()->alpha, 0);
    w.release(x, y);
    EXPECT_FALSE(w.tutorial()->isPassing());
    EXPECT_TRUE(w.waitForStep(Level::kStep8));
}

TEST(LevelInstructions, OnThePausedPageOnlyTheAreaOverResumeMovesOn) {
    struct Case {
        double dx, dy;  // from the area's centre
        bool movesOn;
    };
    for (const Case& c : {Case{0, 0, true}, Case{-38, -38, true}, Case{38, 38, true}, Case{-45, 0, false},
                          Case{45, 0, false}, Case{0, -45, false}, Case{0, 45, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        TutorialWorld w;
        w.open(2, 1);
        ASSERT_TRUE(w.walkTo(Level::kStep10));
        // The close control of the page does nothing before onboarding.
        w.world.tap(display::contentWidth() / 2, 25);
        auto [x, y] = w.resumeArea();
        w.world.tap(x + c.dx, y + c.dy);
        w.world.advance(1500);
        EXPECT_EQ(composer::getSceneName(), "level");
        EXPECT_EQ(w.tutorial()->getCurrentStep(), c.movesOn ? Level::kStep11 : Level::kStep10);
        EXPECT_EQ(w.menu()->getPageFlow().getContent() != nullptr, !c.movesOn);
    }
}

TEST(LevelInstructions, OnlyTheFailingSwapOfItsOwnStepLeadsToTheFailureStep) {
    TutorialWorld w;
    w.open(2, 1);
    ASSERT_TRUE(w.walkTo(Level::kStep4));
    w.world.scene()->incomplete();
    w.world.advance(1500);
    EXPECT_EQ(w.tutorial()->getCurrentStep(), Level::kStep4);
    ASSERT_TRUE(w.walkTo(Level::kStep12));
    w.actOn(Level::kStep12);
    // The glide, then the veil closes and the level reports it.
    w.world.advance(900);
    EXPECT_EQ(w.tutorial()->getCurrentStep(), Level::kStep12);
    EXPECT_TRUE(w.waitForStep(Level::kFailure));
    EXPECT_EQ(w.menu()->getControl(game::level::Menu::Kind::Undo).hitArea->hasTouchListener(), false);
}
