/*
 * Makes, checks and installs a set of level files from the command line. The level editor's pass
 * writes the set, and the seed search replays only the first level of two chapters in memory,
 * without writing files. The check reads finished files back and feeds them to rules at three
 * scopes: one level, one chapter and the whole game. Shipping loads the finished set into memory,
 * adds the series to the chapter records, and then replaces the target directory. The steps share
 * no state here beyond the files and the chapter list, so each can run in its own process.
 */
#include "tools/levelgen/Shipping.hpp"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/files/Files.hpp"
#include "engine/system/System.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/Generator.hpp"
#include "game/classes/level/LevelEditor.hpp"
#include "game/classes/level/PaletteRules.hpp"
#include "game/classes/level/Scramble.hpp"
#include "game/classes/level/Validator.hpp"
#include "game/classes/palettes/Variety.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "game/libs/globals.hpp"

namespace levelgen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr uint64_t SEARCH_LIMIT = 10'000'000;

// Blank lines are dropped and repeated ones collapse in the set. A file that cannot be read gives
// an empty set, not an error.
std::set<std::string> readLines(const std::string& file) {
    std::set<std::string> lines;
    std::istringstream in(files::readFile(file, 1 << 20).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.insert(line);
    return lines;
}

fs::path levelsUnder(const std::string& root) {
    return fs::path(root) / "data" / "levels";
}

// Plays through the making of level 1 in memory: plan the chapter, scramble a fresh generator with
// the seed, and put the result in the shape of a level file. A chapter with no planned levels
// suits no seed.
bool suitsTutorial(const json& path, uint64_t seed) {
    auto plan = generation::planLevels(path);
    if (plan.empty()) return false;
    generation::Generator generator(plan[0].colors);
    generation::scramble(generator, plan[0].difficulty, seed, path["id"], 1);
    // Only the rows and the moves are filled in, as the layout test is given nothing else. The
    // rows are plain ids from 1, so a plan of 4 colors gives 1, 2, 3, 4.
    json level = {{"h", json::array()}, {"m", generator.getMoves()}};
    for (int r = 0; r < plan[0].colors; ++r) level["h"].push_back(r + 1);
    return levelcheck::hasTutorialLayout(level);
}

}  // namespace

int generate(uint64_t seed) {
    // The pass is the level editor's own, so it runs in editor mode as the simulator's would.
    auto facts = sys::facts();
    // The facts are read, changed and set back whole so that the other fields keep their values.
    // Both this and the switch must be in place before the pass starts.
    facts.simulator = true;
    sys::setFacts(facts);
    globals::setSwitch("USE_LEVEL_EDITOR", true);
    // A pass that returns zero or less counts as a failure, so an empty run does not exit with
    // success.
    return editor::runAll(seed) > 0 ? 0 : 1;
}

std::optional<uint64_t> findTutorialSeed(uint64_t from) {
    auto list = gamedata::loadAllPathsFile();
    if (!list) {
        std::fprintf(stderr, "levelgen: no chapter list\n");
        return std::nullopt;
    }
    // The two chapter records are picked out once, since the search below may go over them
    // millions of times.
    std::vector<json> tutorials;
    for (const auto& path : (*list)["paths"])
        if (path.value("id", 0) == 1 || path.value("id", 0) == 2) tutorials.push_back(path);
    // The upper bound is exclusive: from 5, the last seed tried is 10,000,004. Seeds are tried in
    // rising order, so the first hit is also the smallest.
    for (uint64_t seed = from; seed < from + SEARCH_LIMIT; ++seed) {
        bool all = true;
        // Once one chapter fails, the && skips the costly scramble for the other.
        for (const auto& path : tutorials) all = all && suitsTutorial(path, seed);
        if (all) return seed;
    }
    std::fprintf(stderr, "levelgen: no seed suits the tutorial below %llu\n",
                 static_cast<unsigned long long>(from + SEARCH_LIMIT));
    return std::nullopt;
}

int check(const std::string& root, const std::string& indicatorsFile, const std::string& designFile) {
    auto list = gamedata::loadAllPathsFile();
    if (!list) {
        std::fprintf(stderr, "levelgen: no chapter list\n");
        return 1;
    }
    auto indicators = indicatorsFile.empty() ? std::set<std::string>{} : readLines(indicatorsFile);
    // A design that is not named or cannot be read becomes an empty object, and the checks still
    // run with it.
    json design = designFile.empty() ? json::object()
                                     : loadsavetable::readJsonFile(designFile).value_or(json::object());
    int problems = 0, levels = 0;
    std::vector<palettes::PlacedPalette> game;
    // Every finding goes through here, so the count that decides the exit code matches the lines
    // printed.
    auto report = [&](const std::string& where, const std::vector<std::string>& found) {
        for (const auto& problem : found) std::printf("%s: %s\n", where.c_str(), problem.c_str());
        problems += static_cast<int>(found.size());
    };
    for (const auto& path : (*list)["paths"]) {
        int pathid = path["id"], count = generation::countLevels(path);
        auto palette = palettecheck::chapterRules(design, pathid);
        std::vector<std::vector<palettecheck::Row>> chapter;
        for (int levelid = 1; levelid <= count; ++levelid) {
            ++levels;
            auto file = fs::path(root) / gamedata::levelFilePath(pathid, levelid);
            auto level = loadsavetable::readJsonFile(file);
            // A missing or unreadable file counts as one problem and the loop goes on, so one run
            // lists everything.
            report(file.string(),
                   level ? levelcheck::validateLevel(
                               *level, levelcheck::shippedRules(design, indicators, pathid, levelid))
                         : std::vector<std::string>{"missing or not JSON"});
            // An entry is added even when the level could not be read. This keeps the chapter's
            // list in step with the level numbers: index 0 is level 1, and the last index is count
            // - 1.
            chapter.push_back(palettecheck::rowsOf(level ? level->value("h", json()) : json()));
            game.push_back({pathid, levelid, chapter.back()});
            report(file.string(), palettecheck::checkPalette(chapter.back(), palette, levelid, count));
        }
        report("chapter " + std::to_string(pathid), palettecheck::checkChapter(chapter));
    }
    report("the whole game", palettes::checkVariety(game));
    std::printf("checked %d levels: %d problems\n", levels, problems);
    return problems == 0 ? 0 : 1;
}

int ship(const std::string& documents, const std::string& data, const std::string& seriesFile) {
    auto series = loadsavetable::readJsonFile(seriesFile);
    if (!series || !series->contains("series")) {
        std::fprintf(stderr, "levelgen: cannot read %s\n", seriesFile.c_str());
        return 1;
    }
    fs::path from = levelsUnder(documents), to = fs::path(data) / "levels";
    std::error_code error;
    std::vector<std::pair<fs::path, std::string>> outputs;
    // With the error code passed in, a missing directory gives an empty loop instead of an
    // exception, and the test for empty outputs below then reports it.
    for (const auto& entry : fs::recursive_directory_iterator(from, error)) {
        auto relative = fs::relative(entry.path(), from);
        auto name = relative.filename().string();
        bool chapter = relative.parent_path().empty() && name.starts_with("path-");
        bool level = !relative.parent_path().empty() &&
                     relative.parent_path().string().find('/') == std::string::npos &&
                     name.starts_with("level-");
        if (!entry.is_regular_file() || !(chapter || level) || entry.path().extension() != ".json") continue;
        auto record = loadsavetable::readJsonFile(entry.path());
        // One bad record stops the whole copy while the target is still untouched.
        if (!record) {
            std::fprintf(stderr, "levelgen: %s is not JSON\n", entry.path().c_str());
            return 1;
        }
        if (chapter) {
            auto id = std::to_string(record->value("id", 0));
            // A chapter with no entry in the series file ships unchanged. The lookup uses the id
            // as text because JSON object keys are strings.
            if ((*series)["series"].contains(id)) (*record)["series"] = (*series)["series"][id];
        }
        // Chapter records are indented by two spaces, level records go on a single line, and both
        // end in a newline.
        outputs.emplace_back(relative, chapter ? record->dump(2) + "\n" : record->dump() + "\n");
    }
    // Without this test an empty or mistyped source would go on to wipe the target and leave
    // nothing in its place.
    if (outputs.empty()) {
        std::fprintf(stderr, "levelgen: nothing to ship under %s\n", from.c_str());
        return 1;
    }
    // Only now that everything has been read does the old set go.
    fs::remove_all(to, error);
    for (const auto& [relative, text] : outputs) {
        fs::create_directories((to / relative).parent_path());
        if (!files::writeFileAtomically(to / relative, text)) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", (to / relative).c_str());
            return 1;
        }
    }
    std::printf("shipped %zu files into %s\n", outputs.size(), to.c_str());
    return 0;
}

}  // namespace levelgen
