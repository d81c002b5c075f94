/*
 * Supplies level records, either loaded from fixture files or built from a list of swaps, and
 * turns them into boards that tests can play without a scene. Both cells() and arrangement()
 * return rows of block ids, so a board can be compared directly with a move of its record.
 */
#include "tests/support/Levels.hpp"

#include <fstream>

namespace testing_levels {

std::filesystem::path fixtureDir() {
    return std::filesystem::path(TESSIVA_SOURCE_DIR) / "tests/fixtures/levels";
}

// Parsing throws when the file is missing or malformed, so a wrong id stops the test here.
nlohmann::json loadFixture(int pathid, int levelid) {
    std::ifstream in(fixtureDir() / std::to_string(pathid) / ("level-" + std::to_string(levelid) + ".json"));
    return nlohmann::json::parse(in);
}

// Needs at least two hues, because the colour step divides by huecount - 1. With three hues f is
// 0, 0.5 and 1, giving hue angles 10, 110 and 210.
nlohmann::json buildLevel(int huecount, const std::vector<CellSwap>& swaps, int pathid, int levelid) {
    nlohmann::json record = {{"pathid", pathid},
                             {"id", levelid},
                             {"h", nlohmann::json::array()},
                             {"b", nlohmann::json::array()},
                             {"m", nlohmann::json::array()}};
    for (int r = 1; r <= huecount; ++r) {
        const double f = static_cast<double>(r - 1) / (huecount - 1);
        record["h"].push_back({{"id", r},
                               {"rgb", {{"r", 1 - f}, {"g", 0.5}, {"b", f}}},
                               {"hsl", {{"h", 10 + 200 * f}, {"s", 80}, {"l", 60}}}});
    }
    // Integer division gives each solved row one hue: with three hues, blocks 1 to 3 get hue 1 and
    // 4 to 6 get hue 2.
    for (int k = 1; k <= huecount * huecount; ++k)
        record["b"].push_back({{"id", k}, {"hueid", (k - 1) / huecount + 1}});
    std::vector<std::vector<int>> grid(huecount, std::vector<int>(huecount));
    for (int r = 0; r < huecount; ++r)
        for (int c = 0; c < huecount; ++c) grid[r][c] = r * huecount + c + 1;
    // Stores a copy of the grid as it stands, numbered from 1 in order of storing.
    auto push = [&] {
        nlohmann::json move = {{"id", record["m"].size() + 1}, {"r", nlohmann::json::array()}};
        for (int r = 0; r < huecount; ++r) move["r"].push_back({{"id", r + 1}, {"b", grid[r]}});
        record["m"].push_back(move);
    };
    push();
    // Swaps add up and count cells from 1. With three hues, swapping (1,1) and (2,1) makes the
    // first column of move 2 read 4, 1, 7.
    for (const auto& s : swaps) {
        std::swap(grid[s.row1 - 1][s.column1 - 1], grid[s.row2 - 1][s.column2 - 1]);
        push();
    }
    return record;
}

std::unique_ptr<game::Board> makeBoard(const nlohmann::json& record) {
    auto data = std::make_shared<game::Data>(nullptr, std::make_shared<nlohmann::json>(record));
    return std::make_unique<game::Board>(data);
}

std::unique_ptr<game::Board> startedBoard(const nlohmann::json& record) {
    auto board = makeBoard(record);
    board->repositionThroughFromStart();
    board->enableBlocks();
    return board;
}

// Call only while a solution swap remains, since the result is dereferenced unchecked.
game::Board::Pair nextSolutionPair(const game::Board& board) {
    return *board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
}

game::Board::Outcome playSwap(game::Board& board, game::BlockState& a, game::BlockState& b) {
    return board.swap(a, b, game::Board::SwapMode::User);
}

std::vector<std::vector<int>> cells(const game::Board& board) {
    const int n = board.getHueCount();
    std::vector<std::vector<int>> grid(n, std::vector<int>(n, 0));
    for (const auto& block : board.getBlockRegistration())
        if (block->row >= 1 && block->column >= 1) grid[block->row - 1][block->column - 1] = block->id;
    return grid;
}

// Looks the move up by position, which relies on ids running 1, 2, 3 in file order.
std::vector<std::vector<int>> arrangement(const nlohmann::json& record, int moveID) {
    std::vector<std::vector<int>> grid;
    for (const auto& row : record["m"][moveID - 1]["r"]) grid.push_back(row["b"].get<std::vector<int>>());
    return grid;
}

}  // namespace testing_levels
