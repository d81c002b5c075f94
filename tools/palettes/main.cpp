// Palette tool: writes each level's hues (and dot picture) into level files before the editor runs,
// and draws a contact sheet of solved palettes (as seen normally or with a colour-vision deficiency)
// with the table of the palette rules' figures per chapter.
//   palettes --design content/palettes/design.json --paths data/paths.json --seed N --out DIR
//            [--indicators content/art/INDICATORS.txt]
//            [--sheet FILE.png [--levels DIR] [--vision deuteranopia|protanopia|tritanopia]]
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/files/Files.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/SolvedBoard.hpp"
#include "game/classes/palettes/PaletteDesigner.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "tools/palettes/ContactSheet.hpp"
#include "tools/palettes/Report.hpp"

namespace {

struct Options {
    std::string design, paths, out, indicators, sheet, levels, vision;
    uint64_t seed = 1;
};

std::optional<palettecheck::Vision> visionNamed(const std::string& name) {
    for (auto vision : palettecheck::VISIONS)
        if (name == palettecheck::visionName(vision)) return vision;
    return std::nullopt;
}

bool parse(int argc, char** argv, Options& options) {
    std::map<std::string, std::string*> texts = {
        {"--design", &options.design},         {"--paths", &options.paths}, {"--out", &options.out},
        {"--indicators", &options.indicators}, {"--sheet", &options.sheet}, {"--levels", &options.levels},
        {"--vision", &options.vision}};
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (name == "--seed") {
            try {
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
    if (options.levels.empty()) options.levels = options.out;
    if (!options.vision.empty() && !visionNamed(options.vision)) return false;
    return !options.paths.empty() && (!options.out.empty() || !options.sheet.empty()) &&
           (options.out.empty() || !options.design.empty());
}

std::set<std::string> readIndicators(const std::string& file) {
    std::set<std::string> kinds;
    std::istringstream in(files::readFile(file, 1 << 20).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) kinds.insert(line);
    return kinds;
}

std::filesystem::path levelFile(const std::string& root, int pathid, int levelid) {
    return std::filesystem::path(root) / gamedata::levelFilePath(pathid, levelid);
}

int writeLevels(const Options& options, const nlohmann::json& paths) {
    auto design = palettes::readDesign(options.design);
    if (!design) return 1;
    auto known = options.indicators.empty() ? std::set<std::string>{} : readIndicators(options.indicators);
    palettes::PaletteDesigner designer(*design, options.seed);
    for (const auto& path : paths["paths"]) {
        int pathid = path["id"];
        auto plan = generation::planLevels(path);
        std::vector<int> sizes;
        for (const auto& entry : plan) sizes.push_back(entry.colors);
        auto levels = designer.designChapter(pathid, sizes);
        if (!levels) return 1;
        double least = 1e9;
        for (size_t k = 1; k <= plan.size(); ++k) {
            const auto& level = (*levels)[k - 1];
            int colors = plan[k - 1].colors;
            nlohmann::json record = {{"pathid", pathid},
                                     {"id", k},
                                     {"h", level.palette.toJson()},
                                     {"b", generation::solvedBlocks(colors)},
                                     {"m", generation::solvedMoves(colors)}};
            if (level.indicator && (known.empty() || known.count(*level.indicator)))
                record["indicator"] = *level.indicator;
            auto file = levelFile(options.out, pathid, static_cast<int>(k));
            std::filesystem::create_directories(file.parent_path());
            if (!files::writeFileAtomically(file, record.dump() + "\n")) {
                std::fprintf(stderr, "palettes: cannot write %s\n", file.c_str());
                return 1;
            }
            least = std::min(least, level.palette.smallestNeighbourDifference());
            if (design->showcase(pathid, static_cast<int>(k)))
                std::printf("  showcase %d/%zu: least difference to accent %.1f, hue gap %.0f\n", pathid, k,
                            level.accentContrast, level.accentHueGap);
        }
        std::printf("%s: %zu palettes, floor %.1f, closest neighbouring rows %.2f\n",
                    design->chapter(pathid)->name.c_str(), plan.size(), design->chapter(pathid)->floor,
                    least);
    }
    return 0;
}

int drawSheet(const Options& options, const nlohmann::json& paths) {
    std::optional<palettes::Design> design;
    nlohmann::json rulesDesign = nlohmann::json::object();
    if (!options.design.empty()) {
        design = palettes::readDesign(options.design);
        rulesDesign = loadsavetable::readJsonFile(options.design).value_or(nlohmann::json::object());
    }
    palettes::ContactSheet sheet;
    std::vector<palettes::ChapterReport> report;
    for (const auto& path : paths["paths"]) {
        int pathid = path["id"];
        std::vector<palettes::SheetTile> tiles;
        std::vector<std::vector<palettecheck::Row>> levels;
        for (int k = 1; k <= generation::countLevels(path); ++k) {
            palettes::SheetTile tile;
            if (auto level = loadsavetable::readJsonFile(levelFile(options.levels, pathid, k)))
                tile.hues = level->value("h", nlohmann::json());
            if (design)
                if (auto showcase = design->showcase(pathid, k)) tile.accent = showcase->accent;
            levels.push_back(palettecheck::rowsOf(tile.hues));
            tiles.push_back(tile);
        }
        sheet.addRow(tiles);
        report.push_back({path.value("name", std::string()),
                          palettecheck::chapterRules(rulesDesign, pathid).floor,
                          palettecheck::chapterFigures(levels, pathid)});
    }
    std::printf("%s", palettes::reportTable(report).c_str());
    return sheet.save(options.sheet, options.vision.empty() ? std::nullopt : visionNamed(options.vision)) ? 0
                                                                                                          : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: palettes --paths FILE [--design FILE --out DIR --seed N --indicators FILE] "
                     "[--sheet FILE.png --levels DIR --vision deuteranopia|protanopia|tritanopia]\n");
        return 2;
    }
    auto paths = loadsavetable::readJsonFile(options.paths);
    if (!paths || !paths->contains("paths") || !(*paths)["paths"].is_array()) {
        std::fprintf(stderr, "palettes: cannot read the chapter list %s\n", options.paths.c_str());
        return 1;
    }
    if (!options.out.empty())
        if (int failed = writeLevels(options, *paths)) return failed;
    if (!options.sheet.empty()) return drawSheet(options, *paths);
    return 0;
}
