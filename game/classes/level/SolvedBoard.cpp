/*
 * Builds the block list and the single solved move record as JSON, numbering blocks from 1 row by
 * row in both, so that a block's row in the move is also its hue.
 */
#include "game/classes/level/SolvedBoard.hpp"

namespace generation {

using nlohmann::json;

json solvedBlocks(int colors) {
    auto blocks = json::array();
    // With three colours, block 3 gets hue 5 / 3 = 1 and block 4 gets 6 / 3 = 2.
    for (int k = 1; k <= colors * colors; ++k)
        blocks.push_back({{"id", k}, {"hueid", (k + colors - 1) / colors}});
    return blocks;
}

json solvedMoves(int colors) {
    auto rows = json::array();
    for (int j = 1; j <= colors; ++j) {
        auto ids = json::array();
        for (int k = (j - 1) * colors + 1; k <= j * colors; ++k) ids.push_back(k);
        rows.push_back({{"id", j}, {"b", ids}});
    }
    return json::array({{{"id", 1}, {"r", rows}}});
}

}  // namespace generation
