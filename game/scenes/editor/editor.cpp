/*
 * Carries one JSON record through the making of levels: initiate fills it with the chapter list,
 * prepareChapter copies one chapter into "path" with its level range, prepareLevel turns a level
 * file with hues into a solved board, and generateLevel scrambles that board. runAll drives these
 * steps in a plain loop, while the editor scenes spread the same calls over their own transitions.
 * "path" must exist before a level is planned or prepared, and its currentLevel says which level
 * is meant. A level that cannot be prepared is logged and skipped, and the pass goes on.
 */
#include "game/scenes/editor/editor.hpp"

#include <string>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "game/scenes/editor/plan.hpp"

namespace editor {
namespace {

using nlohmann::json;

// Falls back when the record is no object, the key is missing or the value is no number. A
// fractional number is cut down to its whole part.
int whole(const json& record, const char* key, int fallback = 0) {
    return record.is_object() && record.contains(key) && record[key].is_number() ? record[key].get<int>()
                                                                                 : fallback;
}

}  // namespace

// The integer division gives each run of `colors` ids one hue: with 3 colors, ids 1 to 3 get (k +
// 2) / 3 = 1, ids 4 to 6 get 2, and ids 7 to 9 get 3.
json solvedBlocks(int colors) {
    auto blocks = json::array();
    for (int k = 1; k <= colors * colors; ++k)
        blocks.push_back({{"id", k}, {"hueid", (k + colors - 1) / colors}});
    return blocks;
}

// One move with id 1 whose rows list the block ids in order: with 3 colors, row 2 holds 4, 5 and
// 6. Those are the ids solvedBlocks gives hue 2, so each row is of one hue.
json solvedMoves(int colors) {
    auto rows = json::array();
    for (int j = 1; j <= colors; ++j) {
        auto ids = json::array();
        for (int k = (j - 1) * colors + 1; k <= j * colors; ++k) ids.push_back(k);
        rows.push_back({{"id", j}, {"b", ids}});
    }
    return json::array({{{"id", 1}, {"r", rows}}});
}

// "current" counts chapters from 1, so 0 means none has begun: the load scene adds one before
// using it, and runAll sets it itself.
std::optional<Params> initiate() {
    auto list = gamedata::loadAllPathsFile();
    if (!list) {
        logging::print("level editor: no chapter list");
        return std::nullopt;
    }
    const auto& paths = (*list)["paths"];
    return Params{{"start", 1}, {"finish", paths.size()}, {"current", 0}, {"paths", paths}};
}

// Needs "current" between 1 and the number of chapters, as it indexes "paths" with current - 1.
// The fields are set on the entry in "paths" and then copied to "path", so later changes to path's
// currentLevel do not reach "paths".
void prepareChapter(Params& params) {
    int current = whole(params, "current");
    auto& path = params["paths"][current - 1];
    path["editorData"] = json::array();
    path["levels"] = countLevels(path);
    auto [start, finish] = levelRange(path);
    path["startLevel"] = start;
    path["finishLevel"] = finish;
    path["currentLevel"] = start;
    params["path"] = path;
    logging::print("level editor prep: " + path.value("name", std::string()));

    json chapter = {{"id", path["id"]}, {"name", path["name"]}, {"levels", path["levels"]}};
    auto file = files::pathFor(gamedata::pathFilePath(whole(path, "id")), files::Directory::Documents);
    // Taking an error code keeps a failure here from throwing. Only the result of the write below
    // is reported.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!files::writeFileAtomically(file, chapter.dump()))
        logging::print("level editor: could not write " + file.string());
}

// The level number runs on across sets: sets of 3 and 2 levels print levels 1 to 3 and then 4 to
// 5.
void logPlan(const Params& params) {
    const auto& path = params["path"];
    int level = 0;
    for (const auto& set : path.value("sets", json::array())) {
        if (!set.is_object()) continue;
        int n = whole(set, "levels"), colors = whole(set, "colors");
        const auto& bounds = set.contains("difficulty") ? set["difficulty"] : json::object();
        // A set without a difficulty gets 1 for both bounds, and one with only a min uses it as
        // its max too.
        int min = whole(bounds, "min", 1), max = whole(bounds, "max", min);
        logging::print("=== new set with " + std::to_string(colors) + " colors ===");
        for (int i = 1; i <= n; ++i)
            logging::print("    >> level: " + std::to_string(++level) +
                           "  /  colors: " + std::to_string(colors) +
                           "  /  difficulty: " + std::to_string(levelDifficulty(min, max, i, n)));
    }
}

// Gives 1 when easy levels are switched on or the level lies outside the plan. Levels count from 1
// and the plan from 0, so level 4 reads plan[3].
int plannedDifficulty(const Params& params) {
    if (globals::switches().GENERATE_EASY_LEVELS) return 1;
    auto plan = planLevels(params["path"]);
    int level = whole(params["path"], "currentLevel");
    return level >= 1 && level <= static_cast<int>(plan.size()) ? plan[level - 1].difficulty : 1;
}

// The number of colors comes from the plan and the hues from the level file in the documents
// directory. The two must agree before the solved blocks and the first move are put in, otherwise
// nothing is written.
std::optional<json> prepareLevel(const Params& params) {
    const auto& path = params["path"];
    int pathid = whole(path, "id"), levelid = whole(path, "currentLevel");
    auto plan = planLevels(path);
    if (levelid < 1 || levelid > static_cast<int>(plan.size())) {
        logging::print("level editor: level " + std::to_string(levelid) + " is not in the plan, skipped");
        return std::nullopt;
    }
    int colors = plan[levelid - 1].colors;
    logging::print("=== generate level " + std::to_string(levelid) + " with " + std::to_string(colors) +
                   " colors at difficulty level " + std::to_string(plannedDifficulty(params)) + " ===");
    auto level = gamedata::loadLevel(pathid, levelid, files::Directory::Documents);
    if (!level) {
        logging::print("level editor: no level file with hues for chapter " + std::to_string(pathid) +
                       " level " + std::to_string(levelid) + ", skipped");
        return std::nullopt;
    }
    // A record without "h" gains a null here, whose size is 0, so it fails the test whenever the
    // plan asks for colors.
    if (static_cast<int>((*level)["h"].size()) != colors) {
        logging::print("level editor: level " + std::to_string(levelid) + " has " +
                       std::to_string((*level)["h"].size()) + " hues, not " + std::to_string(colors) +
                       ", skipped");
        return std::nullopt;
    }
    (*level)["pathid"] = pathid;
    (*level)["id"] = levelid;
    (*level)["b"] = solvedBlocks(colors);
    (*level)["m"] = solvedMoves(colors);
    // The record now carries pathid and id as well, which generateLevel reads back from it.
    gamedata::writeFile(pathid, levelid, *level);
    return level;
}

// Needs a level from prepareLevel: "h" gives the number of colors and "m" must hold at least the
// solved move. Cutting "m" back to that move means a second run on the same record starts over
// instead of adding to the old moves.
int generateLevel(json& level, int difficulty, uint64_t seed, generation::Generator::SwapListener onSwap) {
    int pathid = whole(level, "pathid"), levelid = whole(level, "id");
    int colors = static_cast<int>(level["h"].size());
    generation::Generator generator(colors);
    generator.setEasy(globals::switches().GENERATE_EASY_LEVELS);
    generator.setSwapListener(std::move(onSwap));
    // Captures by reference, which holds because the generator is local and ends with this call.
    // Passing the level on after each move keeps the stored level in step with the moves made so
    // far.
    generator.setMoveListener([&](const json& move) {
        level["m"].push_back(move);
        gamedata::updateLevel(pathid, levelid, level);
    });
    // Keep only the solved arrangement, as the level's data does before generating.
    level["m"] = json::array({level["m"][0]});
    gamedata::updateLevel(pathid, levelid, level);
    return scramble(generator, difficulty, seed, pathid, levelid);
}

// Seeds right before generating, from the run's seed and the level's two ids, so the levels made
// earlier do not shift the random sequence of this one.
int scramble(generation::Generator& generator, int difficulty, uint64_t seed, int pathid, int levelid) {
    sys::seedRandom(levelSeed(seed, pathid, levelid));
    return generator.generateMoves(difficulty);
}

// Returns how many levels were generated, leaving out the skipped ones, and 0 when there is no
// chapter list.
int runAll(uint64_t seed) {
    auto params = initiate();
    if (!params) return 0;
    int generated = 0;
    for (int current = 1; current <= whole(*params, "finish"); ++current) {
        (*params)["current"] = current;
        prepareChapter(*params);
        logPlan(*params);
        // Taken after prepareChapter, which sets "path". The currentLevel written through this
        // reference is what prepareLevel and plannedDifficulty read.
        auto& path = (*params)["path"];
        for (int levelid = whole(path, "startLevel"); levelid <= whole(path, "finishLevel"); ++levelid) {
            path["currentLevel"] = levelid;
            if (auto level = prepareLevel(*params)) {
                generateLevel(*level, plannedDifficulty(*params), seed);
                ++generated;
            }
        }
        logging::print("  path generation complete");
    }
    logging::print("level editor complete");
    return generated;
}

}  // namespace editor
