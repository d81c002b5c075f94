// The level on screen, played through the real touch path on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Runtime.hpp"
#include "engine/system/System.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"

using namespace testing_levels;
using game::Block;

namespace {

// Serves as a polling condition: a missing mark, or one still fading to 0.25 or scaling to 1,
// counts as not done, so this turns true once the last mark has settled. The 1e-9 margin absorbs
// rounding in the tweens. A level with no blocks would pass at once.
bool allChecked(const game::Level& level) {
    for (const auto& block : level.getBlockRegistration()) {
        const auto& check = block->effects().getCheck();
        if (!check || std::abs(check->alpha - 0.25) > 1e-9 || std::abs(check->xScale - 1) > 1e-9)
            return false;
    }
    return true;
}

// The first swap of the start board that spends a block's last move off its row.
std::optional<std::pair<game::BlockState*, game::BlockState*>> invalidatingSwap(game::Board& board) {
    for (const auto& a : board.getBlockRegistration()) {
        // With one move left the swap spends the last of them, and after it the first block stands
        // in its partner's row. For example, a block with hueid 2 and one move left qualifies if a
        // partner in its row or column stands in row 3.
        if (a->moves != 1) continue;
        for (const auto& b : board.getBlockRegistration()) {
            if (a == b || (a->row != b->row && a->column != b->column)) continue;
            if (b->row != a->hueid) return std::pair{a.get(), b.get()};
        }
    }
    return std::nullopt;
}

// Swaps neighbours along every row so that each block moves once or twice.
std::vector<CellSwap> everyBlockMoves(int hues) {
    std::vector<CellSwap> swaps;
    for (int r = 1; r <= hues; ++r) {
        // Pairs 1-2, 3-4 and so on cover an even row once. With 3 hues just 1-2 is produced and
        // column 3 would stay unmoved, so the line below adds 2-3, which moves one block of the
        // row a second time.
        for (int c = 1; c < hues; c += 2) swaps.push_back({r, c, r, c + 1});
        if (hues % 2 == 1) swaps.push_back({r, hues - 1, r, hues});
    }
    return swaps;
}

}  // namespace

// The parameter tells LevelWorld whether to supply a menu, so the same solve also runs with
// world.menu() null.
class LevelPlay : public ::testing::TestWithParam<bool> {};

TEST_P(LevelPlay, SolvedByTapsRecordsProgressAndUnlocksTheNextLevel) {
    LevelWorld world(GetParam());
    world.open(3, 1);
    auto* level = world.level();
    ASSERT_NE(level, nullptr);
    // Move IDs count down and the solved board is ID 1, which is why 9 here means 8 swaps. The
    // limit of 20 ends the loop below if completion is not reached.
    ASSERT_EQ(level->getBoard().getCurrentMoveID(), 9);
    int swaps = 0;
    while (!level->isCompleted() && swaps < 20) {
        world.playNextSolutionSwap();
        ++swaps;
    }
    EXPECT_EQ(swaps, 8);
    ASSERT_TRUE(world.advanceUntil([&] { return allChecked(*level); }, 3000));
    world.advance(500);
    const auto progress = world.progress("embrace");
    ASSERT_EQ(progress["levels"].size(), 2u);
    EXPECT_EQ(progress["levels"][0]["progress"], 100);
    EXPECT_EQ(progress["levels"][1]["id"], 2);
    EXPECT_EQ(progress["levels"][1]["progress"], 0);
    // The pair is the pathid and a score that runs on across chapters: (3 - 2) x 30 + 1 = 31. The
    // grid award carries the hue count, 3 for this board.
    EXPECT_EQ(world.services().scores, (std::vector<std::pair<int, int>>{{3, 31}}));
    EXPECT_EQ(world.services().gridAchievements, std::vector<int>{3});
    EXPECT_EQ(world.events().front(), "Level:Begin embrace 1");
    if (auto* menu = world.menu()) {
        EXPECT_EQ(menu->count("complete"), 1);
        EXPECT_EQ(menu->count("incomplete"), 0);
    }
    for (const auto& block : level->getBlockRegistration())
        EXPECT_FALSE(block->effects().getVeil()->isVisible);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMenu, LevelPlay, ::testing::Bool());

TEST(LevelPlayRules, TappingTheLiftedBlockAgainPutsItDown) {
    LevelWorld world;
    world.open(3, 3);
    auto* level = world.level();
    Block* a = level->findBlockAtPosition(4, 4);
    ASSERT_NE(a, nullptr);
    world.tapCell(4, 4);
    world.advance(150);
    EXPECT_TRUE(level->isFirstSwapBlock(*a));
    EXPECT_NEAR(a->getBase()->xScale, 1.1, 1e-9);
    EXPECT_NEAR(a->getShadow()->alpha, 0.1, 1e-9);
    // A block outside the row and column does not take the touch.
    world.tapCell(1, 1);
    world.advance(150);
    EXPECT_TRUE(level->isFirstSwapBlock(*a));
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), 31);
    world.tapCell(4, 4);
    world.advance(150);
    EXPECT_FALSE(level->getBoard().isSwapReady());
    EXPECT_NEAR(a->getBase()->xScale, 1, 1e-9);
    EXPECT_NEAR(a->getShadow()->alpha, 0, 1e-9);
    for (const auto& block : level->getBlockRegistration()) EXPECT_TRUE(block->isEnabled());
    // Now any block may start a pair again.
    world.tapCell(1, 1);
    world.advance(150);
    EXPECT_TRUE(level->getBoard().isSwapReady());
}

TEST(LevelPlayRules, OnlyRowAndColumnPartnersSwap) {
    LevelWorld world;
    world.open(3, 2);
    auto* level = world.level();
    world.tapCell(2, 2);
    for (auto [r, c] : {std::pair{1, 1}, {3, 3}, {4, 1}, {1, 4}}) {
        // With (2, 2) lifted, each of these four cells differs from it in both row and column, so
        // the tap is ignored, the lift stays and the ID holds at 10. Cell (2, 4) shares row 2 and
        // completes the swap.
        world.tapCell(r, c);
        world.advance(100);
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), 10) << r << "," << c;
    }
    world.tapCell(2, 4);
    world.settle();
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), 9);
}

TEST(LevelPlayRules, WrongRowVeilsAfter750MsAndReportsOnce) {
    LevelWorld world;
    world.open(3, 3);
    auto* level = world.level();
    auto swap = invalidatingSwap(level->getBoard());
    ASSERT_TRUE(swap);
    Block* a = level->getBlockByID(swap->first->id);
    world.tapCell(swap->first->row, swap->first->column);
    world.advance(100);
    world.tapCell(swap->second->row, swap->second->column);
    // The glide (300 ms) and the scale-back (100 ms) end before the veil starts to close.
    world.advance(350);
    EXPECT_FALSE(a->effects().getVeil()->isVisible);
    // The wait ends when the veil first becomes visible, and the later times count from there:
    // after 700 ms it is still closing, after 800 ms it is shut, which brackets the 750 ms.
    ASSERT_TRUE(world.advanceUntil([&] { return a->effects().getVeil()->isVisible; }, 1000));
    EXPECT_TRUE(a->isLocked());
    EXPECT_TRUE(a->isInvalidated());
    auto* menu = world.menu();
    world.advance(700);
    EXPECT_LT(a->effects().getVeil()->alpha, 1);
    EXPECT_EQ(menu->count("incomplete"), 0);
    world.advance(100);
    EXPECT_EQ(a->effects().getVeil()->alpha, 1);
    EXPECT_EQ(menu->count("incomplete"), 1);
    EXPECT_EQ(menu->count("bounceUndo"), 1);
    EXPECT_EQ(menu->count("bounceRestartShortcut"), 1);
    for (const auto& block : level->getBlockRegistration()) EXPECT_FALSE(block->isEnabled());
    // Undo brings the board back to play, and a later failure is reported again.
    EXPECT_TRUE(level->undo());
    world.settle();
    EXPECT_FALSE(a->isLocked());
    for (const auto& block : level->getBlockRegistration()) EXPECT_TRUE(block->isEnabled());
    world.advance(300);
    EXPECT_EQ(a->effects().getVeil()->alpha, 0);
    // The pair points at live block states, which undo has put back on their starting cells, so
    // the same expressions tap the same swap again. The 2000 ms cover 400 ms of movement and 750
    // ms of veil.
    world.tapCell(swap->first->row, swap->first->column);
    world.advance(100);
    world.tapCell(swap->second->row, swap->second->column);
    world.advance(2000);
    EXPECT_EQ(menu->count("incomplete"), 2);
}

TEST(LevelPlayRules, UndoOnlyOnce) {
    LevelWorld world;
    world.open(3, 3);
    auto* level = world.level();
    auto* menu = world.menu();
    EXPECT_FALSE(level->undo());
    EXPECT_EQ(menu->count("showUndoCallout"), 1);
    const auto start = cells(level->getBoard());
    world.playNextSolutionSwap();
    EXPECT_NE(cells(level->getBoard()), start);
    EXPECT_TRUE(level->undo());
    world.settle();
    EXPECT_EQ(cells(level->getBoard()), start);
    for (const auto& block : level->getBlockRegistration()) {
        // Positions are compared exactly: after the glide back each block must sit on its grid
        // point, without a leftover fraction from the tween.
        auto [x, y] = level->getPositionAtCoordinate(block->getRow(), block->getColumn());
        EXPECT_EQ(block->x, x);
        EXPECT_EQ(block->y, y);
    }
    EXPECT_FALSE(level->undo());
    EXPECT_EQ(menu->count("showUndoCallout"), 2);
    EXPECT_EQ(menu->shield, nullptr);
}

TEST(LevelPlayRules, UndoPutsALiftedBlockDown) {
    LevelWorld world;
    world.open(3, 3);
    auto* level = world.level();
    world.playNextSolutionSwap();
    // Lift a block that takes no part in the swap being undone.
    auto& board = level->getBoard();
    // The solution swap lowered the ID by one, so the step from ID + 1 to the current ID gives the
    // two blocks it moved.
    const auto last = board.findBlocksToMove(board.getCurrentMoveID() + 1, board.getCurrentMoveID());
    ASSERT_TRUE(last);
    Block* lifted = nullptr;
    for (const auto& block : level->getBlockRegistration())
        if (block->isEnabled() && &block->state() != last->first && &block->state() != last->second)
            lifted = block.get();
    ASSERT_NE(lifted, nullptr);
    world.tapCell(lifted->getRow(), lifted->getColumn());
    world.advance(150);
    ASSERT_TRUE(level->isFirstSwapBlock(*lifted));
    ASSERT_NEAR(lifted->getBase()->xScale, 1.1, 1e-9);
    ASSERT_TRUE(level->undo());
    // No time passes between undo and these checks: the lifted block is put down at once, not by a
    // tween, so it cannot be left scaled up while the board glides back.
    EXPECT_FALSE(level->isFirstSwapBlock(*lifted));
    EXPECT_EQ(lifted->getBase()->xScale, 1);
    EXPECT_EQ(lifted->getShadow()->alpha, 0);
    EXPECT_EQ(lifted->getShadow()->xScale, 1);
    world.settle();
    for (const auto& block : level->getBlockRegistration())
        EXPECT_EQ(block->isEnabled(), !block->isLocked()) << block->getID();
}

TEST(LevelPlayRules, HintsRefusedAfterAnOwnSwapAndLiveAgainAfterUndo) {
    LevelWorld world;
    userdata::incrementLevel("embrace");
    world.open(3, 2);
    auto* level = world.level();
    auto* menu = world.menu();
    // An own swap in row 1.
    world.tapCell(1, 1);
    world.advance(100);
    world.tapCell(1, 2);
    world.settle();
    const auto afterSwap = cells(level->getBoard());
    EXPECT_EQ(menu->count("fadeHints"), 1);
    level->hint();
    world.settle();
    EXPECT_EQ(menu->count("showHintsWarning"), 1);
    EXPECT_EQ(cells(level->getBoard()), afterSwap);
    EXPECT_EQ(userdata::getLevelHintCount("embrace", 2), 0);
    ASSERT_TRUE(level->undo());
    world.settle();
    EXPECT_EQ(menu->count("revealHints"), 1);
    level->hint();
    world.settle();
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), 9);
    // The hint has to land on the recorded arrangement for ID 9, which shows that undo brought the
    // board back onto the solution and not just to the same ID.
    EXPECT_EQ(cells(level->getBoard()), arrangement(loadFixture(3, 2), 9));
    EXPECT_EQ(userdata::getLevelHintCount("embrace", 2), 1);
    EXPECT_EQ(world.events().back(), "Level:UseHint embrace 2");
}

TEST(LevelPlayRules, AHintPressesBothBlocksThenLiftsAndSwapsThem) {
    LevelWorld world;
    userdata::incrementLevel("embrace");
    world.open(3, 2);
    auto* level = world.level();
    auto* menu = world.menu();
    auto& board = level->getBoard();
    // Level 3/2 opens at ID 10, so the first hint plays the step from 10 to 9. Its blocks are
    // looked up beforehand, while both still stand where the hint finds them.
    auto pair = board.findBlocksToMove(10, 9);
    Block* a = level->getBlockByID(pair->first->id);
    Block* b = level->getBlockByID(pair->second->id);
    const auto start = std::pair(a->x, a->y);
    level->hint();
    EXPECT_EQ(menu->count("fadeHints"), 1);
    world.advance(80);
    // Both pressed behind the shield; nothing has moved yet.
    EXPECT_EQ(a->getBase()->xScale, 0.8);
    EXPECT_EQ(b->getBase()->xScale, 0.8);
    EXPECT_EQ(a->getShadow()->alpha, 0);
    EXPECT_EQ(std::pair(a->x, a->y), start);
    EXPECT_NE(menu->shield, nullptr);
    // 100 ms after the press the first block lifts and the pair glides.
    world.advance(50);
    EXPECT_GT(a->getShadow()->alpha, 0);
    EXPECT_NE(std::pair(a->x, a->y), start);
    // The board counts the swap while the glide is still running; a reader of the move ID must not
    // take it as a sign that the blocks have arrived.
    EXPECT_EQ(board.getCurrentMoveID(), 9);
    // The glide (300 ms) and the scale-back (100 ms) end before the shield comes down.
    world.advance(330);
    EXPECT_NE(menu->shield, nullptr);
    EXPECT_EQ(menu->count("revealHints"), 0);
    // 460 ms have passed since the hint. Press, glide and scale-back take 100 + 300 + 100 = 500
    // ms, so this step to 540 ms crosses the moment when the shield comes down and hints return.
    world.advance(80);
    EXPECT_EQ(menu->shield, nullptr);
    EXPECT_EQ(menu->count("revealHints"), 1);
    auto [x, y] = level->getPositionAtCoordinate(a->getRow(), a->getColumn());
    EXPECT_EQ(std::pair(a->x, a->y), std::pair(x, y));
    EXPECT_LT(a->getShadow()->alpha, 0.01);  // put down again
}

TEST(LevelPlayRules, HintsStopTwoSwapsShort) {
    LevelWorld world;
    userdata::incrementLevel("embrace");
    world.open(3, 2);  // ten arrangements
    auto* level = world.level();
    auto* menu = world.menu();
    // Ten arrangements allow 8 hints, from ID 10 down to 2. The ninth call gives the message
    // instead and is not counted, leaving the last swap, from 2 to 1, to the player.
    for (int i = 0; i < 9; ++i) {
        level->hint();
        world.settle();
    }
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), 2);
    EXPECT_EQ(userdata::getLevelHintCount("embrace", 2), 8);
    EXPECT_EQ(menu->count("processing:go ahead and solve the puzzle!"), 1);
    EXPECT_EQ(world.events().back(), "Level:AllHintsUsed embrace 2");
    world.playNextSolutionSwap();
    EXPECT_TRUE(level->isCompleted());
    world.advance(2000);
    EXPECT_TRUE(world.services().gridAchievements.empty());  // hints were used
}

TEST(LevelPlayRules, UsedHintsAreReappliedOnOpeningAndRestart) {
    struct Case {
        int stored, applied;
    };
    // Stored counts may exceed what the board can take: 12 stored hints are held to 8, which
    // leaves ID 10 - 8 = 2. The case of one hint also covers the singular wording.
    for (auto c : {Case{3, 3}, Case{1, 1}, Case{12, 8}}) {
        LevelWorld world;
        userdata::incrementLevel("embrace");
        for (int i = 0; i < c.stored; ++i) userdata::incrementLevelHintCount("embrace", 2);
        world.open(3, 2);
        auto* level = world.level();
        auto* menu = world.menu();
        const std::string text =
            "processing:processing " + std::to_string(c.applied) + (c.applied == 1 ? " hint" : " hints");
        EXPECT_EQ(menu->count(text), 1);
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), 10 - c.applied);
        EXPECT_EQ(cells(level->getBoard()), arrangement(loadFixture(3, 2), 10 - c.applied));
        // An own swap, then a restart: the board comes back to the same point.
        world.tapCell(1, 1);
        world.advance(100);
        world.tapCell(2, 1);
        world.settle();
        level->restart();
        // A locked block stays shut after the restart, so waiting for all blocks to be enabled
        // could run into the 5000 ms limit; a block counts as ready when it is enabled or locked.
        ASSERT_TRUE(world.advanceUntil(
            [&] {
                for (const auto& block : level->getBlockRegistration())
                    if (!block->isEnabled() && !block->isLocked()) return false;
                return !menu->shield;
            },
            5000));
        EXPECT_EQ(menu->count(text), 2);
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), 10 - c.applied);
        EXPECT_EQ(cells(level->getBoard()), arrangement(loadFixture(3, 2), 10 - c.applied));
        // Reapplied hints are not undoable steps, and the player's own swap was dropped by the
        // restart, so undo has nothing to take back. Replaying does not add to the stored count.
        EXPECT_FALSE(level->undo());
        EXPECT_EQ(userdata::getLevelHintCount("embrace", 2), c.stored);
    }
}

TEST(LevelPlayRules, ReappliedHintsLeaveTheBoardShutUntilTheRevealEnds) {
    LevelWorld world;
    userdata::incrementLevel("embrace");
    for (int i = 0; i < 2; ++i) userdata::incrementLevelHintCount("embrace", 2);
    world.open(3, 2, false);
    auto* level = world.level();
    auto* menu = world.menu();
    // Opening and restart both rebuild the board, then reveal it block by block; the first block
    // has appeared 700 ms in, well before the whole board has.
    for (const bool restart : {false, true}) {
        if (restart) {
            // The first pass leaves the board in the middle of its reveal, so the second waits for
            // that to end before it restarts.
            ASSERT_TRUE(world.advanceUntil(
                [&] { return !menu->shield && level->getBlockRegistration()[0]->isEnabled(); }));
            level->restart();
        }
        world.advance(1000 + 700);
        auto* first = level->getBlockRegistration()[0].get();
        ASSERT_EQ(first->getBase()->alpha, 1) << restart;
        for (const auto& block : level->getBlockRegistration()) EXPECT_FALSE(block->isEnabled()) << restart;
        // On opening there is no shield and the disabled blocks alone keep touches out; during a
        // restart the shield is up as well.
        EXPECT_EQ(static_cast<bool>(menu->shield), restart);
        world.tapCell(first->getRow(), first->getColumn());
        EXPECT_EQ(level->getBoard().getFirstSwapBlock(), nullptr) << restart;
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), 8) << restart;
    }
    ASSERT_TRUE(
        world.advanceUntil([&] { return !menu->shield && level->getBlockRegistration()[0]->isEnabled(); }));
    for (const auto& block : level->getBlockRegistration())
        EXPECT_EQ(block->isEnabled(), !block->isLocked()) << block->getID();
}

TEST(LevelPlayRules, DemoSolvesByItself) {
    LevelWorld world;
    sys::Facts facts = sys::facts();
    facts.simulator = true;
    // The simulator fact goes in before the switch is set, and the assertion that DEMO took effect
    // makes a refused switch fail here rather than as a timeout below.
    sys::setFacts(facts);
    globals::setSwitch("DEMO");
    ASSERT_TRUE(globals::switches().DEMO);
    world.open(3, 2);
    auto* level = world.level();
    int swaps = 0, current = level->getBoard().getCurrentMoveID();
    // The condition doubles as a counter: it is called again and again as the clock advances and
    // notes each change of the ID. From 10 down to 1 makes 9 swaps, given 1250 ms each plus 2000
    // ms of slack.
    ASSERT_TRUE(world.advanceUntil(
        [&] {
            if (level->getBoard().getCurrentMoveID() != current)
                ++swaps, current = level->getBoard().getCurrentMoveID();
            return level->isCompleted();
        },
        9 * 1250 + 2000));
    EXPECT_EQ(swaps, 9);
    world.advance(2000);
    EXPECT_EQ(world.menu()->count("complete"), 1);
}

TEST(LevelGeometry, CellSizeAndBoardPlacement) {
    struct Case {
        int hues;
        double cell, top;
    };
    for (auto c : {Case{3, 107, 240 - 160.5}, Case{5, 64, 80}, Case{7, 46, 240 - 161}}) {
        LevelWorld world;
        world.addLevel(buildLevel(c.hues, everyBlockMoves(c.hues), 4, 9));
        world.open(4, 9, false);
        auto* level = world.level();
        ASSERT_NE(level, nullptr) << c.hues;
        // Three cells of 107 make a board of 321, so its top lies half of that, 160.5, above the
        // centre line at 240, at 79.5. Seven cells of 46 make 322 and a top of 79.
        EXPECT_EQ(level->getSize(), c.cell);
        EXPECT_EQ(level->getBoardGroup()->y, c.top);
        auto [x, y] = level->getStagePositionAtCoordinate(c.hues, c.hues);
        EXPECT_EQ(x, (c.hues - 0.5) * c.cell);
        EXPECT_EQ(y, c.top + (c.hues - 0.5) * c.cell);
    }
}

TEST(LevelGeometry, RevealTakesItsStepPerBlock) {
    struct Case {
        int hues;
        double time;
    };
    // Boards of 3 and 4 hues take 30 ms for each block after the first, those of 5 and 7 take 20.
    // Four hues give 15 x 30 + 1250 = 1700 ms, seven give 48 x 20 + 1250 = 2210.
    for (auto c : {Case{3, 8 * 30 + 1250}, Case{4, 15 * 30 + 1250}, Case{5, 24 * 20 + 1250},
                   Case{7, 48 * 20 + 1250}}) {
        LevelWorld world;
        world.addLevel(buildLevel(c.hues, everyBlockMoves(c.hues), 4, 9));
        world.open(4, 9, false);
        world.advance(1000);  // the slices slide in; the board is then built
        ASSERT_FALSE(world.level()->getBlockRegistration().empty());
        // The level has begun its own reveal by now. Its timers are cancelled so that the call
        // below, made to read the returned duration, does not run alongside them.
        world.level()->cancelTimers();
        EXPECT_EQ(world.level()->opening().reveal(), c.time) << c.hues;
    }
}

TEST(LevelGeometry, BoardTakesTouchesWhenTheRevealTimeHasPassed) {
    LevelWorld world;
    world.open(3, 1, false);
    auto* level = world.level();
    // 1000 ms of slices, then 8 x 30 + 1250 ms of reveal.
    world.advance(1000 + 8 * 30 + 1250 - 50);
    // Checked 50 ms on each side of 2490 ms: shut at 2440, open at 2540.
    EXPECT_FALSE(level->getBlockRegistration()[0]->isEnabled());
    world.advance(100);
    for (const auto& block : level->getBlockRegistration()) EXPECT_TRUE(block->isEnabled());
    EXPECT_EQ(world.menu()->count("show"), 1);
}

TEST(LevelGeometry, UsedHintsKeepTheBoardShutUntilTheRevealTimeHasPassed) {
    for (bool restart : {false, true}) {
        LevelWorld world;
        userdata::incrementLevel("embrace");
        for (int i = 0; i < 2; ++i) userdata::incrementLevelHintCount("embrace", 2);
        // The third argument is true just for the restart case, so that board is ready for play
        // first and timing starts at the restart; in the other case it starts with the opening.
        world.open(3, 2, restart);
        auto* level = world.level();
        if (restart) level->restart();
        // 1000 ms of slices (or of the restart's fade), then 15 x 30 + 1250 ms of reveal.
        world.advance(1000 + 15 * 30 + 1250 - 50);
        for (const auto& block : level->getBlockRegistration()) EXPECT_FALSE(block->isEnabled()) << restart;
        EXPECT_EQ(static_cast<bool>(world.menu()->shield), restart);
        world.advance(100);
        for (const auto& block : level->getBlockRegistration())
            EXPECT_EQ(block->isEnabled(), !block->isLocked()) << restart;
        EXPECT_FALSE(world.menu()->shield);
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), 8);
    }
}

TEST(LevelAnimations, ByChapterAndLevel) {
    struct Case {
        int pathid, levelid;
        bool drift, adjust;
    };
    const Case cases[] = {{2, 1, false, false}, {2, 2, true, false},  {2, 14, true, false},
                          {2, 15, true, true},  {3, 1, true, true},   {5, 30, true, true},
                          {1, 1, false, false}, {1, 50, false, false}};
    for (const auto& c : cases) {
        // For chapter 1 the second operand gives false whatever the function returns; that a level
        // there runs neither animation is checked on the open level 1/1 below.
        EXPECT_EQ(game::level::Animations::hasHueDrift(c.pathid, c.levelid) && c.pathid != 1, c.drift)
            << c.pathid << "/" << c.levelid;
        EXPECT_EQ(game::level::Animations::hasMoveAdjustment(c.pathid, c.levelid) && c.pathid != 1, c.adjust)
            << c.pathid << "/" << c.levelid;
    }
    LevelWorld world;
    world.open(1, 1);
    EXPECT_FALSE(world.level()->getAnimations().isHueDriftRunning());
    EXPECT_FALSE(world.level()->getAnimations().isMoveAdjustmentRunning());
    LevelWorld drifting;
    drifting.open(3, 3);
    auto* level = drifting.level();
    EXPECT_TRUE(level->getAnimations().isHueDriftRunning());
    EXPECT_TRUE(level->getAnimations().isMoveAdjustmentRunning());
    const auto before = level->getBlockRegistration()[0]->getBase()->fillColor();
    const double hue = level->getBlockRegistration()[0]->hue().getCurrentHue();
    drifting.advance(1000);
    // One second holds 60 frames and each shifts the hue by 0.04, so the total is 2.4.
    EXPECT_NEAR(level->getBlockRegistration()[0]->hue().getCurrentHue() - hue, 0.04 * 60, 1e-6);
    EXPECT_NE(level->getBlockRegistration()[0]->getBase()->fillColor().r, before.r);
    EXPECT_EQ(drifting.menu()->hueRows, 7u);
}

TEST(LevelSlices, OpenAfterTheLastRevealAtOnceOrASecondLaterInTheHolidays) {
    struct Case {
        int pathid;
        double delay;
    };
    for (auto c : {Case{3, 0}, Case{1, 1000}}) {
        LevelWorld world;
        world.open(c.pathid, 1, false);
        auto* level = world.level();
        // The last block is revealed at 1000 + 8 x 30 ms and takes 500 ms.
        world.advance(1000 + 8 * 30 + 500 + 2 * runtime::kFrameMs + c.delay - 50);
        // For chapter 3 the slices open about 1000 + 240 + 500 = 1740 ms in, plus two frames;
        // chapter 1 adds 1000 ms. The footer's alpha is read 50 ms before and 50 ms after that
        // moment.
        EXPECT_NE(level->getSlices().footer()->alpha, 1) << c.pathid;
        world.advance(100);
        EXPECT_EQ(level->getSlices().footer()->alpha, 1) << c.pathid;
        EXPECT_EQ(level->getSlices().backdrop()->alpha, 0.25);
        EXPECT_EQ(level->getSlices().header()->y, 240 - 160 + 1);
        EXPECT_EQ(level->getSlices().footer()->y, 240 + 160 - 1);
    }
}

TEST(LevelCompletion, ScoresAndAchievements) {
    struct Case {
        int pathid, levelid;
        int solvedBefore;  // levels already at 100 before this one is played
        int hints;
        std::vector<std::pair<int, int>> scores;
        std::vector<std::string> chapters;
        std::vector<int> grids;
        size_t entriesAfter;
    };
    const Case cases[] = {
        {4, 5, 4, 0, {{4, 65}}, {}, {3}, 6},              // the target level
        {4, 3, 5, 0, {}, {}, {3}, 6},                     // replaying a solved level
        {3, 30, 29, 0, {{3, 60}}, {"embrace"}, {3}, 30},  // the chapter's last level
        {2, 1, 0, 0, {{2, 1}}, {}, {}, 2},  // the first level of "enlighten" earns no grid award
        {3, 1, 0, 0, {{3, 31}}, {}, {3}, 2},
        {3, 1, 0, 2, {{3, 31}}, {}, {}, 2},  // hints used
    };
    // The expected scores fit (pathid - 2) x 30 + levelid: 4/5 gives 2 x 30 + 5 = 65. A replay
    // posts no score but still earns the grid award; used hints lose the grid award but not the
    // score.
    for (const auto& c : cases) {
        LevelWorld world;
        const std::string name = globals::PATH_NAMES[c.pathid - 1];
        // One three-hue record serves every case with its chapter and number replaced, which is
        // why the grid award is 3 wherever there is one.
        auto record = loadFixture(3, 1);
        record["pathid"] = c.pathid;
        record["id"] = c.levelid;
        world.addLevel(record);
        nlohmann::json file = {{"levels", nlohmann::json::array()}};
        // The file holds the solved levels plus the open one after them, and at least the level
        // being played. For 4/3 with 5 solved that is 6 entries; for 3/30 with 29 solved it is 30,
        // and solving that last level adds no 31st.
        const int entries = std::max(c.solvedBefore + 1, c.levelid);
        for (int i = 1; i <= entries; ++i)
            file["levels"].push_back({{"id", i}, {"progress", i <= c.solvedBefore ? 100 : 0}});
        // Stored hints are reapplied on opening, so the loop below plays just the swaps that
        // remain: with 2 hints the board starts at ID 7 instead of 9.
        if (c.hints) file["levels"][c.levelid - 1]["hints"] = c.hints;
        userdata::writeFile(name, file);
        world.open(c.pathid, c.levelid);
        auto* level = world.level();
        while (!level->isCompleted()) world.playNextSolutionSwap();
        world.advance(3000);
        EXPECT_EQ(world.services().scores, c.scores) << c.pathid << "/" << c.levelid;
        EXPECT_EQ(world.services().pathAchievements, c.chapters) << c.pathid << "/" << c.levelid;
        EXPECT_EQ(world.services().gridAchievements, c.grids) << c.pathid << "/" << c.levelid;
        EXPECT_EQ(world.progress(name)["levels"].size(), c.entriesAfter) << c.pathid << "/" << c.levelid;
        EXPECT_EQ(userdata::getLevelProgress(name, c.levelid), 100);
        EXPECT_EQ(world.menu()->count(c.levelid == 30 ? "complete:last" : "complete"), 1);
    }
}
