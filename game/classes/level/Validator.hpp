#pragma once
// Checks a level file before it ships: a well-formed board, consecutive arrangements one swap
// apart, every block starting with 1 to 6 moves, hues whose rgb is their hsl through the game's
// conversion, neighbouring rows far enough apart, and, where asked, the start board the
// first-play tutorial is written against. Problems come back as readable lines.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace levelcheck {

struct Rules {
    double contrastFloor = 0;          // least CIEDE2000 difference between neighbouring rows
    bool tutorial = false;             // the start board must suit the first-play tutorial
    std::set<std::string> indicators;  // the dot pictures that exist; empty accepts any name
    int minMoves = 1, maxMoves = 6;    // moves each block carries at the start
    double hueTolerance = 1e-5;        // rgb against hsl, per channel
};

// The rules a shipped level of that chapter and number must pass: the chapter's contrast floor from
// the palette design ("chapters": [{"id", "floor"}]), the known dot pictures, and the tutorial layout
// for level 1 of chapters 1 and 2.
Rules shippedRules(const nlohmann::json& design, const std::set<std::string>& indicators, int pathid,
                   int levelid);

// Everything wrong with the level record; empty when it may ship.
std::vector<std::string> validateLevel(const nlohmann::json& level, const Rules& rules);

// Replays the arrangements from the solved board forward and counts each block's swaps, by block id.
// Absent when the record is malformed or two consecutive arrangements are not one swap apart.
std::optional<std::map<int, int>> replayMoveCounts(const nlohmann::json& level);

// The two blocks that differ between two arrangements: the first cell (row by row, left to right)
// whose ids differ gives the block of `from` and the block of `to` there.
std::optional<std::pair<int, int>> findBlocksToMove(const nlohmann::json& from, const nlohmann::json& to);

// Whether the start board suits the tutorial: the block at row 1, column 2 belongs to row 2 and needs
// one move; the block at row 2, column 2 needs two and does not belong to row 3; the block at row 3,
// column 2 can move; and swapping the first two is the level's own first step towards the solution.
bool hasTutorialLayout(const nlohmann::json& level);

// The smallest CIEDE2000 difference between neighbouring rows of the level's hues.
double smallestRowDifference(const nlohmann::json& level);

}  // namespace levelcheck
