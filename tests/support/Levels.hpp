#pragma once
// Level records for tests: the hand-made fixture files, and small boards built from a list of swaps.
#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/classes/level/Board.hpp"

namespace testing_levels {

// tests/fixtures/levels, laid out like data/levels.
std::filesystem::path fixtureDir();
// The fixture level file of that chapter and level.
nlohmann::json loadFixture(int pathid, int levelid);

struct CellSwap {
    int row1, column1, row2, column2;
};
// A level of H hues whose arrangements are the solved board followed by each swap in turn.
nlohmann::json buildLevel(int huecount, const std::vector<CellSwap>& swaps, int pathid = 3, int levelid = 1);

// A board over a copy of the record.
std::unique_ptr<game::Board> makeBoard(const nlohmann::json& record);
// A board over a copy of the record, replayed to its start arrangement with every block enabled.
std::unique_ptr<game::Board> startedBoard(const nlohmann::json& record);
// The next swap of the level's own solution from where the board stands.
game::Board::Pair nextSolutionPair(const game::Board& board);

// The player's swap of a and b, with its end-of-move rule.
game::Board::Outcome playSwap(game::Board& board, game::BlockState& a, game::BlockState& b);

// The board's cells as block ids, row by row.
std::vector<std::vector<int>> cells(const game::Board& board);
// The cells of one arrangement of the record.
std::vector<std::vector<int>> arrangement(const nlohmann::json& record, int moveID);

}  // namespace testing_levels
