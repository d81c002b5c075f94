/*
 * Answers questions about the built-in chapter table and compares that table with the shipped
 * list. Lookups by number pass through isPathID, so a number outside the table gives 0 or an empty
 * name instead of an index out of bounds. checkChapterList runs checkEntry on each position
 * present in both, gathers the disagreements, then logs and returns them; the table itself is
 * never changed.
 */
#include "game/libs/chapters.hpp"

#include <cmath>
#include <ctime>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"

namespace globals {
namespace {

bool isPathID(int pathid) {
    return pathid >= 1 && pathid <= PATH_COUNT;
}

// The levels of an entry's sets together; -1 when a set gives no whole number.
int levelsOfSets(const nlohmann::json& entry) {
    // Sets of 20 and 10 levels give 30; an empty list gives 0.
    int total = 0;
    for (const auto& set : entry["sets"]) {
        if (!set.is_object() || !set.contains("levels") || !set["levels"].is_number_integer()) return -1;
        total += set["levels"].get<int>();
    }
    return total;
}

// What is wrong with entry `position` (from 1) of the chapter list against the table. The loader
// has checked that an entry is a record with an id, a name and, if any, a list of sets.
void checkEntry(const nlohmann::json& entry, int position, std::vector<std::string>& problems) {
    const std::string at = "chapter " + std::to_string(position);
    const std::string expected = PATH_NAMES[position - 1];
    if (entry["id"] != position) problems.push_back(at + " has id " + entry["id"].dump());
    if (entry["name"] != expected)
        problems.push_back(at + " is named " + entry["name"].dump() + ", the game knows \"" + expected +
                           "\"");
    if (!entry.contains("sets")) return;
    // A result of -1 matches no entry of LEVEL_COUNT, so malformed sets are reported through the
    // same message.
    int levels = levelsOfSets(entry);
    if (levels != LEVEL_COUNT[position - 1])
        problems.push_back(at + " (" + expected + ") has sets of " + std::to_string(levels) +
                           " levels, the game counts " + std::to_string(LEVEL_COUNT[position - 1]));
}

}  // namespace

int levelCount(int pathid) {
    return isPathID(pathid) ? LEVEL_COUNT[pathid - 1] : 0;
}

std::string pathName(int pathid) {
    return isPathID(pathid) ? PATH_NAMES[pathid - 1] : "";
}

// The result alone does not tell an unknown name from "holiday", which is also 1.
int getPathIDByName(const std::string& name) {
    for (int i = 0; i < PATH_COUNT; ++i) {
        if (name == PATH_NAMES[i]) return i + 1;
    }
    return 1;
}

int getCurrentPathID() {
    return settings::read(settings::keys::lastPathUsed);
}

std::string getCurrentPathName() {
    return pathName(getCurrentPathID());
}

int getInitialPathID() {
    std::tm today = sys::localTime();
    // tm_mon counts from 0, so 10 is November, 11 December and 0 January; 19 November is still
    // out, 20 November is in.
    bool lateNovember = today.tm_mon == 10 && today.tm_mday >= 20;
    bool winter = today.tm_mon == 11 || today.tm_mon == 0;
    return (lateNovember || winter) ? 1 : FIRST_DEFAULT_PATH_ID;
}

std::vector<std::string> checkChapterList() {
    std::vector<std::string> problems;
    auto list = gamedata::loadAllPathsFile();
    if (!list || !list->is_object() || !(*list)["paths"].is_array()) {
        problems.push_back("cannot be read; the built-in chapter table is used");
    } else {
        const auto& paths = (*list)["paths"];
        if (paths.size() != PATH_COUNT)
            problems.push_back("lists " + std::to_string(paths.size()) + " chapters, the game has " +
                               std::to_string(PATH_COUNT));
        // Both bounds matter: a short list has no further entries to read, and a long one has no
        // table row to match. The count message above covers the difference.
        for (int position = 1; position <= PATH_COUNT && position <= static_cast<int>(paths.size());
             ++position)
            checkEntry(paths[position - 1], position, problems);
    }
    // The loop variable is a reference, so the returned texts name the file just as the log lines
    // do.
    for (auto& problem : problems) {
        problem = gamedata::pathsFilePath() + ": " + problem;
        logging::print("chapters: " + problem);
    }
    return problems;
}

}  // namespace globals
