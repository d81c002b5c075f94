// Palette tool: writes each level's hues (and dot picture) into level files before the editor runs,
// and draws a contact sheet of solved palettes (as seen normally or with a colour-vision deficiency)
// with the table of the palette rules' figures per chapter and the whole game's goals (exit 1 when
// one fails).
//   palettes --design content/palettes/design.json --paths data/paths.json --seed N --out DIR
//            [--indicators content/art/INDICATORS.txt]
//            [--sheet FILE.png [--levels DIR] [--vision deuteranopia|protanopia|tritanopia]]
//   --rehue ROOT instead of --out: new hues into ROOT's level files, everything else in them kept.
//   --daily FILE: the daily levels' palettes, designed against the levels written or read.
//   --beside ROOT: the sheet shows ROOT's levels on the left of these, to compare two sets.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/classes/level/SolvedBoard.hpp"
#include "game/classes/palettes/PaletteDesigner.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "tools/palettes/ContactSheet.hpp"
#include "tools/palettes/DailyFigures.hpp"
#include "tools/palettes/Report.hpp"

namespace {

// An empty string means the option was not given, and the later steps test for that to decide what
// to run.
struct Options {
    std::string design, paths, out, indicators, sheet, levels, vision, rehue, daily, beside;
    uint64_t seed = 1;
};

// Accepts exactly the names that visionName gives, so a vision added to VISIONS is understood here
// without a second list.
std::optional<palettecheck::Vision> visionNamed(const std::string& name) {
    for (auto vision : palettecheck::VISIONS)
        if (name == palettecheck::visionName(vision)) return vision;
    return std::nullopt;
}

// Reads name and value pairs, then fills in defaults and checks the combination. False means main
// prints the usage; options may be partly filled by then. A repeated option keeps its last value.
bool parse(int argc, char** argv, Options& options) {
    // Each name points at the field it fills, so a new text option needs only a field and an entry
    // here.
    std::map<std::string, std::string*> texts = {
        {"--design", &options.design},         {"--paths", &options.paths}, {"--out", &options.out},
        {"--indicators", &options.indicators}, {"--sheet", &options.sheet}, {"--levels", &options.levels},
        {"--vision", &options.vision},         {"--rehue", &options.rehue}, {"--daily", &options.daily},
        {"--beside", &options.beside}};
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // Every option takes a value, so a name at the very end is an error.
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (name == "--seed") {
            try {
                // stoull throws when the value does not start as a number or is too large for its
                // type; both end as a usage error.
                options.seed = std::stoull(value);
            } catch (const std::exception&) {
                return false;
            }
        } else if (texts.count(name)) {
            *texts[name] = value;
        } else {
            return false;
        }
    }
    // This check has to come before the next line, which copies rehue into out. From there on both
    // modes share the writing code, and a non-empty rehue alone tells them apart.
    if (!options.rehue.empty() && !options.out.empty()) return false;
    if (options.out.empty()) options.out = options.rehue;
    // Set after out, so that with only --rehue R given, the levels are read from R as well.
    if (options.levels.empty()) options.levels = options.out;
    if (!options.vision.empty() && !visionNamed(options.vision)) return false;
    // The chapter list is always needed, and at least one job: levels, daily palettes or a sheet.
    // The design is required for the first two only, so a sheet of existing levels can be drawn
    // without it.
    return !options.paths.empty() &&
           (!options.out.empty() || !options.sheet.empty() || !options.daily.empty()) &&
           ((options.out.empty() && options.daily.empty()) || !options.design.empty());
}

// One indicator name per line, blank lines skipped. A file that cannot be read gives an empty set,
// the same as an empty file.
std::set<std::string> readIndicators(const std::string& file) {
    std::set<std::string> kinds;
    std::istringstream in(files::readFile(file, 1 << 20).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) kinds.insert(line);
    return kinds;
}

// Writing, reading back and comparing all build their paths here, so any root has the same layout
// beneath it.
std::filesystem::path levelFile(const std::string& root, int pathid, int levelid) {
    return std::filesystem::path(root) / gamedata::levelFilePath(pathid, levelid);
}

// Lists the levels of all chapters in chapter order, ids counted from 1. A level whose file cannot
// be read still gets an entry, with the rows that rowsOf makes of a null value.
std::vector<palettes::PlacedPalette> readLevels(const std::string& root, const nlohmann::json& paths) {
    std::vector<palettes::PlacedPalette> levels;
    for (const auto& path : paths["paths"]) {
        int pathid = path["id"];
        for (int k = 1; k <= generation::countLevels(path); ++k) {
            auto level = loadsavetable::readJsonFile(levelFile(root, pathid, k));
            levels.push_back(
                {pathid, k,
                 palettecheck::rowsOf(level ? level->value("h", nlohmann::json()) : nlohmann::json())});
        }
    }
    return levels;
}

int writeLevels(const Options& options, const nlohmann::json& paths) {
    // The daily palettes are designed here from the levels, so they need not be read yet.
    auto design = palettes::readDesign(options.design, false);
    if (!design) return 1;
    // An empty set stands for no filter: below, a level then keeps whatever indicator its palette
    // was given.
    auto known = options.indicators.empty() ? std::set<std::string>{} : readIndicators(options.indicators);
    palettes::PaletteDesigner designer(*design, options.seed);
    palettes::GameSoFar game;
    size_t total = 0;
    // The limit on levels per hue family depends on the size of the whole game, so all chapters
    // are counted before the first one is designed.
    for (const auto& path : paths["paths"]) total += static_cast<size_t>(generation::countLevels(path));
    game.familyMost = palettes::familyMost(total);
    // Everything is designed before a file changes, so a failure leaves the levels as they were.
    std::vector<std::pair<std::filesystem::path, std::string>> outputs;
    for (const auto& path : paths["paths"]) {
        int pathid = path["id"];
        auto plan = generation::planLevels(path);
        std::vector<int> sizes;
        for (const auto& entry : plan) sizes.push_back(entry.colors);
        // The same game record goes to every chapter in turn, so the order of the chapter list
        // matters. The result is read by position below and must hold one palette per planned
        // level.
        auto levels = designer.designChapter(pathid, sizes, &game);
        if (!levels) return 1;
        double least = 1e9;
        for (size_t k = 1; k <= plan.size(); ++k) {
            const auto& level = (*levels)[k - 1];
            int colors = plan[k - 1].colors;
            // This is the complete record for a fresh level file. With --rehue it serves only
            // until the existing file's record replaces it.
            nlohmann::json record = {{"pathid", pathid},
                                     {"id", k},
                                     {"h", level.palette.toJson()},
                                     {"b", generation::solvedBlocks(colors)},
                                     {"m", generation::solvedMoves(colors)}};
            if (level.indicator && (known.empty() || known.count(*level.indicator)))
                record["indicator"] = *level.indicator;
            auto file = levelFile(options.out, pathid, static_cast<int>(k));
            if (!options.rehue.empty()) {
                // Only the hues change: the moves, ids and everything else a player's progress
                // refers to stay as they are.
                auto existing = loadsavetable::readJsonFile(file);
                // Rehueing needs a file to start from: a missing one, or one without hues, stops
                // the run before anything is written.
                if (!existing || !existing->is_object() || !existing->contains("h")) {
                    std::fprintf(stderr, "palettes: %s is not a level file to give new hues\n", file.c_str());
                    return 1;
                }
                // The kept moves belong to a board of a certain size, so the number of hues must
                // not change. A file with 7 hues whose new palette has 8 rows is refused.
                if ((*existing)["h"].size() != level.palette.rows().size()) {
                    std::fprintf(stderr, "palettes: %s has another number of rows than its plan\n",
                                 file.c_str());
                    return 1;
                }
                record = *existing;
                record["h"] = level.palette.toJson();
            }
            outputs.emplace_back(file, record.dump() + "\n");
            least = std::min(least, level.palette.smallestNeighbourDifference());
            // The accent figures are filled in for showcase levels only, so they are printed for
            // those alone.
            if (design->showcase(pathid, static_cast<int>(k)))
                std::printf("  showcase %d/%zu: least difference to accent %.1f, hue gap %.0f\n", pathid, k,
                            level.accentContrast, level.accentHueGap);
        }
        std::printf("%s: %zu palettes, floor %.1f, closest neighbouring rows %.2f\n",
                    design->chapter(pathid)->name.c_str(), plan.size(), design->chapter(pathid)->floor,
                    least);
    }
    // Each file is replaced whole, but the set is not: if the fifth write fails, the first four
    // already hold their new palettes.
    for (const auto& [file, text] : outputs) {
        std::filesystem::create_directories(file.parent_path());
        if (!files::writeFileAtomically(file, text)) {
            std::fprintf(stderr, "palettes: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

// The daily levels' palettes of every board size of the week, apart from each other and from the
// levels under --levels.
int writeDaily(const Options& options, const nlohmann::json& paths) {
    auto design = palettes::readDesign(options.design, false);
    if (!design) return 1;
    // Grouped by number of rows, since daily palettes are designed one board size at a time and
    // each is given the level palettes of its own size.
    std::map<int, std::vector<palettes::Palette>> shipped;
    for (const auto& level : readLevels(options.levels, paths))
        shipped[static_cast<int>(level.rows.size())].push_back(palettes::Palette::fromHusl([&] {
            std::vector<std::array<double, 3>> husl;
            for (const auto& row : level.rows) husl.push_back({row.h, row.s, row.l});
            return husl;
        }()));
    // Where a board size falls in the week: the chapter and weekday of its first day, and how many
    // days use it.
    struct Size {
        int pathid = 0, firstWeekday = 0, perWeek = 0;
    };
    std::map<int, Size> sizes;
    for (int day = 0; day < 7; ++day) {
        // 2027-03-01 is a Monday.
        auto plan = generation::dailyPlan(calendar::addDays({2027, 3, 1}, day));
        // The old count is tested, so only the first day of a size sets its chapter and weekday,
        // while every day adds to perWeek. A size played on the second and fifth days ends with
        // perWeek 2 and the second day's weekday.
        auto& size = sizes[plan.colors];
        if (size.perWeek++ == 0) size.pathid = plan.pathid, size.firstWeekday = plan.weekday;
    }
    palettes::PaletteDesigner designer(*design, options.seed);
    std::map<int, std::vector<palettes::Palette>> daily;
    for (const auto& [rows, size] : sizes) {
        // For a size that no level has, shipped[rows] creates an empty list, and the palettes need
        // only stand apart from each other.
        auto found = designer.designDaily(size.pathid, size.firstWeekday, size.perWeek, rows,
                                          generation::dailyPalettesNeeded(rows), shipped[rows]);
        if (!found) return 1;
        std::printf("daily: %zu palettes of %d rows\n", found->size(), rows);
        daily[rows] = *found;
    }
    // All sizes go into one file, written only once each has its palettes, so a failed design
    // leaves the old file in place.
    if (!files::writeFileAtomically(options.daily, palettes::dailyPalettesText(daily))) {
        std::fprintf(stderr, "palettes: cannot write %s\n", options.daily.c_str());
        return 1;
    }
    return 0;
}

// Draws the sheet and prints both tables from the level files on disk. Without a design there are
// no accents and no daily figures, and the chapter rules are looked up in an empty object.
int drawSheet(const Options& options, const nlohmann::json& paths) {
    std::optional<palettes::Design> design;
    nlohmann::json rulesDesign = nlohmann::json::object();
    if (!options.design.empty()) {
        design = palettes::readDesign(options.design);
        if (!design) return 1;
        // The file is read a second time as plain JSON because chapterRules takes that and not the
        // parsed Design.
        rulesDesign = loadsavetable::readJsonFile(options.design).value_or(nlohmann::json::object());
    }
    palettes::ContactSheet sheet, before;
    std::vector<palettes::ChapterReport> report;
    for (const auto& path : paths["paths"]) {
        int pathid = path["id"];
        std::vector<palettes::SheetTile> tiles;
        std::vector<std::vector<palettecheck::Row>> levels;
        for (int k = 1; k <= generation::countLevels(path); ++k) {
            palettes::SheetTile tile;
            // A level that cannot be read leaves its tile without hues, but the tile is still
            // added so that those after it keep their places in the row.
            if (auto level = loadsavetable::readJsonFile(levelFile(options.levels, pathid, k)))
                tile.hues = level->value("h", nlohmann::json());
            if (design)
                if (auto showcase = design->showcase(pathid, k)) tile.accent = showcase->accent;
            levels.push_back(palettecheck::rowsOf(tile.hues));
            tiles.push_back(tile);
        }
        sheet.addRow(tiles);
        // The tiles are reused for the other set: the accents stay and only the hues are replaced.
        // The sheet's own row therefore has to be added before this.
        if (!options.beside.empty()) {
            for (int k = 1; k <= generation::countLevels(path); ++k) {
                auto level = loadsavetable::readJsonFile(levelFile(options.beside, pathid, k));
                // A level missing from the other set has its hues cleared, or the tile would still
                // show this set's palette.
                tiles[static_cast<size_t>(k - 1)].hues =
                    level ? level->value("h", nlohmann::json()) : nlohmann::json();
            }
            before.addRow(tiles);
        }
        report.push_back({path.value("name", std::string()),
                          palettecheck::chapterRules(rulesDesign, pathid).floor,
                          palettecheck::chapterFigures(levels, pathid)});
    }
    std::printf("%s", palettes::reportTable(report).c_str());
    std::vector<std::string> names;
    // varietyFigures looks names up by id minus one, so the chapter list must run in id order from
    // 1: the chapter with id 3 takes names[2].
    for (const auto& path : paths["paths"]) names.push_back(path.value("name", std::string()));
    const auto levels = readLevels(options.levels, paths);
    auto figures = palettes::varietyFigures(levels, names);
    if (design) {
        logging::setPrinting(false);  // the scrambles talk
        // Two years of dates from a fixed day, so every pair within a year of each other is seen.
        auto daily = palettes::dailyFigures(*design, levels, {2027, 1, 4}, 2 * 365);
        // Added to the same list, so the daily goals appear in the table and count towards the
        // exit code.
        figures.insert(figures.end(), daily.begin(), daily.end());
    }
    std::printf("\n%s", palettes::goalTable(figures).c_str());
    bool met = true;
    for (const auto& figure : figures) met = met && figure.met;
    // parse has already refused unknown names, so nullopt here means normal vision.
    const auto vision = options.vision.empty() ? std::nullopt : visionNamed(options.vision);
    // The picture is saved whatever the goals say, so a failing set can still be looked at.
    bool saved = options.beside.empty() ? sheet.save(options.sheet, vision)
                                        : before.saveBeside(sheet, options.sheet, vision);
    return saved && met ? 0 : 1;
}

}  // namespace

// Exits with 2 for a wrong command line, 1 for a failed step or goal, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: palettes --paths FILE [--design FILE (--out DIR | --rehue ROOT) --seed N --indicators "
            "FILE] "
            "[--daily FILE] [--sheet FILE.png --levels DIR --vision deuteranopia|protanopia|tritanopia]\n");
        return 2;
    }
    auto paths = loadsavetable::readJsonFile(options.paths);
    // The steps below loop over this array without checking it again.
    if (!paths || !paths->contains("paths") || !(*paths)["paths"].is_array()) {
        std::fprintf(stderr, "palettes: cannot read the chapter list %s\n", options.paths.c_str());
        return 1;
    }
    // The order matters: the daily palettes are designed against the level files, which by default
    // are those just written, and the sheet reads the results from disk. A failed step ends the
    // run, so no later one works from incomplete output.
    if (!options.out.empty())
        if (int failed = writeLevels(options, *paths)) return failed;
    if (!options.daily.empty())
        if (int failed = writeDaily(options, *paths)) return failed;
    if (!options.sheet.empty()) return drawSheet(options, *paths);
    return 0;
}
