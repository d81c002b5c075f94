// What one swap decides, by the way it is made: the moves it counts, what it locks, and the
// hint, undo and shield state it leaves for the level to show.
#include <gtest/gtest.h>

#include "game/classes/level/Board.hpp"
#include "tests/support/Levels.hpp"

using game::BlockState;
using game::Board;
using Mode = Board::SwapMode;
using namespace testing_levels;

TEST(BoardSwap, EachModeCountsItsOwnWay) {
    struct Case {
        Mode mode;
        int moves, moveID;  // change of each block's moves and of the move id
        bool undoable, reported, hintsDisabled;
    };
    const Case cases[] = {
        {Mode::Replay, +1, +1, false, false, false},
        {Mode::HintReplay, -1, -1, false, false, false},
        {Mode::User, -1, -1, true, true, true},
        {Mode::Undo, +1, +1, false, true, false},
    };
    for (const auto& c : cases) {
        auto board = startedBoard(loadFixture(3, 3));
        auto [a, b] = nextSolutionPair(*board);
        const int movesA = a->moves, movesB = b->moves, id = board->getCurrentMoveID();
        const int rowA = a->row, columnA = a->column, rowB = b->row, columnB = b->column;
        board->select(*board->findBlockAtPosition(1, 1), true);
        const auto outcome = board->swap(*a, *b, c.mode);
        const int mode = static_cast<int>(c.mode);
        EXPECT_EQ(outcome.mode, c.mode);
        EXPECT_EQ(outcome.pair, (Board::Pair{a, b}));
        EXPECT_EQ(a->moves - movesA, c.moves) << mode;
        EXPECT_EQ(b->moves - movesB, c.moves) << mode;
        EXPECT_EQ(board->getCurrentMoveID() - id, c.moveID) << mode;
        EXPECT_EQ(std::pair(a->row, a->column), std::pair(rowB, columnB)) << mode;
        EXPECT_EQ(std::pair(b->row, b->column), std::pair(rowA, columnA)) << mode;
        EXPECT_EQ(board->hasMovesToUndo(), c.undoable) << mode;
        EXPECT_EQ(board->isUndoEnabled(), c.undoable) << mode;
        EXPECT_EQ(outcome.undoEnabled, c.undoable) << mode;
        EXPECT_EQ(outcome.reported, c.reported) << mode;
        EXPECT_EQ(outcome.hintsDisabled, c.hintsDisabled) << mode;
        EXPECT_FALSE(board->isSwapReady()) << mode;  // a swap ends any selection
        // Only a block that has used its last move locks.
        std::vector<BlockState*> spent;
        for (BlockState* block : {a, b})
            if (block->moves == 0) spent.push_back(block);
        EXPECT_EQ(outcome.locked, spent) << mode;
    }
}

TEST(BoardSwap, SelectionPairsOnlyASecondBlock) {
    auto board = startedBoard(loadFixture(3, 3));
    BlockState* a = board->findBlockAtPosition(2, 2);
    BlockState* b = board->findBlockAtPosition(2, 5);
    EXPECT_FALSE(board->select(*a, false));
    // Without a lift the rest of the board stays touchable (a replay, the editor).
    for (const auto& block : board->getBlockRegistration()) EXPECT_TRUE(block->enabled);
    const auto pair = board->select(*b, false);
    ASSERT_TRUE(pair);
    EXPECT_EQ(*pair, (Board::Pair{a, b}));
    EXPECT_FALSE(board->isSwapReady());
    EXPECT_EQ(board->getCurrentMoveID(), 31);  // selecting swaps nothing
}

TEST(BoardSwap, WhoMadeTheSwapDecidesHintsAndUndo) {
    struct Case {
        const char* who;
        bool hint, touched;
        bool hintsDisabled, hintsEnabled, undoEnabled, startMoves;
    };
    const Case cases[] = {
        // The player's own swap spends the hints until the board is back at its start.
        {"own", false, true, true, false, true, false},
        // A hint's swap leaves undo alone and makes the reached board the new start.
        {"hint", true, false, false, true, false, true},
        // The demo plays untouched: undoable like an own swap, yet the start moves along.
        {"demo", false, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        auto board = startedBoard(loadFixture(3, 2));
        Board::Pair pair = nextSolutionPair(*board);
        if (c.hint) {
            const auto hint = board->hint();
            ASSERT_EQ(hint.answer, Board::HintAnswer::Play);
            EXPECT_FALSE(board->isHintsEnabled());
            pair = hint.pair;
        }
        if (c.touched) board->setUserMoved(true);
        const auto outcome = board->swap(*pair.first, *pair.second, Mode::User);
        EXPECT_EQ(outcome.hintsDisabled, c.hintsDisabled) << c.who;
        EXPECT_EQ(outcome.hintsEnabled, c.hintsEnabled) << c.who;
        EXPECT_EQ(board->isHintsEnabled(), c.hintsEnabled) << c.who;
        EXPECT_EQ(outcome.undoEnabled, c.undoEnabled) << c.who;
        EXPECT_EQ(board->getStartMoveID(), c.startMoves ? 9 : 10) << c.who;
        EXPECT_EQ(board->hasUserMoved(), c.touched) << c.who;
        EXPECT_FALSE(board->isHintMove()) << c.who;  // the pair's report ends a hint move
        EXPECT_TRUE(outcome.reported) << c.who;
        for (const auto& block : board->getBlockRegistration())
            EXPECT_EQ(block->enabled, !block->locked) << c.who;
    }
}

TEST(BoardSwap, AFailedSwapShutsTheBoardAndUndoReopensIt) {
    // Start: 4 2 3 / 1 5 6 / 8 9 7; blocks 1 and 4 have one move each, 2 has none.
    auto board = startedBoard(buildLevel(3, {{1, 1, 2, 1}, {3, 1, 3, 2}, {3, 2, 3, 3}}));
    BlockState* four = board->getBlockByID(4);
    BlockState* two = board->getBlockByID(2);
    board->setUserMoved(true);
    const auto failed = board->swap(*four, *two, Mode::User);
    EXPECT_EQ(failed.locked, (std::vector<BlockState*>{four, two}));
    EXPECT_EQ(failed.invalidated, std::vector<BlockState*>{four});
    EXPECT_TRUE(failed.incomplete);
    EXPECT_TRUE(failed.reported);
    EXPECT_FALSE(failed.complete);
    for (const auto& block : board->getBlockRegistration()) EXPECT_FALSE(block->enabled);
    const auto undone = board->undo();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->locked.empty() && undone->invalidated.empty());
    EXPECT_FALSE(undone->incomplete);
    EXPECT_TRUE(undone->reported);
    EXPECT_TRUE(undone->hintsEnabled);  // back at the start of the player's own moves
    EXPECT_FALSE(undone->undoEnabled);
    EXPECT_FALSE(board->hasUserMoved());
    for (const auto& block : board->getBlockRegistration()) EXPECT_TRUE(block->enabled);
}

TEST(BoardSwap, RestartIsANewAttempt) {
    auto board = startedBoard(buildLevel(3, {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 2, 3}}));
    BlockState* a = board->findBlockAtPosition(1, 1);
    BlockState* b = board->findBlockAtPosition(1, 2);
    board->setUserMoved(true);
    board->swap(*a, *b, Mode::User);
    ASSERT_TRUE(board->incomplete());
    ASSERT_TRUE(board->isUndoEnabled());
    // A hint asked for and cut short by the restart before its swap was made.
    board->restart();
    board->repositionThroughFromStart();
    EXPECT_EQ(board->hint().answer, Board::HintAnswer::Play);
    board->restart();
    board->repositionThroughFromStart();
    EXPECT_FALSE(board->isHintMove());
    EXPECT_FALSE(board->isUndoEnabled());
    EXPECT_FALSE(board->hasMovesToUndo());
    EXPECT_FALSE(board->undo());
    EXPECT_TRUE(board->incomplete());  // a later failure is announced again
    EXPECT_EQ(board->getCurrentMoveID(), 4);
    EXPECT_EQ(cells(*board), arrangement(buildLevel(3, {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 2, 3}}), 4));
    // The player's first swap of the new attempt is an own swap again.
    auto [c, d] = nextSolutionPair(*board);
    board->setUserMoved(true);
    const auto own = board->swap(*c, *d, Mode::User);
    EXPECT_TRUE(own.hintsDisabled);
    EXPECT_TRUE(own.undoEnabled);
}

TEST(BoardSwap, CompletionIsDecidedOnceAndAnnouncedOncePerBoard) {
    auto board = startedBoard(loadFixture(3, 1));
    int completing = 0;
    while (!board->isCompleted()) {
        auto [a, b] = nextSolutionPair(*board);
        completing += board->swap(*a, *b, Mode::User).complete;
    }
    EXPECT_EQ(completing, 1);
    EXPECT_TRUE(board->complete());
    // Nothing that follows completes the level again, not even a restart.
    const auto undone = board->undo();
    ASSERT_TRUE(undone);
    const auto again = board->swap(*undone->pair.first, *undone->pair.second, Mode::User);
    EXPECT_FALSE(again.complete);
    EXPECT_FALSE(again.reported);
    board->restart();
    EXPECT_FALSE(board->complete());
}
