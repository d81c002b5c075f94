/*
 * Checks the rules of a swap puzzle by playing recorded levels and small built ones: how the start
 * board follows from its arrangements, when blocks lock, fail or stay selectable, and how undo,
 * hints and progress react. A record keeps its arrangements under "m", the solved one first and
 * the start last, so play counts the move id down from m to 1. Most tests ask findBlocksToMove for
 * the pair between two neighbouring arrangements, play it with playSwap and compare the cells with
 * the arrangement just reached.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "game/classes/level/Board.hpp"
#include "tests/support/Levels.hpp"

using game::BlockState;
using game::Board;
using namespace testing_levels;

namespace {

// Each forward swap spends one move of both its blocks, so the total left is twice the number of
// solution swaps still to play.
int dotTotal(const Board& board) {
    int total = 0;
    for (const auto& block : board.getBlockRegistration()) total += block->moves;
    return total;
}

// Path and level for loadFixture. The solutions differ in length: the three levels of path 3 have
// 9, 10 and 31 arrangements.
const std::pair<int, int> kFixtures[] = {{3, 1}, {3, 2}, {3, 3}, {1, 1}};

}  // namespace

TEST(Board, ForwardReplayRebuildsTheStartBoardAndTheMoves) {
    for (auto [path, level] : kFixtures) {
        const auto record = loadFixture(path, level);
        auto board = startedBoard(record);
        const int m = static_cast<int>(record["m"].size());
        EXPECT_EQ(board->getCurrentMoveID(), m);
        EXPECT_EQ(board->getStartMoveID(), m);
        EXPECT_EQ(cells(*board), arrangement(record, m));
        EXPECT_EQ(dotTotal(*board), 2 * (m - 1));
        EXPECT_EQ(board->getSteps().size(), static_cast<size_t>(m));
        // There is one step per arrangement, but no swap leads to the first one, so its pair is
        // empty.
        EXPECT_EQ(board->getSteps()[0].first, nullptr);
        for (const auto& block : board->getBlockRegistration()) {
            // In these levels the replay moves each block at least once. Completion relies on it,
            // since a block locks by spending its last move.
            EXPECT_GE(block->moves, 1);
            EXPECT_FALSE(block->locked);
            EXPECT_TRUE(block->enabled);
        }
    }
}

TEST(Board, NineArrangementsGiveSixteenDotsAndEightSwapsSolve) {
    const auto record = loadFixture(3, 1);
    ASSERT_EQ(record["m"].size(), 9u);
    auto board = startedBoard(record);
    EXPECT_EQ(dotTotal(*board), 16);
    int swaps = 0, completions = 0;
    while (!board->isCompleted()) {
        auto pair = board->findBlocksToMove(board->getCurrentMoveID(), board->getCurrentMoveID() - 1);
        ASSERT_TRUE(pair);
        EXPECT_FALSE(board->checkBoardForCompletion());
        const auto outcome = playSwap(*board, *pair->first, *pair->second);
        EXPECT_TRUE(outcome.invalidated.empty());
        completions += outcome.complete;
        ++swaps;
    }
    EXPECT_EQ(swaps, 8);
    EXPECT_EQ(board->getCurrentMoveID(), 1);
    EXPECT_EQ(board->getMoveProgress(), 100);
    EXPECT_TRUE(board->checkBoardForCompletion());
    EXPECT_EQ(completions, 1);
    for (const auto& block : board->getBlockRegistration()) {
        EXPECT_TRUE(block->locked);
        EXPECT_FALSE(block->enabled);
        EXPECT_EQ(block->row, block->hueid);
    }
    // complete() answers true on the first call alone, so a caller can announce the end of the
    // level once.
    EXPECT_TRUE(board->complete());
    EXPECT_FALSE(board->complete());
}

TEST(Board, LastSwapCompletesOnceAlthoughBothBlocksUpdate) {
    // The final swap uses the last move of both blocks; both run the end-of-move rule.
    for (auto [path, level] : kFixtures) {
        auto board = startedBoard(loadFixture(path, level));
        while (board->getCurrentMoveID() > 2) {
            auto pair = board->findBlocksToMove(board->getCurrentMoveID(), board->getCurrentMoveID() - 1);
            EXPECT_FALSE(playSwap(*board, *pair->first, *pair->second).complete);
        }
        auto last = board->findBlocksToMove(2, 1);
        ASSERT_EQ(last->first->moves, 1);
        ASSERT_EQ(last->second->moves, 1);
        const auto outcome = playSwap(*board, *last->first, *last->second);
        EXPECT_TRUE(outcome.complete);
        EXPECT_EQ(outcome.locked, (std::vector<BlockState*>{last->first, last->second}));
        // The level is over: the pair is not reported and the board stays shut.
        EXPECT_FALSE(outcome.reported);
        EXPECT_TRUE(board->isCompleted());
        for (const auto& block : board->getBlockRegistration()) EXPECT_FALSE(block->enabled);
    }
}

TEST(Board, TappingTheLiftedBlockAgainCancels) {
    auto board = startedBoard(loadFixture(3, 3));
    BlockState* a = board->findBlockAtPosition(4, 4);
    EXPECT_FALSE(board->select(*a, true));
    EXPECT_EQ(board->getFirstSwapBlock(), a);
    EXPECT_FALSE(board->select(*a, true));  // a block cannot pair with itself
    EXPECT_EQ(board->getFirstSwapBlock(), a);
    board->cancelSelection();
    EXPECT_FALSE(board->isSwapReady());
    for (const auto& block : board->getBlockRegistration()) EXPECT_TRUE(block->enabled) << block->id;
    EXPECT_EQ(board->getCurrentMoveID(), 31);
}

TEST(Board, OnlyRowAndColumnPartnersStayEnabled) {
    struct Case {
        int row, column;
    };
    for (auto c : {Case{1, 1}, Case{4, 4}, Case{7, 2}, Case{3, 7}}) {
        auto board = startedBoard(loadFixture(3, 3));
        board->select(*board->findBlockAtPosition(c.row, c.column), true);
        int enabled = 0;
        for (const auto& block : board->getBlockRegistration()) {
            // One shared line is enough. The lifted block shares both with itself, so it stays
            // touchable and can be tapped again to cancel.
            const bool partner = block->row == c.row || block->column == c.column;
            EXPECT_EQ(block->enabled, partner) << c.row << "," << c.column << " block " << block->id;
            enabled += block->enabled;
        }
        EXPECT_EQ(enabled, 13);  // the block itself and its 6 + 6 partners
    }
}

TEST(Board, LockedBlocksStayDisabledWhenTheirRowIsEnabled) {
    auto board = startedBoard(loadFixture(3, 1));
    BlockState* locked = board->getBlockRegistration()[0].get();
    locked->lock();
    // Both ways of enabling are tried, by shared row or column and for the whole board; neither
    // may wake a locked block.
    board->enableValidBlocks(locked->row, locked->column);
    board->enableBlocks();
    EXPECT_FALSE(locked->enabled);
    locked->unlock();
    EXPECT_FALSE(locked->enabled);  // unlocking a locked block leaves it disabled
    locked->unlock();
    EXPECT_TRUE(locked->enabled);  // unlocking an unlocked block enables it
    // A spent block can still be swapped along by a partner that has moves, so the count must stop
    // at zero and not go negative.
    locked->moves = 0;
    locked->decrementMoveCount();
    EXPECT_EQ(locked->moves, 0);
}

TEST(Board, LastMoveLocksByRowWhateverTheColumn) {
    // Every swap of the start boards that spends a block's last move: it locks; it is invalidated
    // exactly when it lands off its row, and the column never matters.
    int homeInOtherColumn = 0, offRow = 0;
    for (auto [path, level] : kFixtures) {
        const auto record = loadFixture(path, level);
        const int n = static_cast<int>(record["h"].size());
        // Tries each ordered pair of cells. Both blocks of a swap thus take their turn as a, and
        // checking the last move of a alone is enough.
        for (int r1 = 1; r1 <= n; ++r1)
            for (int c1 = 1; c1 <= n; ++c1)
                for (int r2 = 1; r2 <= n; ++r2)
                    for (int c2 = 1; c2 <= n; ++c2) {
                        // The two comparisons are equal when both are false (one cell) or both
                        // true (a diagonal pair). (1,1) with (1,3) gives false and true, so it is
                        // played.
                        if ((r1 != r2) == (c1 != c2)) continue;  // same cell, or no shared line
                        auto board = startedBoard(record);
                        BlockState* a = board->findBlockAtPosition(r1, c1);
                        BlockState* b = board->findBlockAtPosition(r2, c2);
                        if (a->moves != 1) continue;
                        // Ids number the solved board row by row from 1: with n = 3, id 6 gives 5
                        // % 3 + 1 = column 3.
                        const int solvedColumn = (a->id - 1) % n + 1;
                        const auto outcome = playSwap(*board, *a, *b);
                        EXPECT_TRUE(a->locked);
                        EXPECT_EQ(std::count(outcome.locked.begin(), outcome.locked.end(), a), 1);
                        const bool home = a->row == a->hueid;
                        EXPECT_EQ(a->invalidated, !home);
                        EXPECT_EQ(board->isBlockCompleted(*a), home);
                        const bool veiled =
                            std::count(outcome.invalidated.begin(), outcome.invalidated.end(), a);
                        EXPECT_EQ(veiled, !home);
                        // b may spend its last move in the same swap and land off its row, so
                        // either block can make the swap fail.
                        EXPECT_EQ(outcome.incomplete, a->invalidated || b->invalidated);
                        if (home && a->column != solvedColumn) ++homeInOtherColumn;
                        if (!home) {
                            ++offRow;
                            for (const auto& block : board->getBlockRegistration())
                                EXPECT_FALSE(block->enabled);
                        }
                        EXPECT_TRUE(outcome.reported);
                    }
    }
    // Without these counts the test would pass even if no swap had ever reached the two cases it
    // is about.
    EXPECT_GT(homeInOtherColumn, 0);
    EXPECT_GT(offRow, 0);
}

TEST(Board, InvalidationIsAnnouncedOnceUntilUndo) {
    // Start: row 1 = 4 2 3, row 2 = 1 5 6; blocks 1 and 4 have one move each.
    auto board = startedBoard(buildLevel(3, {{1, 1, 2, 1}}));
    BlockState* four = board->getBlockByID(4);
    // Block 2 was never moved on the way to the start, so it has no move to spend. It stays on its
    // own row and is not invalidated.
    BlockState* two = board->getBlockByID(2);
    ASSERT_EQ(four->moves, 1);
    const auto outcome = playSwap(*board, *four, *two);  // 4 stays on row 1: wrong row
    EXPECT_EQ(outcome.invalidated, std::vector<BlockState*>{four});
    EXPECT_TRUE(outcome.incomplete);
    EXPECT_TRUE(four->locked && four->invalidated);
    for (const auto& block : board->getBlockRegistration()) EXPECT_FALSE(block->enabled);
    EXPECT_TRUE(board->incomplete());
    EXPECT_FALSE(board->incomplete());
    // Undo has to give back the move, clear the lock and the failure, reopen the board and allow
    // the announcement again, as the checks below require.
    ASSERT_TRUE(board->undo());
    EXPECT_FALSE(four->locked || four->invalidated);
    EXPECT_EQ(four->moves, 1);
    EXPECT_EQ(cells(*board), arrangement(buildLevel(3, {{1, 1, 2, 1}}), 2));
    for (const auto& block : board->getBlockRegistration()) EXPECT_TRUE(block->enabled) << block->id;
    EXPECT_TRUE(board->incomplete());
}

TEST(Board, UndoTakesBackTheLastOwnSwapOnce) {
    const auto record = loadFixture(3, 3);
    auto board = startedBoard(record);
    EXPECT_FALSE(board->undo());  // nothing to undo at the start
    auto first = board->findBlocksToMove(31, 30);
    playSwap(*board, *first->first, *first->second);
    auto pair = board->findBlocksToMove(30, 29);
    const int movesA = pair->first->moves, movesB = pair->second->moves;
    playSwap(*board, *pair->first, *pair->second);
    EXPECT_TRUE(board->isUndoEnabled());
    EXPECT_EQ(board->getCurrentMoveID(), 29);
    const auto undone = board->undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->mode, Board::SwapMode::Undo);
    EXPECT_EQ(undone->pair, *pair);
    // The board goes back one arrangement, from 29 to 30, not to the start at 31.
    EXPECT_EQ(cells(*board), arrangement(record, 30));
    EXPECT_EQ(pair->first->moves, movesA);
    EXPECT_EQ(pair->second->moves, movesB);
    EXPECT_EQ(board->getCurrentMoveID(), 30);
    // The earlier swap is still on the stack, but only the most recent one may be undone.
    EXPECT_TRUE(board->hasMovesToUndo());
    EXPECT_FALSE(board->undo());
    EXPECT_EQ(board->getCurrentMoveID(), 30);
    // The next own swap may be undone again.
    playSwap(*board, *pair->first, *pair->second);
    EXPECT_TRUE(board->undo());
}

TEST(Board, HintsRefusedAfterAnOwnSwapAndLiveAgainAfterUndo) {
    const auto record = loadFixture(3, 2);
    auto board = startedBoard(record);
    // An own swap off the solution path.
    BlockState* a = board->findBlockAtPosition(1, 1);
    BlockState* b = board->findBlockAtPosition(1, 2);
    // Marks the swap as the player's own. It must be set before the swap: an unmarked one takes
    // the start along and leaves the hints live.
    board->setUserMoved(true);
    const auto own = playSwap(*board, *a, *b);
    EXPECT_FALSE(board->isHintsEnabled());
    EXPECT_TRUE(own.hintsDisabled);
    EXPECT_FALSE(own.hintsEnabled);
    const auto before = cells(*board);
    // A refused hint only warns: the cells and the move id, already at 9 after the own swap, must
    // not change.
    EXPECT_EQ(board->hint().answer, Board::HintAnswer::Warning);
    EXPECT_EQ(cells(*board), before);
    EXPECT_EQ(board->getCurrentMoveID(), 9);
    const auto undone = board->undo();
    ASSERT_TRUE(undone);
    EXPECT_FALSE(undone->hintsDisabled);
    EXPECT_TRUE(undone->hintsEnabled);  // back where the player's own moves began
    EXPECT_TRUE(board->isHintsEnabled());
    auto hint = board->hint();
    ASSERT_EQ(hint.answer, Board::HintAnswer::Play);
    EXPECT_EQ(hint.pair, *board->findBlocksToMove(10, 9));
    EXPECT_TRUE(board->isHintMove());
}

TEST(Board, HintsAreCappedTwoShortOfTheSolution) {
    const auto record = loadFixture(3, 2);
    ASSERT_EQ(record["m"].size(), 10u);
    auto board = startedBoard(record);
    // The cap is M - 2: of the 9 swaps hints may play 8, so the last one is left to the player.
    EXPECT_EQ(board->getMaxHintsAllowed(), 8);
    int played = 0;
    for (;;) {
        auto hint = board->hint();
        if (hint.answer != Board::HintAnswer::Play) {
            EXPECT_EQ(hint.answer, Board::HintAnswer::NotAllowed);
            break;
        }
        playSwap(*board, *hint.pair.first, *hint.pair.second);
        ++played;
        EXPECT_EQ(cells(*board), arrangement(record, 10 - played));
        EXPECT_FALSE(board->isUndoEnabled());  // hint swaps cannot be undone
        // A hint swap makes the board it reaches the new start, so both ids stay equal.
        EXPECT_EQ(board->getStartMoveID(), board->getCurrentMoveID());
    }
    EXPECT_EQ(played, 8);
    EXPECT_EQ(board->getCurrentMoveID(), 2);
    EXPECT_FALSE(board->isHintsAllowed());
}

TEST(Board, HintCountAppliedIsCapped) {
    auto board = startedBoard(loadFixture(3, 2));  // M = 10
    // The applied count is the used one held between 0 and M - 2: 9 and 40 both become 8, and -2
    // becomes 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {40, 8}, {-2, 0}};
    for (auto [used, applied] : cases) EXPECT_EQ(board->getHintCountApplied(used), applied) << used;
}

TEST(Board, UsedHintsAreReappliedAtTheStart) {
    for (auto [path, level] : kFixtures) {
        const auto record = loadFixture(path, level);
        const int m = static_cast<int>(record["m"].size());
        for (int n : {1, 3, m - 2}) {
            // These two calls place the blocks at the start without opening the board, which is
            // why the blocks are still disabled further down.
            auto board = makeBoard(record);
            board->repositionThroughFromStart();
            const auto outcomes = board->processHints(board->getHintCountApplied(n));
            EXPECT_EQ(outcomes.size(), static_cast<size_t>(n));
            EXPECT_EQ(board->getCurrentMoveID(), m - n);
            EXPECT_EQ(board->getStartMoveID(), m - n);
            EXPECT_EQ(cells(*board), arrangement(record, m - n));
            // A reapplied hint spends two dots: with m = 10 and n = 3, 2 * 6 = 12 are left.
            EXPECT_EQ(dotTotal(*board), 2 * (m - 1 - n));
            // The start moved along with every pair, yet the board stays shut until it is revealed.
            for (const auto& outcome : outcomes) {
                EXPECT_EQ(outcome.mode, Board::SwapMode::HintReplay);
                EXPECT_FALSE(outcome.reported);
                EXPECT_TRUE(outcome.invalidated.empty());
            }
            for (const auto& block : board->getBlockRegistration()) EXPECT_FALSE(block->enabled);
            // Reapplied hints count towards the cap, so hint() still plays below m - 2 and refuses
            // once it is reached.
            EXPECT_EQ(board->hint().answer,
                      n < m - 2 ? Board::HintAnswer::Play : Board::HintAnswer::NotAllowed);
        }
    }
}

TEST(Board, DemoMovesSolveInMMinusOneSwaps) {
    for (auto [path, level] : kFixtures) {
        const auto record = loadFixture(path, level);
        auto board = startedBoard(record);
        // The pairs of the whole solution are worked out in advance, so they fit a board that is
        // at its start and must be played in order.
        auto moves = board->getDemoMoves();
        EXPECT_EQ(moves.size(), record["m"].size() - 1);
        for (auto [a, b] : moves) playSwap(*board, *a, *b);
        EXPECT_TRUE(board->isCompleted()) << path << "/" << level;
    }
}

TEST(Board, MoveProgress) {
    struct Case {
        int arrangements, swapsMade, progress;
    };
    // Progress is the share of swaps made, rounded down: 8 of 9 is 88.9 and gives 88, 3 of 8 is
    // 37.5 and gives 37. There is one swap fewer than there are arrangements.
    const Case cases[] = {{21, 0, 0},  {21, 5, 25}, {21, 20, 100}, {10, 1, 11},
                          {10, 8, 88}, {9, 3, 37},  {2, 1, 100}};
    for (const auto& c : cases) {
        std::vector<CellSwap> swaps;
        // The swaps alternate between columns 2 and 1, so none undoes the one right before it,
        // whatever length is asked for.
        for (int i = 0; i < c.arrangements - 1; ++i)
            swaps.push_back(i % 2 ? CellSwap{1, 1, 2, 1} : CellSwap{1, 2, 2, 2});
        auto board = startedBoard(buildLevel(3, swaps));
        for (int i = 0; i < c.swapsMade; ++i) {
            auto pair = board->findBlocksToMove(board->getCurrentMoveID(), board->getCurrentMoveID() - 1);
            playSwap(*board, *pair->first, *pair->second);
        }
        EXPECT_EQ(board->getMoveProgress(), c.progress) << c.arrangements << " " << c.swapsMade;
    }
}

TEST(Board, FindBlocksToMoveNamesTheFirstDifferingCell) {
    // Solved: 1 2 3 / 4 5 6 / 7 8 9; then 5 and 8 swap, then 7 and 9.
    const auto record = buildLevel(3, {{2, 2, 3, 2}, {3, 1, 3, 3}});
    auto board = makeBoard(record);
    // Cells are compared row by row, so the pair begins with the block at the first cell that
    // differs: 5 at row 2, column 2 comes before 8 at row 3, column 2.
    auto first = board->findBlocksToMove(1, 2);
    EXPECT_EQ(first->first->id, 5);
    EXPECT_EQ(first->second->id, 8);
    auto second = board->findBlocksToMove(2, 3);
    EXPECT_EQ(second->first->id, 7);
    EXPECT_EQ(second->second->id, 9);
    // Equal arrangements have no differing cell, so there is no pair.
    EXPECT_FALSE(board->findBlocksToMove(2, 2));
}
