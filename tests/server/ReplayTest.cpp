// The replay of a sitting on a daily level: the level's own solution is complete with the game's
// score, with undos and restarts spending their swaps; every swap a player's taps could not make,
// an unfinished board, a move after the solve and another date's solution are refused.
#include <gtest/gtest.h>

#include <functional>

#include "game/classes/level/Board.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/level/Replay.hpp"
#include "tests/server/ReplaySolutions.hpp"

namespace {

using nlohmann::json;
using Verdict = game::Replay::Result::Verdict;

const std::string DATE = "2027-03-10";  // a Wednesday

game::Replay::Result replay(const json& record, const json& moves) {
    std::string why;
    auto parsed = game::parseReplayMoves(moves, &why);
    EXPECT_TRUE(parsed) << why << " " << moves.dump();
    if (!parsed) return {};
    return game::Replay(record).play(*parsed);
}

// The moves of the solution up to the first swap that locks a block, with that block's cell and
// another cell of its row.
struct Locked {
    json prefix = json::array();
    int row = 0, column = 0, other = 0;
};
Locked firstLock(const json& record, const json& solution) {
    auto data = std::make_shared<game::Data>(nullptr, std::make_shared<json>(record));
    game::Board board(data);
    board.repositionThroughFromStart();
    board.enableBlocks();
    Locked found;
    for (const auto& move : solution) {
        found.prefix.push_back(move);
        auto* a = board.findBlockAtPosition(move[0], move[1]);
        auto* b = board.findBlockAtPosition(move[2], move[3]);
        const auto outcome = board.swap(*a, *b, game::Board::SwapMode::User);
        if (outcome.locked.empty()) continue;
        const auto* block = outcome.locked.front();
        found.row = block->row;
        found.column = block->column;
        found.other = block->column == 1 ? 2 : 1;
        return found;
    }
    ADD_FAILURE() << "no swap of the solution locks a block";
    return found;
}

json concat(std::initializer_list<json> parts) {
    json all = json::array();
    for (const auto& part : parts)
        for (const auto& move : part) all.push_back(move);
    return all;
}

TEST(Replay, SolutionsAreCompleteWithTheGamesScoreAndForgedSittingsAreRefused) {
    const json record = replaytest::dailyRecord(DATE);
    const json solution = replaytest::solutionMoves(record);
    const int swaps = replaytest::levelSwaps(record);
    ASSERT_GE(swaps, 3);
    ASSERT_EQ(static_cast<int>(solution.size()), swaps);
    const json first = json::array({solution[0]}), two = json::array({solution[0], solution[1]});
    json unfinished = solution;
    unfinished.erase(unfinished.end() - 1);
    const auto locked = firstLock(record, solution);
    const json tomorrow = replaytest::solutionMoves(replaytest::dailyRecord("2027-03-11"));
    const json diagonal = json::array({json::array({1, 1, 2, 2})});

    struct Case {
        const char* name;
        json moves;
        Verdict verdict;
        int score = 0;    // Complete
        size_t move = 0;  // Illegal
    };
    const size_t n = solution.size();
    const Case cases[] = {
        {"the solution", solution, Verdict::Complete, swaps},
        {"a swap taken back first", concat({first, json::array({"undo"}), solution}), Verdict::Complete,
         swaps - 1},
        {"a restart after two swaps", concat({two, json::array({"restart"}), solution}), Verdict::Complete,
         swaps - 2},
        {"an undo with nothing to take back", concat({json::array({"undo"}), solution}), Verdict::Complete,
         swaps},
        {"a diagonal swap", diagonal, Verdict::Illegal, 0, 0},
        {"a locked block",
         concat({locked.prefix, json::array({{locked.row, locked.column, locked.row, locked.other}})}),
         Verdict::Illegal, 0, locked.prefix.size()},
        {"a cell above the board", json::array({{0, 1, 1, 1}}), Verdict::Illegal, 0, 0},
        {"a cell right of the board", json::array({{1, 1, 1, 99}}), Verdict::Illegal, 0, 0},
        {"a block with itself", json::array({{1, 1, 1, 1}}), Verdict::Illegal, 0, 0},
        {"an unfinished board", unfinished, Verdict::Unfinished},
        {"nothing played", json::array(), Verdict::Unfinished},
        {"a swap after the solve", concat({solution, json::array({solution[0]})}), Verdict::Illegal, 0, n},
        {"an undo after the solve", concat({solution, json::array({"undo"})}), Verdict::Illegal, 0, n},
        {"a restart after the solve", concat({solution, json::array({"restart"})}), Verdict::Illegal, 0, n},
    };
    for (const auto& c : cases) {
        const auto result = replay(record, c.moves);
        EXPECT_EQ(result.verdict, c.verdict) << c.name << ": " << result.why;
        if (c.verdict == Verdict::Complete) {
            EXPECT_EQ(result.score, c.score) << c.name;
        } else {
            EXPECT_FALSE(result.why.empty()) << c.name;
        }
        if (c.verdict == Verdict::Illegal) {
            EXPECT_EQ(result.move, c.move) << c.name << ": " << result.why;
        }
    }
    // Another date's solution never solves this date's level.
    EXPECT_NE(replay(record, tomorrow).verdict, Verdict::Complete);
    // One replay object judges every sitting from a fresh board.
    game::Replay again(record);
    auto parsed = game::parseReplayMoves(solution, nullptr);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(again.play(*parsed).score, swaps);
    EXPECT_EQ(again.play(*parsed).score, swaps);
}

TEST(Replay, EveryRestartRebuildsTheSameStartBoard) {
    // A Monday's small board, this table's Wednesday and a Sunday's largest.
    for (const char* date : {"2027-03-08", "2027-03-10", "2027-03-14"}) {
        const json record = replaytest::dailyRecord(date);
        const json solution = replaytest::solutionMoves(record);
        const int swaps = replaytest::levelSwaps(record);
        const json prefix = {solution[0], solution[1], "restart",   "restart", solution[0],
                             "undo",      "restart",   solution[0], "restart"};
        const auto result = replay(record, concat({prefix, solution}));
        EXPECT_EQ(result.verdict, Verdict::Complete) << date << ": " << result.why;
        EXPECT_EQ(result.score, std::max(0, swaps - 4)) << date;
        // A restart in the middle of the solution, and the solution again.
        const json half(solution.begin(), solution.begin() + swaps / 2);
        const auto again = replay(record, concat({half, json::array({"restart"}), solution}));
        EXPECT_EQ(again.verdict, Verdict::Complete) << date << ": " << again.why;
        EXPECT_EQ(again.score, std::max(0, swaps - swaps / 2)) << date;
    }
}

TEST(Replay, TheScoreIsTwiceTheSwapsLessThoseSpentNeverBelowZero) {
    EXPECT_EQ(game::movesLeft(5, 5), 5);
    EXPECT_EQ(game::movesLeft(5, 0), 10);
    EXPECT_EQ(game::movesLeft(5, 10), 0);
    EXPECT_EQ(game::movesLeft(5, 11), 0);
    EXPECT_EQ(game::movesLeft(0, 0), 0);
}

TEST(Replay, MovesAreOnlySwapsOfFourWholeNumbersUndoAndRestart) {
    const json refused[] = {
        json::object(),
        json("undo"),
        json::array({"jump"}),
        json::array({"Undo"}),
        json::array({json::array({1, 2, 3})}),
        json::array({json::array({1, 2, 3, 4, 5})}),
        json::array({json::array({1.5, 2, 3, 4})}),
        json::array({json::array({"1", 2, 3, 4})}),
        json::array({json::array({1, 2, 3, nullptr})}),
        json::array({json::array({1, 2, 3, 4294967297LL})}),
        json::array({json::object({{"r", 1}})}),
        json::array({true}),
    };
    for (const auto& moves : refused) {
        std::string why;
        EXPECT_FALSE(game::parseReplayMoves(moves, &why)) << moves.dump();
        EXPECT_FALSE(why.empty()) << moves.dump();
    }
    auto parsed =
        game::parseReplayMoves(json::array({json::array({1, 2, 1, 3}), "undo", "restart"}), nullptr);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[0].kind, game::ReplayMove::Kind::Swap);
    EXPECT_EQ((*parsed)[0].c2, 3);
    EXPECT_EQ((*parsed)[1].kind, game::ReplayMove::Kind::Undo);
    EXPECT_EQ((*parsed)[2].kind, game::ReplayMove::Kind::Restart);
    // A bound on the number of moves.
    EXPECT_FALSE(game::parseReplayMoves(json::array({"undo", "undo", "undo"}), nullptr, 2));
}

}  // namespace
