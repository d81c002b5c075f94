/*
 * Checks level records and gives read access to their hues, blocks and arrangements. The check
 * walks a record from its outer shape inwards and returns the first problem as text, or an empty
 * string when the record passes. The list readers accept incomplete records: a missing list reads
 * as empty and a failed lookup gives null. Editing works only with the level editor switch on, and
 * each edit ends by passing the whole record to the game data.
 */
#include "game/classes/level/Data.hpp"

#include "game/libs/data/gamedata.hpp"
#include "game/libs/switches.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace game {

namespace {

const nlohmann::json& emptyList() {
    // Static, so that list can return a reference that outlives the call.
    static const nlohmann::json empty = nlohmann::json::array();
    return empty;
}

bool isNumber(const nlohmann::json& record, const char* key) {
    // The key is tested before it is read, since indexing a const json object with an absent key
    // is undefined.
    return record.is_object() && record.contains(key) && record[key].is_number();
}

// The first entry of a list whose id equals the number given, or null.
const nlohmann::json* findByID(const nlohmann::json& list, int id) {
    if (!list.is_array()) return nullptr;
    for (const auto& entry : list) {
        // Ids are compared as doubles, so an id of 2.5 does not match 2. The pointer returned
        // leads into the list itself and holds only while the list is unchanged.
        if (isNumber(entry, "id") && entry["id"].get<double>() == id) return &entry;
    }
    return nullptr;
}

std::string checkHues(const nlohmann::json& hues, int count) {
    for (int i = 0; i < count; ++i) {
        const auto& hue = hues[i];
        // A hue that is not an object, or has no numeric id, reads as id 0 and fails here, before
        // its colours are looked up.
        if (jsonInt(hue, "id") != i + 1) return "hue " + std::to_string(i + 1) + " is out of order";
        if (!hue.contains("rgb") || !hue.contains("hsl"))
            return "hue " + std::to_string(i + 1) + " has no colour";
        for (const char* key : {"r", "g", "b"})
            if (!isNumber(hue["rgb"], key)) return "hue " + std::to_string(i + 1) + " has a bad rgb";
        for (const char* key : {"h", "s", "l"})
            if (!isNumber(hue["hsl"], key)) return "hue " + std::to_string(i + 1) + " has a bad hsl";
    }
    return {};
}

// Also fills hueOf, block id to hue id, which the caller needs for the arrangements. With exactly
// count x count entries and no id repeated or out of range, every id must occur once: a board of 4
// hues has ids 1 to 16.
std::string checkBlocks(const nlohmann::json& blocks, int count, std::map<int, int>& hueOf) {
    if (!blocks.is_array() || static_cast<int>(blocks.size()) != count * count)
        return "the block list is not H x H";
    std::map<int, int> perHue;
    for (const auto& block : blocks) {
        const int id = jsonInt(block, "id"), hue = jsonInt(block, "hueid");
        if (id < 1 || id > count * count || hueOf.count(id)) return "block ids are not 1 to H x H";
        if (hue < 1 || hue > count) return "block " + std::to_string(id) + " has no hue";
        hueOf[id] = hue;
        ++perHue[hue];
    }
    // Only hues that occur are in the map, yet none can be missing: if each one present has count
    // blocks and the total is count x count, all of them are present.
    for (const auto& [hue, n] : perHue)
        if (n != count) return "hue " + std::to_string(hue) + " does not have H blocks";
    return {};
}

using Grid = std::vector<std::vector<int>>;

std::string readArrangement(const nlohmann::json& move, int position, int count, Grid& grid) {
    const std::string name = "arrangement " + std::to_string(position);
    if (jsonInt(move, "id") != position) return name + " is out of order";
    if (!move.contains("r") || !move["r"].is_array() || static_cast<int>(move["r"].size()) != count)
        return name + " does not have H rows";
    grid.assign(count, std::vector<int>(count, 0));
    std::set<int> seen;
    for (int r = 0; r < count; ++r) {
        const auto& row = move["r"][r];
        if (jsonInt(row, "id") != r + 1 || !row.contains("b") || !row["b"].is_array() ||
            static_cast<int>(row["b"].size()) != count)
            return name + " row " + std::to_string(r + 1) + " is malformed";
        for (int c = 0; c < count; ++c) {
            const auto& cell = row["b"][c];
            // A cell that is not a number becomes 0 and is refused by the range test below. As no
            // id may repeat, count x count accepted cells form a full permutation.
            const int id = cell.is_number() ? static_cast<int>(cell.get<double>()) : 0;
            if (id < 1 || id > count * count || !seen.insert(id).second)
                return name + " is not a permutation";
            grid[r][c] = id;
        }
    }
    return {};
}

// Two arrangements one swap apart: exactly two cells differ and they share a row or a column.
bool oneSwapApart(const Grid& a, const Grid& b) {
    // Both grids hold the same ids, so exactly two differing cells mean that two blocks traded
    // places. Cells (0,1) and (0,3) pass because they share row 0; (0,1) and (2,3) do not.
    std::vector<std::pair<int, int>> cells;
    for (size_t r = 0; r < a.size(); ++r)
        for (size_t c = 0; c < a.size(); ++c)
            if (a[r][c] != b[r][c]) cells.emplace_back(r, c);
    return cells.size() == 2 && (cells[0].first == cells[1].first || cells[0].second == cells[1].second);
}

}  // namespace

// Gives 0 for a missing or non-numeric value and cuts fractions. The checks count ids from 1, so 0
// serves as "no valid id".
int jsonInt(const nlohmann::json& value, const char* key) {
    return isNumber(value, key) ? static_cast<int>(value[key].get<double>()) : 0;
}

Data::Data(const void* owner, RecordPtr record) : parent_(owner), data_(std::move(record)) {}

// The order of the checks matters: the hue count sets the board size for all that follows, and the
// arrangements are indexed freely only after readArrangement has accepted their shape.
std::string Data::problem(const Record& record) {
    constexpr int kMaxColors = 7, kMaxMoves = 6;
    if (!record.is_object()) return "not an object";
    if (!isNumber(record, "pathid") || !isNumber(record, "id")) return "no pathid or id";
    if (!record.contains("h") || !record["h"].is_array()) return "no hue list";
    const int count = static_cast<int>(record["h"].size());
    if (count < 3 || count > kMaxColors) return "the board must have 3 to 7 hues";
    if (auto error = checkHues(record["h"], count); !error.empty()) return error;
    std::map<int, int> hueOf;
    if (auto error = checkBlocks(record.value("b", nlohmann::json()), count, hueOf); !error.empty())
        return error;
    if (!record.contains("m") || !record["m"].is_array() || record["m"].size() < 2)
        return "fewer than two arrangements";
    // Moves made by each block over the whole list. Each swap moves two blocks and every block
    // must move at least once, so a board of 4 hues, with 16 blocks, needs at least 8 swaps, that
    // is 9 arrangements.
    std::map<int, int> moves;
    Grid previous;
    for (size_t i = 0; i < record["m"].size(); ++i) {
        Grid grid;
        if (auto error = readArrangement(record["m"][i], static_cast<int>(i) + 1, count, grid);
            !error.empty())
            return error;
        if (i == 0) {
            // Solved means that row r holds only blocks of hue r + 1; their order within the row
            // is free.
            for (int r = 0; r < count; ++r)
                for (int c = 0; c < count; ++c)
                    if (hueOf[grid[r][c]] != r + 1) return "arrangement 1 is not solved";
        } else {
            if (!oneSwapApart(previous, grid))
                return "arrangements " + std::to_string(i) + " and " + std::to_string(i + 1) +
                       " are not one swap apart";
            // Each of the two changed cells counts one move for the block that has arrived there.
            // If blocks 5 and 9 trade places, both gain one, and a seventh move of either is
            // refused.
            for (int r = 0; r < count; ++r)
                for (int c = 0; c < count; ++c)
                    if (previous[r][c] != grid[r][c] && ++moves[grid[r][c]] > kMaxMoves)
                        return "block " + std::to_string(grid[r][c]) + " moves more than 6 times";
        }
        previous = std::move(grid);
    }
    // A block without moves never locks, so the board could never be solved.
    for (const auto& [id, hue] : hueOf)
        if (moves[id] < 1) return "block " + std::to_string(id) + " never moves";
    return {};
}

int Data::getPathID() const {
    // Needs a record to be present; a record without a usable number gives 0.
    return jsonInt(*data_, "pathid");
}

int Data::getID() const {
    return jsonInt(*data_, "id");
}

std::string Data::getDailyDate() const {
    if (!data_ || !data_->is_object() || !data_->contains("daily") || !(*data_)["daily"].is_string())
        return {};
    return (*data_)["daily"].get<std::string>();
}

const Data::Record& Data::list(const char* key) const {
    // An absent key and a value of the wrong type are treated alike, so callers can loop over the
    // result without testing it.
    if (data_ && data_->is_object() && data_->contains(key) && (*data_)[key].is_array()) return (*data_)[key];
    return emptyList();
}

const Data::Record& Data::getHues() const {
    return list("h");
}

const Data::Record* Data::getHueByID(int id) const {
    return findByID(getHues(), id);
}

const Data::Record* Data::getHeaderHue() const {
    return getHues().empty() ? nullptr : &getHues().front();
}

const Data::Record* Data::getFooterHue() const {
    return getHues().empty() ? nullptr : &getHues().back();
}

const Data::Record& Data::getBlocks() const {
    return list("b");
}

const Data::Record* Data::getBlockByID(int id) const {
    return findByID(getBlocks(), id);
}

const Data::Record& Data::getMoves() const {
    return list("m");
}

int Data::getMoveCount() const {
    // Counts arrangements, including the solved first one, so 9 arrangements stand for 8 swaps.
    return static_cast<int>(getMoves().size());
}

const Data::Record* Data::getMoveByID(int id) const {
    return findByID(getMoves(), id);
}

const Data::Record* Data::getFirstMove() const {
    return getMoves().empty() ? nullptr : &getMoves().front();
}

const Data::Record* Data::getLastMove() const {
    return getMoves().empty() ? nullptr : &getMoves().back();
}

const Data::Record* Data::getMoveRowByID(int moveID, int rowID) const {
    const Record* move = getMoveByID(moveID);
    // Gives null when the arrangement, its row list or the row is missing; findByID itself turns
    // away a value that is not a list.
    return move && move->contains("r") ? findByID((*move)["r"], rowID) : nullptr;
}

std::string Data::getMoveIndicatorType() const {
    if (!data_ || !data_->contains("indicator") || !(*data_)["indicator"].is_string()) return "circle";
    const std::string kind = (*data_)["indicator"].get<std::string>();
    // The kind becomes part of a file name: anything but a plain name falls back to the default.
    const bool plain = !kind.empty() && std::all_of(kind.begin(), kind.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!plain) return "circle";
    // In chapter 1 a kind "star" becomes "holiday/star", elsewhere it stays "star". The fallback
    // "circle" returns earlier and so never gets the folder.
    return getPathID() == 1 ? "holiday/" + kind : kind;
}

// Appends the arrangement as given, without running problem on it. The list may move in memory as
// it grows, so pointers obtained earlier from the move getters must not be used afterwards.
void Data::addMove(const Record& move) {
    if (!globals::switches().USE_LEVEL_EDITOR || !data_) return;
    if (!(*data_)["m"].is_array()) (*data_)["m"] = Record::array();
    (*data_)["m"].push_back(move);
    updateData();
}

void Data::clearMoves() {
    if (!globals::switches().USE_LEVEL_EDITOR || !data_) return;
    auto& moves = (*data_)["m"];
    // The first arrangement, the solved board, is kept as the base for new moves. A list of one or
    // none is left as it is, though the record is still passed on.
    if (moves.is_array() && moves.size() > 1) moves.erase(moves.begin() + 1, moves.end());
    updateData();
}

void Data::updateData() {
    if (!globals::switches().USE_LEVEL_EDITOR || !data_) return;
    // The record is filed under the chapter and level ids it carries itself, so those must be
    // right before an edit.
    gamedata::updateLevel(getPathID(), getID(), *data_);
}

}  // namespace game
