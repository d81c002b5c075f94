/*
 * Generates levels chapter by chapter, with one JSON parameter record carrying the state between
 * the steps. The chapter list is loaded first; for each chapter the range is prepared, then the
 * difficulty and colours of its levels are planned. For each level the current number is set in
 * the record, the solved board is laid out from the plan, and the scramble adds its arrangements
 * through the level's data. The steps read what earlier ones stored, so their order matters. A
 * level that cannot be laid out is logged and skipped, and the run goes on.
 */
#include "game/classes/level/LevelEditor.hpp"

#include <cmath>
#include <string>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/Scramble.hpp"
#include "game/classes/level/SolvedBoard.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/switches.hpp"

namespace editor {
namespace {

using nlohmann::json;

int whole(const json& record, const char* key, int fallback = 0) {
    // The key is checked before it is read because a const JSON object must not be indexed with a
    // key it lacks.
    if (!record.is_object() || !record.contains(key) || !record[key].is_number()) return fallback;
    // In range before it becomes an int; a fraction or a huge number is no count.
    double value = record[key].get<double>();
    // 3.0 comes back as 3, while 2.5 or 1e12 gives the fallback. NaN fails the range comparison
    // and gives it too.
    return value >= -1e9 && value <= 1e9 && std::floor(value) == value ? static_cast<int>(value) : fallback;
}

}  // namespace

std::optional<Params> initiate() {
    auto list = gamedata::loadAllPathsFile();
    if (!list) {
        logging::print("level editor: no chapter list");
        return std::nullopt;
    }
    const auto& paths = (*list)["paths"];
    // Chapters count from 1, so current 0 means none is chosen yet; the caller must set it before
    // preparing a chapter. The list is copied into the record, which outlives the loaded file.
    return Params{{"start", 1}, {"finish", paths.size()}, {"current", 0}, {"paths", paths}};
}

void prepareChapter(Params& params) {
    int current = whole(params, "current");
    auto& path = params["paths"][current - 1];
    // Any earlier plan is emptied here, so planning has to come after this step.
    path["editorData"] = json::array();
    path["levels"] = generation::countLevels(path);
    auto [start, finish] = generation::levelRange(path);
    path["startLevel"] = start;
    path["finishLevel"] = finish;
    path["currentLevel"] = start;
    // This is a copy: from here the chapter exists both in the list and under "path", and later
    // changes to one do not reach the other.
    params["path"] = path;
    logging::print("level editor prep: " + path.value("name", std::string()));

    json chapter = {{"id", path["id"]}, {"name", path["name"]}, {"levels", path["levels"]}};
    auto file = files::pathFor(gamedata::pathFilePath(whole(path, "id")), files::Directory::Documents);
    // With an error code the call does not throw; a folder that could not be made shows up as the
    // failed write below.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!files::writeFileAtomically(file, chapter.dump()))
        logging::print("level editor: could not write " + file.string());
}

void planChapter(Params& params) {
    auto plan = generation::planLevels(params["path"]);
    auto entries = json::array();
    for (const auto& entry : plan)
        entries.push_back({{"colors", entry.colors}, {"difficulty", entry.difficulty}});
    params["path"]["editorData"] = entries;
    int current = whole(params, "current");
    // The plan goes into the list's copy as well. The range check matters because indexing a
    // mutable JSON array past its end would grow it with nulls.
    if (current >= 1 && current <= static_cast<int>(params["paths"].size()))
        params["paths"][current - 1]["editorData"] = entries;

    const auto& path = params["path"];
    int level = 0;
    for (const auto& set : path.value("sets", json::array())) {
        if (!set.is_object()) continue;
        logging::print("=== new set with " + std::to_string(whole(set, "colors")) + " colors ===");
        // The level index runs on across sets: with sets of 3 and 2 levels, the second set logs
        // plan entries 3 and 4 as levels 4 and 5.
        for (int i = 0; i < whole(set, "levels"); ++i, ++level)
            logging::print("    >> level: " + std::to_string(level + 1) +
                           "  /  colors: " + std::to_string(plan[level].colors) +
                           "  /  difficulty: " + std::to_string(plan[level].difficulty));
    }
}

namespace {

// The planned entry of the level being generated, or null when the chapter has no plan for it.
const json* plannedEntry(const Params& params) {
    const auto& path = params["path"];
    int level = whole(path, "currentLevel");
    if (!path.contains("editorData") || !path["editorData"].is_array()) return nullptr;
    const auto& plan = path["editorData"];
    // Level 3 reads entry 2. The pointer leads into the parameter record, so it holds only while
    // the plan there is left alone.
    return level >= 1 && level <= static_cast<int>(plan.size()) ? &plan[level - 1] : nullptr;
}

}  // namespace

int plannedDifficulty(const Params& params) {
    if (globals::switches().GENERATE_EASY_LEVELS) return 1;
    const auto* entry = plannedEntry(params);
    return entry ? whole(*entry, "difficulty", 1) : 1;
}

std::optional<json> prepareLevel(const Params& params) {
    const auto& path = params["path"];
    int pathid = whole(path, "id"), levelid = whole(path, "currentLevel");
    const auto* entry = plannedEntry(params);
    if (!entry) {
        logging::print("level editor: level " + std::to_string(levelid) + " is not in the plan, skipped");
        return std::nullopt;
    }
    int colors = whole(*entry, "colors");
    // The planned difficulty, also when easy levels make the generation use 1.
    logging::print("=== generate level " + std::to_string(levelid) + " with " + std::to_string(colors) +
                   " colors at difficulty level " + std::to_string(whole(*entry, "difficulty")) + " ===");
    auto level = gamedata::loadLevel(pathid, levelid, files::Directory::Documents);
    if (!level) {
        logging::print("level editor: no level file with hues for chapter " + std::to_string(pathid) +
                       " level " + std::to_string(levelid) + ", skipped");
        return std::nullopt;
    }
    // Each hue is a row of the square board, so another number of hues would not fit the blocks
    // laid out below.
    if (static_cast<int>((*level)["h"].size()) != colors) {
        logging::print("level editor: level " + std::to_string(levelid) + " has " +
                       std::to_string((*level)["h"].size()) + " hues, not " + std::to_string(colors) +
                       ", skipped");
        return std::nullopt;
    }
    (*level)["pathid"] = pathid;
    (*level)["id"] = levelid;
    (*level)["b"] = generation::solvedBlocks(colors);
    (*level)["m"] = generation::solvedMoves(colors);
    gamedata::writeFile(pathid, levelid, *level);
    return level;
}

int generateLevel(game::Data& data, int difficulty, uint64_t seed,
                  generation::Generator::SwapListener onSwap) {
    generation::Generator generator(static_cast<int>(data.getHues().size()));
    generator.setEasy(globals::switches().GENERATE_EASY_LEVELS);
    generator.setSwapListener(std::move(onSwap));
    // Each recorded arrangement goes into the level's data, which writes the level file.
    generator.setMoveListener([&data](const json& move) { data.addMove(move); });
    // Cleared before scrambling, so arrangements from an earlier run do not stay in front of the
    // new ones.
    data.clearMoves();
    return generation::scramble(generator, difficulty, seed, data.getPathID(), data.getID());
}

int runAll(uint64_t seed) {
    // The level data stores moves only in editor mode; without it nothing would be generated.
    if (!globals::switches().USE_LEVEL_EDITOR) {
        logging::print("level editor: editor mode is off (it needs the simulator)");
        return 0;
    }
    auto params = initiate();
    if (!params) return 0;
    int generated = 0;
    for (int current = 1; current <= whole(*params, "finish"); ++current) {
        (*params)["current"] = current;
        prepareChapter(*params);
        planChapter(*params);
        auto& path = (*params)["path"];
        for (int levelid = whole(path, "startLevel"); levelid <= whole(path, "finishLevel"); ++levelid) {
            // Both the layout and the planned difficulty find their entry through this field, so
            // it is set before either call.
            path["currentLevel"] = levelid;
            if (auto level = prepareLevel(*params)) {
                // The data takes over the record without an owner. It can be dropped after the
                // scramble because each arrangement was written to the level file as it was added.
                game::Data data(nullptr, std::make_shared<json>(std::move(*level)));
                generateLevel(data, plannedDifficulty(*params), seed);
                ++generated;
            }
        }
        logging::print("  path generation complete");
    }
    logging::print("level editor complete");
    return generated;
}

}  // namespace editor
