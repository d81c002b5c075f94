#include "tests/server/ReplaySolutions.hpp"

#include "game/classes/level/Board.hpp"
#include "game/classes/level/Data.hpp"

namespace replaytest {

nlohmann::json solutionMoves(const nlohmann::json& record) {
    auto data = std::make_shared<game::Data>(nullptr, std::make_shared<nlohmann::json>(record));
    game::Board board(data);
    board.repositionThroughFromStart();
    auto moves = nlohmann::json::array();
    for (const auto& [a, b] : board.getDemoMoves()) {
        moves.push_back({a->row, a->column, b->row, b->column});
        board.swap(*a, *b, game::Board::SwapMode::User);
    }
    return moves;
}

int levelSwaps(const nlohmann::json& record) {
    return game::Data(nullptr, std::make_shared<nlohmann::json>(record)).getMoveCount() - 1;
}

}  // namespace replaytest
