/*
 * Reads a level record as JSON and collects a line of text for each rule it breaks. validateLevel
 * takes the board size from the number of hues, checks the structure and stops there on a problem,
 * since the hue and move checks rely on that size. cellsOf turns one move record into a flat list
 * of ids, and swappedCells compares two such lists, which is how both the move check and the
 * replay judge a step. The tutorial test comes last and runs on a level that has no problems so
 * far.
 */
#include "game/classes/level/Validator.hpp"

#include <algorithm>
#include <cmath>

#include "game/libs/colors.hpp"
#include "game/libs/colors_difference.hpp"

namespace levelcheck {
namespace {

using nlohmann::json;

// A number written as 1.0 is parsed as floating point and does not count as whole.
bool isWhole(const json& value) {
    return value.is_number_integer() || value.is_number_unsigned();
}

// The board of one move record as block ids row by row, or absent when it is not H rows of H ids.
std::optional<std::vector<int>> cellsOf(const json& move, int size) {
    // A result that is present holds exactly size * size ids, with the cell at row r and column c,
    // both from 0, at r * size + c. The ids are not range-checked here; isPermutation does that.
    if (!move.is_object() || !move.contains("r") || !move["r"].is_array()) return std::nullopt;
    const auto& rows = move["r"];
    if (static_cast<int>(rows.size()) != size) return std::nullopt;
    std::vector<int> cells;
    for (int r = 0; r < size; ++r) {
        const auto& row = rows[r];
        // Row ids have to run 1, 2, 3 in file order, so a record with shuffled rows is rejected
        // rather than sorted.
        if (!row.is_object() || !row.contains("id") || !isWhole(row["id"]) || row["id"].get<int>() != r + 1)
            return std::nullopt;
        if (!row.contains("b") || !row["b"].is_array() || static_cast<int>(row["b"].size()) != size)
            return std::nullopt;
        for (const auto& id : row["b"]) {
            if (!isWhole(id)) return std::nullopt;
            cells.push_back(id.get<int>());
        }
    }
    return cells;
}

// The number of hues is the side of the board. A malformed record gives 0, which checkStructure
// reports as a size out of range and replayMoveCounts turns into an absent result.
int sizeOf(const json& level) {
    if (!level.is_object() || !level.contains("h") || !level["h"].is_array()) return 0;
    return static_cast<int>(level["h"].size());
}

// Takes a copy because it sorts. Place i must then hold i + 1, so a duplicate, a gap or an id out
// of range shows up: 1, 2, 2, 4 fails at the third place.
bool isPermutation(std::vector<int> cells) {
    std::sort(cells.begin(), cells.end());
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] != static_cast<int>(i) + 1) return false;
    return true;
}

// The two cells a swap exchanged between consecutive boards, when it is one swap in a row or column.
std::optional<std::pair<int, int>> swappedCells(const std::vector<int>& from, const std::vector<int>& to,
                                                int size) {
    // Both boards must have the same length, since the loop runs over one and indexes the other.
    std::vector<int> differ;
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i] != to[i]) differ.push_back(static_cast<int>(i));
    if (differ.size() != 2) return std::nullopt;
    int p = differ[0], q = differ[1];
    // Two differing cells are not yet a swap: the ids must also have changed places, or a block
    // was replaced by another.
    if (from[p] != to[q] || from[q] != to[p]) return std::nullopt;
    // On a side of 3, cells 1 and 4 share a column (both leave remainder 1) and pass, while cells
    // 1 and 3 share neither row nor column and fail.
    bool sameRow = p / size == q / size, sameColumn = p % size == q % size;
    if (!sameRow && !sameColumn) return std::nullopt;
    return std::make_pair(p, q);
}

void checkStructure(const json& level, int size, std::vector<std::string>& problems) {
    for (const char* key : {"pathid", "id"})
        if (!level.contains(key) || !isWhole(level[key]))
            problems.push_back(std::string("no whole number ") + key);
    if (size < 3 || size > 7) problems.push_back("board size " + std::to_string(size) + " is not 3 to 7");
    // A block list of the wrong length ends the check, because the loop below reads the list by
    // index. The problems found before it are kept and returned together.
    if (!level.contains("b") || !level["b"].is_array() ||
        static_cast<int>(level["b"].size()) != size * size) {
        problems.push_back("block list is not H x H long");
        return;
    }
    for (int k = 1; k <= size * size; ++k) {
        const auto& block = level["b"][k - 1];
        // The terms are ordered so that the type tests guard the comparisons after them. On a side
        // of 5, block 5 must have hue 9 / 5 = 1 and block 6 hue 10 / 5 = 2.
        bool ok = block.is_object() && block.contains("id") && isWhole(block["id"]) && block["id"] == k &&
                  block.contains("hueid") && isWhole(block["hueid"]) &&
                  block["hueid"] == (k + size - 1) / size;
        if (!ok)
            problems.push_back("block " + std::to_string(k) + " is not {id " + std::to_string(k) +
                               ", hueid " + std::to_string((k + size - 1) / size) + "}");
    }
}

// Relies on the hue list being an array, which the size test in checkStructure has established. A
// hue that cannot be read further is skipped, so the ones after it are still reported.
void checkHues(const json& level, const Rules& rules, std::vector<std::string>& problems) {
    int row = 0;
    for (const auto& hue : level["h"]) {
        ++row;
        std::string name = "hue " + std::to_string(row);
        // A missing id reads as null, which differs from any row number and so lands in the same
        // message as a wrong one.
        if (!hue.is_object() || hue.value("id", json()) != row) {
            problems.push_back(name + " has not the id of its row");
            continue;
        }
        if (!hue.contains("hsl") || !hue.contains("rgb") || !hue["hsl"].is_object() ||
            !hue["rgb"].is_object()) {
            problems.push_back(name + " lacks hsl or rgb");
            continue;
        }
        const auto &hsl = hue["hsl"], &rgb = hue["rgb"];
        // The six channels are tested before they are converted, because the JSON library throws
        // when a string or null is read as a double.
        bool numbers = true;
        for (const char* key : {"h", "s", "l"})
            numbers = numbers && hsl.contains(key) && hsl[key].is_number();
        for (const char* key : {"r", "g", "b"})
            numbers = numbers && rgb.contains(key) && rgb[key].is_number();
        if (hue.contains("p") && !hue["p"].is_boolean())
            problems.push_back(name + " has a pastel flag that is not boolean");
        if (!numbers) {
            problems.push_back(name + " has a non-numeric channel");
            continue;
        }
        double h = hsl["h"], s = hsl["s"], l = hsl["l"];
        if (h < 0 || h > 360 || s < 0 || s > 100 || l < 0 || l > 100)
            problems.push_back(name + " hsl is out of range");
        auto expected = colors::hslToRGB(colors::clampHue(h), s, l, hue.value("p", false));
        double channels[3][2] = {{expected.r, rgb["r"]}, {expected.g, rgb["g"]}, {expected.b, rgb["b"]}};
        for (auto& [want, have] : channels) {
            if (have < 0 || have > 1) problems.push_back(name + " rgb is out of 0 to 1");
            // The computed channel is clamped first, so a conversion that lands just above 1 still
            // matches a stored 1. With the default tolerance a stored 0.50002 against a computed
            // 0.5 is a mismatch.
            if (std::abs(std::clamp(want, 0.0, 1.0) - have) > rules.hueTolerance)
                problems.push_back(name + " rgb does not match its hsl");
        }
    }
    // smallestRowDifference reads the rgb channels without testing them, so it may run only when
    // no hue was found faulty. A floor of 0 turns the contrast check off.
    if (problems.empty() && rules.contrastFloor > 0) {
        double smallest = smallestRowDifference(level);
        if (smallest < rules.contrastFloor)
            problems.push_back("neighbouring rows only " + std::to_string(smallest) + " apart, floor " +
                               std::to_string(rules.contrastFloor));
    }
}

void checkMoves(const json& level, int size, const Rules& rules, std::vector<std::string>& problems) {
    if (!level.contains("m") || !level["m"].is_array() || level["m"].size() < 2) {
        problems.push_back("fewer than two arrangements");
        return;
    }
    const auto& moves = level["m"];
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto& move = moves[i];
        std::string name = "move " + std::to_string(i + 1);
        if (!move.is_object() || move.value("id", json()) != i + 1)
            problems.push_back(name + " has not its position as id");
        auto cells = cellsOf(move, size);
        // Stopping at the first unreadable board is what lets the code below dereference cellsOf
        // for the other moves without asking again.
        if (!cells || !isPermutation(*cells)) {
            problems.push_back(name + " is not an arrangement of every block");
            return;
        }
    }
    auto solved = *cellsOf(moves[0], size);
    for (int k = 0; k < size * size; ++k)
        if (solved[k] != k + 1) {
            problems.push_back("move 1 is not the solved board");
            break;
        }
    // The index counts from 0 and the message from 1, so step i compares the moves named i and i +
    // 1.
    for (size_t i = 1; i < moves.size(); ++i)
        if (!swappedCells(*cellsOf(moves[i - 1], size), *cellsOf(moves[i], size), size))
            problems.push_back("moves " + std::to_string(i) + " and " + std::to_string(i + 1) +
                               " are not one swap in a row or column apart");
    // The list may already hold hue problems, and those skip the counts too. Past this point the
    // boards are known to be one swap apart, so the replay has a result to dereference.
    if (!problems.empty()) return;
    auto counts = replayMoveCounts(level);
    for (const auto& [id, count] : *counts)
        if (count < rules.minMoves || count > rules.maxMoves)
            problems.push_back("block " + std::to_string(id) + " starts with " + std::to_string(count) +
                               " moves");
}

}  // namespace

std::optional<std::pair<int, int>> findBlocksToMove(const json& from, const json& to) {
    // The size comes from the first board alone; a second board of another size makes cellsOf fail
    // and the result absent. Two equal boards also give an absent result.
    int size = from.is_object() && from.contains("r") && from["r"].is_array()
                   ? static_cast<int>(from["r"].size())
                   : 0;
    auto a = cellsOf(from, size), b = cellsOf(to, size);
    if (!a || !b) return std::nullopt;
    for (size_t i = 0; i < a->size(); ++i)
        if ((*a)[i] != (*b)[i]) return std::make_pair((*a)[i], (*b)[i]);
    return std::nullopt;
}

std::optional<std::map<int, int>> replayMoveCounts(const json& level) {
    int size = sizeOf(level);
    if (size == 0 || !level.contains("m") || !level["m"].is_array() || level["m"].empty())
        return std::nullopt;
    const auto& moves = level["m"];
    auto board = cellsOf(moves[0], size);
    if (!board || !isPermutation(*board)) return std::nullopt;
    std::map<int, int> counts;
    // Entering each block with 0 first keeps blocks that are never swapped in the result, where
    // the minimum move count can catch them.
    for (int id : *board) counts[id] = 0;
    for (size_t i = 1; i < moves.size(); ++i) {
        auto next = cellsOf(moves[i], size);
        if (!next) return std::nullopt;
        if (!swappedCells(*board, *next, size)) return std::nullopt;
        // The boards were just shown to differ by one exchange, so the pair exists, and the ids at
        // the first differing cell are the two swapped blocks: 1 2 3 to 1 3 2 gives 2 and 3.
        auto pair = findBlocksToMove(moves[i - 1], moves[i]);
        ++counts[pair->first];
        ++counts[pair->second];
        board = next;
    }
    return counts;
}

bool hasTutorialLayout(const json& level) {
    int size = sizeOf(level);
    auto counts = replayMoveCounts(level);
    // The replay also proves that the move list exists and that its boards can be read, which the
    // lookups and dereferences below depend on.
    if (size < 3 || !counts || level["m"].size() < 2) return false;
    const auto& moves = level["m"];
    auto start = *cellsOf(moves.back(), size);
    auto before = *cellsOf(moves[moves.size() - 2], size);
    // Rows and columns count from 1 here, while the list counts from 0. On a side of 5, row 2,
    // column 2 is place 6.
    auto at = [&](int row, int column) { return start[(row - 1) * size + column - 1]; };
    auto hueOf = [size](int id) { return (id + size - 1) / size; };
    int first = at(1, 2), second = at(2, 2), third = at(3, 2);
    bool firstFits = hueOf(first) == 2 && (*counts)[first] == 1;
    bool secondFails = (*counts)[second] == 2 && hueOf(second) != 3;
    bool thirdMoves = (*counts)[third] >= 1;
    // The taught swap undoes the level's last generated swap, so the solution still holds after it.
    auto last = swappedCells(before, start, size);
    // Places 1 and size + 1 are column 2 of rows 1 and 2. Both pairs are put in ascending order so
    // that the comparison does not depend on which cell came first.
    bool taughtIsFirstStep = last && std::minmax(last->first, last->second) == std::minmax(1, size + 1);
    return firstFits && secondFails && thirdMoves && taughtIsFirstStep;
}

// Needs hues whose rgb channels are present and numeric. With fewer than two hues there is nothing
// to compare and the result stays at 1e9, above any real floor.
double smallestRowDifference(const json& level) {
    double smallest = 1e9;
    const auto& hues = level["h"];
    for (size_t i = 1; i < hues.size(); ++i) {
        const auto &a = hues[i - 1]["rgb"], &b = hues[i]["rgb"];
        smallest = std::min(smallest,
                            colordifference::rgbDifference(a["r"], a["g"], a["b"], b["r"], b["g"], b["b"]));
    }
    return smallest;
}

Rules shippedRules(const json& design, const std::set<std::string>& indicators, int pathid, int levelid) {
    Rules rules;
    rules.indicators = indicators;
    rules.tutorial = levelid == 1 && (pathid == 1 || pathid == 2);
    // A chapter without a numeric floor leaves contrastFloor at 0, which switches the contrast
    // check off. If several records carry the same id, the last one with a floor wins.
    if (design.is_object() && design.contains("chapters") && design["chapters"].is_array())
        for (const auto& chapter : design["chapters"])
            if (chapter.is_object() && chapter.value("id", 0) == pathid && chapter.contains("floor") &&
                chapter["floor"].is_number())
                rules.contrastFloor = chapter["floor"];
    return rules;
}

std::vector<std::string> validateLevel(const json& level, const Rules& rules) {
    std::vector<std::string> problems;
    if (!level.is_object()) return {"not a JSON object"};
    int size = sizeOf(level);
    checkStructure(level, size, problems);
    // The later checks index the blocks and boards by size, so they must not run on a broken
    // structure. Hues and moves are then both checked, so one pass reports the problems of both.
    if (!problems.empty()) return problems;
    checkHues(level, rules, problems);
    checkMoves(level, size, rules, problems);
    if (level.contains("indicator")) {
        const auto& kind = level["indicator"];
        if (!kind.is_string())
            problems.push_back("indicator is not a text");
        else if (!rules.indicators.empty() && !rules.indicators.count(kind.get<std::string>()))
            problems.push_back("unknown indicator " + kind.get<std::string>());
    }
    // The layout is judged only on a level that passed the rest, so this line does not pile on top
    // of the problem that caused it.
    if (problems.empty() && rules.tutorial && !hasTutorialLayout(level))
        problems.push_back("start board does not suit the first-play tutorial");
    return problems;
}

}  // namespace levelcheck
