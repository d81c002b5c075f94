/*
 * Reads the JSON chapter list, chapter files and level files, and hands a record out only once its
 * shape has been checked. A loader builds the relative path, then readChecked reads the text,
 * decodes it and runs the checker for that kind of file; the parse functions take the same route
 * from a text in memory. Checkers answer with a reason, an empty one meaning the record passed, so
 * they are chained by testing for empty. Later steps index fields without looking first, so
 * checkPlace, checkName and the small getters must run only on a record its checker has accepted.
 */
#include "game/libs/data/gamedata.hpp"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "game/libs/globals_rules.hpp"
#include "game/libs/images.hpp"

namespace gamedata {
namespace {

using nlohmann::json;

// A JSON number with a whole value in [low, high].
bool isWhole(const json& value, double low, double high) {
    // get<double> throws on a value that is no number, so the type is tested first. The range is
    // compared as a double, before anything is narrowed to int: 3 and 3.0 pass, 2.5 fails, and
    // 1e12 is refused instead of overflowing.
    if (!value.is_number()) return false;
    double v = value.get<double>();
    return std::floor(v) == v && v >= low && v <= high;
}

// Call it only on a value isWhole has accepted: a text would throw, and a number beyond int has no
// defined conversion. The widest bound used here, 1e9, still fits a 32-bit int.
int whole(const json& value) {
    return static_cast<int>(value.get<double>());
}

// With no dot, slash or capital allowed, an accepted name can be put into a file path without
// changing its folder or extension. The ranges are compared by hand, so the locale has no say and
// bytes of accented letters are refused.
bool isPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Decodes a file's text within the nesting bound and checks it; why not, or empty when it is fine.
std::string decode(std::string_view text, const std::function<std::string(const json&)>& check,
                   json& record) {
    files::StoredJson stored = files::parseJson(text);
    if (stored.status != files::JsonStatus::Ok) return stored.problem;
    // The record is filled before it is checked, so the caller must not use it unless the returned
    // reason is empty.
    record = std::move(stored.value);
    return check(record);
}

// Reads a file and checks it; a malformed one is logged once and reads as absent.
std::optional<json> readChecked(const std::string& relative, files::Directory base,
                                const std::function<std::string(const json&)>& check) {
    auto text = files::readFile(files::pathFor(relative, base), files::JsonLimits{}.maxBytes);
    // A file that gives no text ends here without a log line; only one that was read and then
    // refused is reported.
    if (!text) return std::nullopt;
    json record;
    std::string problem = decode(*text, check, record);
    if (!problem.empty()) {
        logging::print("gamedata: " + relative + " is malformed: " + problem);
        return std::nullopt;
    }
    return record;
}

// The file's own chapter and level numbers must be those it is filed under, or its progress
// would be recorded for another level.
std::string checkPlace(const json& record, int pathid, int levelid) {
    // Needs a record that passed checkLevelFile, since indexing a const record requires the key to
    // exist. A file level-7.json whose id is 8 gives "id 8 is not its level number 7".
    if (whole(record["pathid"]) != pathid)
        return "pathid " + std::to_string(whole(record["pathid"])) + " is not its folder's chapter " +
               std::to_string(pathid);
    if (whole(record["id"]) != levelid)
        return "id " + std::to_string(whole(record["id"])) + " is not its level number " +
               std::to_string(levelid);
    return "";
}

// The chapter table names each chapter; a chapter file naming another would orphan or share a
// chapter's progress file, so the table's name is used.
void checkName(json& record, int pathid, const std::string& relative) {
    const std::string expected = globals::pathName(pathid);
    // With no name in the table there is nothing to compare, and the file's own name stands.
    if (expected.empty() || record["name"] == expected) return;
    logging::print("gamedata: " + relative + " names chapter \"" + record["name"].get<std::string>() +
                   "\", but chapter " + std::to_string(pathid) + " is \"" + expected + "\"; using \"" +
                   expected + "\"");
    // Only the record in memory changes; the file keeps its name, so the line is logged again at
    // the next load.
    record["name"] = expected;
}

// The position counts from 1. Passing it as both bounds of isWhole makes the test an equality, so
// the hues must stand in order and hue n is found at index n - 1.
std::string checkHue(const json& hue, int position) {
    std::string where = "hue " + std::to_string(position);
    if (!hue.is_object()) return where + " is not a record";
    if (!hue.contains("id") || !isWhole(hue["id"], position, position)) return where + " has the wrong id";
    const std::pair<const char*, const char*> fields[] = {{"rgb", "r"}, {"rgb", "g"}, {"rgb", "b"},
                                                          {"hsl", "h"}, {"hsl", "s"}, {"hsl", "l"}};
    for (auto [field, part] : fields) {
        // The order of these tests matters: each one makes the next safe to evaluate, as a const
        // record may only be indexed by a key it holds.
        if (!hue.contains(field) || !hue[field].is_object() || !hue[field].contains(part) ||
            !hue[field][part].is_number()) {
            return where + " has no number " + field + "." + part;
        }
    }
    if (hue.contains("p") && !hue["p"].is_boolean()) return where + " p is not a flag";
    return "";
}

// There must be one block per cell: with H = 4, a list of 16. Blocks may come in any order and may
// share a hueid.
std::string checkBlocks(const json& blocks, int h) {
    if (!blocks.is_array() || static_cast<int>(blocks.size()) != h * h) return "b does not hold H x H blocks";
    std::set<int> ids;
    for (const auto& block : blocks) {
        if (!block.is_object() || !block.contains("id") || !isWhole(block["id"], 1, h * h)) {
            return "a block has no id from 1 to H x H";
        }
        if (!block.contains("hueid") || !isWhole(block["hueid"], 1, h))
            return "a block has no hueid from 1 to H";
        // H x H blocks with different ids, all between 1 and H x H, must use every number exactly
        // once, so no separate search for a missing id is needed.
        if (!ids.insert(whole(block["id"])).second)
            return "block " + std::to_string(whole(block["id"])) + " twice";
    }
    return "";
}

// One arrangement as a grid of block numbers, or a reason it is none.
std::string readArrangement(const json& move, int position, int h, std::vector<int>& grid) {
    // On failure the grid may be left half filled, so it counts only when the returned reason is
    // empty.
    std::string where = "move " + std::to_string(position);
    if (!move.is_object() || !move.contains("id") || !isWhole(move["id"], position, position)) {
        return where + " has no id " + std::to_string(position);
    }
    // A missing "r" becomes a null value, which then fails the list test. The reference keeps the
    // temporary alive to the end of the function.
    const json& rows = move.contains("r") ? move["r"] : json();
    if (!rows.is_array() || static_cast<int>(rows.size()) != h) return where + " does not hold H rows";
    // The caller reuses its grids, so the old contents are cleared and the size set anew.
    grid.assign(static_cast<size_t>(h * h), 0);
    std::set<int> seen;
    for (int r = 0; r < h; ++r) {
        const json& row = rows[r];
        if (!row.is_object() || !row.contains("id") || !isWhole(row["id"], r + 1, r + 1)) {
            return where + " row " + std::to_string(r + 1) + " has the wrong id";
        }
        const json& cells = row.contains("b") ? row["b"] : json();
        if (!cells.is_array() || static_cast<int>(cells.size()) != h) {
            return where + " row " + std::to_string(r + 1) + " does not hold H blocks";
        }
        for (int c = 0; c < h; ++c) {
            // The range is tested first, so whole only sees numbers that fit. Since H x H cells
            // hold different numbers from 1 to H x H, none can be missing at the end.
            if (!isWhole(cells[c], 1, h * h) || !seen.insert(whole(cells[c])).second) {
                return where + " does not hold every block once";
            }
            // Cells are stored row by row: with H = 4, r = 1 and c = 2 give index 6.
            grid[static_cast<size_t>(r * h + c)] = whole(cells[c]);
        }
    }
    return "";
}

// Two arrangements one swap apart: exactly two cells differ, exchanged, in one row or column.
bool oneSwapApart(const std::vector<int>& a, const std::vector<int>& b, int h) {
    std::vector<int> differ;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) differ.push_back(static_cast<int>(i));
    }
    // A move that changes nothing leaves no differing cell and is refused too.
    if (differ.size() != 2) return false;
    int i = differ[0], j = differ[1];
    bool swapped = a[i] == b[j] && a[j] == b[i];
    // Equal quotients mean the same row, equal remainders the same column. With H = 4, cells 5 and
    // 7 share row 1 and cells 5 and 13 share column 1, while 5 and 10 share neither. The two need
    // not be neighbours.
    bool aligned = i / h == j / h || i % h == j % h;
    return swapped && aligned;
}

// A single arrangement is enough; from the second on, each must follow from the one before by one
// swap.
std::string checkMoves(const json& moves, int h) {
    if (!moves.is_array() || moves.empty()) return "m holds no arrangement";
    std::vector<int> previous, current;
    for (size_t k = 0; k < moves.size(); ++k) {
        int position = static_cast<int>(k) + 1;
        std::string problem = readArrangement(moves[k], position, h, current);
        if (!problem.empty()) return problem;
        // In the first round `previous` is still empty and would count as no swap, so the
        // comparison waits for k = 1.
        if (k > 0 && !oneSwapApart(previous, current, h)) {
            return "move " + std::to_string(position) + " is not one swap from the move before";
        }
        // Swapping passes the grid on without copying it; `current` then holds the older one,
        // which readArrangement overwrites.
        previous.swap(current);
    }
    return "";
}

}  // namespace

std::string pathsFilePath() {
    return std::string(ROOT_PATH) + "paths.json";
}

std::string pathFilePath(int pathid) {
    return std::string(ROOT_PATH) + "levels/path-" + std::to_string(pathid) + ".json";
}

// Loading and writing both take the path from here, so a level written by writeFile is found again
// by loadLevelFile with the documents directory as base.
std::string levelFilePath(int pathid, int levelid) {
    return std::string(ROOT_PATH) + "levels/" + std::to_string(pathid) + "/level-" + std::to_string(levelid) +
           ".json";
}

// One bad entry refuses the whole list.
std::string checkPathsFile(const json& record) {
    if (!record.is_object() || !record.contains("paths") || !record["paths"].is_array())
        return "no list \"paths\"";
    for (const auto& entry : record["paths"]) {
        if (!entry.is_object()) return "a chapter entry is not a record";
        if (!entry.contains("id") || !isWhole(entry["id"], 1, 1e9)) return "a chapter entry has no id";
        if (!entry.contains("name") || !entry["name"].is_string()) return "a chapter entry has no name";
        // The remaining fields are optional. For sets and restrict only the outer type is checked,
        // so code reading inside them has to test what it finds.
        if (entry.contains("music")) {
            if (!entry["music"].is_array()) return "music is not a list";
            for (const auto& track : entry["music"]) {
                if (!track.is_string()) return "a music track is not a text";
            }
        }
        if (entry.contains("sets") && !entry["sets"].is_array()) return "sets is not a list";
        if (entry.contains("restrict") && !entry["restrict"].is_object()) return "restrict is not a record";
    }
    return "";
}

std::string checkPathFile(const json& record) {
    if (!record.is_object()) return "not a record";
    if (!record.contains("id") || !isWhole(record["id"], 1, 1e9)) return "no chapter id";
    // The name becomes the name of the player's progress file.
    if (!record.contains("name") || !record["name"].is_string() || !isPlainName(record["name"])) {
        return "no plain lower-case name";
    }
    if (!record.contains("levels") || !isWhole(record["levels"], 1, 1e6)) return "no level count";
    if (record.contains("series") && !record["series"].is_string()) return "series is not a text";
    return "";
}

std::string checkLevelFile(const json& record) {
    if (!record.is_object()) return "not a record";
    if (!record.contains("pathid") || !isWhole(record["pathid"], 1, 1e9)) return "no pathid";
    if (!record.contains("id") || !isWhole(record["id"], 1, 1e9)) return "no level id";
    // The hues come first because their number, H, sets the size that the blocks and every
    // arrangement must have. Its upper limit also keeps H x H small.
    const json& hues = record.contains("h") ? record["h"] : json();
    if (!hues.is_array() || hues.size() < 3 || hues.size() > static_cast<size_t>(globals::MAX_COLORS)) {
        return "h does not hold 3 to " + std::to_string(globals::MAX_COLORS) + " hues";
    }
    int h = static_cast<int>(hues.size());
    for (int i = 0; i < h; ++i) {
        std::string problem = checkHue(hues[i], i + 1);
        if (!problem.empty()) return problem;
    }
    std::string problem = checkBlocks(record.contains("b") ? record["b"] : json(), h);
    // Each later check runs only while no problem is known, so the first reason found is the one
    // reported.
    if (problem.empty()) problem = checkMoves(record.contains("m") ? record["m"] : json(), h);
    if (problem.empty() && record.contains("indicator") && !record["indicator"].is_string()) {
        problem = "indicator is not a text";
    }
    return problem;
}

std::optional<json> loadAllPathsFile() {
    return readChecked(pathsFilePath(), files::Directory::Resource, checkPathsFile);
}

std::optional<json> loadPathFile(int pathid, files::Directory base) {
    // The name is compared only after the check, which guarantees that it is there and is a text.
    auto record = readChecked(pathFilePath(pathid), base, checkPathFile);
    if (record) checkName(*record, pathid, pathFilePath(pathid));
    return record;
}

std::optional<json> loadPath(int pathid, files::Directory base) {
    return loadPathFile(pathid, base);
}

int getLevelCount(int pathid, files::Directory base) {
    auto path = loadPathFile(pathid, base);
    // The check demands at least one level, so 0 can only mean that the file gave no record.
    return path ? whole((*path)["levels"]) : 0;
}

std::string getPathName(int pathid, files::Directory base) {
    auto path = loadPathFile(pathid, base);
    return path ? (*path)["name"].get<std::string>() : "";
}

std::string getPathSeries(int pathid, files::Directory base) {
    auto path = loadPathFile(pathid, base);
    // value() throws when the field has another type, which checkPathFile has already ruled out.
    return path ? path->value("series", "") : "";
}

bool isLastLevel(int pathid, int levelid, files::Directory base) {
    auto path = loadPathFile(pathid, base);
    // Only the exact number counts: in a chapter of 20 levels, 20 is the last and 21 is not.
    return path && whole((*path)["levels"]) == levelid;
}

std::optional<json> loadLevelFile(int pathid, int levelid, files::Directory base) {
    // Both checks form one checker, so a file in the wrong place is logged and dropped like a
    // malformed one. checkPlace must come second, as it relies on fields checkLevelFile has found.
    return readChecked(levelFilePath(pathid, levelid), base, [pathid, levelid](const json& record) {
        std::string problem = checkLevelFile(record);
        return problem.empty() ? checkPlace(record, pathid, levelid) : problem;
    });
}

std::optional<json> parsePathsFile(std::string_view text, std::string* problem) {
    json record;
    std::string why = decode(text, checkPathsFile, record);
    if (why.empty()) return record;
    if (problem) *problem = why;
    return std::nullopt;
}

std::optional<json> parsePathFile(std::string_view text, int pathid, std::string* problem) {
    json record;
    std::string why = decode(text, checkPathFile, record);
    if (why.empty()) {
        // The path is wanted only for the wording of the log line.
        checkName(record, pathid, pathFilePath(pathid));
        return record;
    }
    if (problem) *problem = why;
    return std::nullopt;
}

std::optional<json> parseLevelFile(std::string_view text, int pathid, int levelid, std::string* problem) {
    json record;
    std::string why = decode(text, checkLevelFile, record);
    if (why.empty()) why = checkPlace(record, pathid, levelid);
    if (why.empty()) return record;
    // The reason goes to the caller and is not logged; on success `problem` is left untouched.
    if (problem) *problem = why;
    return std::nullopt;
}

std::optional<json> loadLevel(int pathid, int levelid, files::Directory base) {
    return loadLevelFile(pathid, levelid, base);
}

std::optional<json> getLevelData(int pathid, int levelid) {
    return loadLevelFile(pathid, levelid, globals::DATA_DIRECTORY());
}

bool writeFile(int pathid, int levelid, const json& level) {
    // The target is the documents directory whatever DATA_DIRECTORY says, so getLevelData sees the
    // new level only when both are the same. The level is written as given and is checked when it
    // is read back.
    auto path = files::pathFor(levelFilePath(pathid, levelid), files::Directory::Documents);
    std::error_code ec;
    // The error code keeps this from throwing; if the folder could not be made, the write below
    // fails and is reported.
    std::filesystem::create_directories(path.parent_path(), ec);
    bool written =
        files::writeFileAtomically(path, level.dump(-1, ' ', false, json::error_handler_t::replace));
    if (!written) logging::print("gamedata: could not write " + levelFilePath(pathid, levelid));
    return written;
}

bool updateLevel(int pathid, int levelid, const json& level) {
    return writeFile(pathid, levelid, level);
}

std::string getIndicatorKind(int pathid, const json& level) {
    if (!level.is_object() || !level.contains("indicator")) return "circle";
    const json& indicator = level["indicator"];
    // An indicator that is no text becomes an empty name, which is refused below and ends as
    // circle.
    std::string kind = indicator.is_string() ? indicator.get<std::string>() : "";
    if (pathid == 1) kind = "holiday/" + kind;
    // The prefix is 8 characters long and is taken off once. In chapter 1 "star" becomes
    // "holiday/star" and passes as "star"; an indicator already written "holiday/star" gets a
    // second prefix there, keeps a slash after the cut and ends as circle.
    std::string name = kind.rfind("holiday/", 0) == 0 ? kind.substr(8) : kind;
    if (!isPlainName(name)) {
        logging::print("gamedata: refused move-dot picture \"" + kind + "\", using circle");
        return "circle";
    }
    return kind;
}

std::string getIndicatorPicture(int pathid, const json& level) {
    return images::indicatorPath(getIndicatorKind(pathid, level));
}

}  // namespace gamedata
