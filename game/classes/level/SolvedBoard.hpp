#pragma once
// The solved board of a generated level as a level file holds it: every block on the row of its
// own hue. The palette tool writes it beside the hues, and the editor lays it out again before it
// scrambles the board.
#include <nlohmann/json.hpp>

namespace generation {

// The c × c blocks of a generated level: block k has hue ⌈k / c⌉.
nlohmann::json solvedBlocks(int colors);
// The move list of a solved board alone: row j holds blocks (j − 1) c + 1 to j c.
nlohmann::json solvedMoves(int colors);

}  // namespace generation
