/*
 * Reads the palette design and its daily palettes from JSON, and writes daily palettes back as
 * text. readDesign drives the work: it loads the file, turns each chapter into a style, checks the
 * styles and then follows the optional daily file name to parseDailyPalettes. Failure is all or
 * nothing, with a message on standard error and no partial design returned. The small helpers for
 * chapters may throw JSON exceptions, which readDesign catches, while the daily parser tests types
 * before it converts them.
 */
#include "game/classes/palettes/Design.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"

namespace palettes {
namespace {

// Expects an array of low then high. A missing element or a value that is not a number throws, and
// the order of the two is left for sensible to check.
Range rangeOf(const nlohmann::json& pair) {
    return {pair.at(0).get<double>(), pair.at(1).get<double>()};
}

// Every key read with at is required, and its absence throws to readDesign. Only the indicators
// are optional: without them indicatorEvery stays 0 and the list of kinds stays empty.
ChapterStyle chapterOf(const nlohmann::json& record) {
    ChapterStyle style;
    style.id = record.at("id");
    style.name = record.at("name");
    style.floor = record.at("floor");
    style.strongChroma = record.at("strong").at("chroma");
    style.strongContrast = record.at("strong").at("contrast");
    for (const auto& arc : record.at("hues")) style.hues.push_back(rangeOf(arc));
    style.turn = rangeOf(record.at("turn"));
    style.lightness = rangeOf(record.at("lightness"));
    style.chroma = rangeOf(record.at("chroma"));
    style.chromaAim = record.at("chromaAim");
    if (record.contains("indicators")) {
        style.indicatorEvery = record["indicators"].at("every");
        style.indicators = record["indicators"].at("kinds").get<std::vector<std::string>>();
    }
    return style;
}

// A chapter needs at least one hue arc, and every range must run from low to high, so a lightness
// of [70, 40] is refused while equal ends pass. The floor and the smallest hue turn must both be
// above zero.
bool sensible(const ChapterStyle& style) {
    auto ordered = [](const Range& r) { return r.low <= r.high; };
    bool arcs = !style.hues.empty();
    for (const auto& arc : style.hues) arcs = arcs && ordered(arc);
    return arcs && style.floor > 0 && ordered(style.turn) && ordered(style.lightness) &&
           ordered(style.chroma) && style.turn.low > 0;
}

// Only a plain file name beside the design: the design never points anywhere else.
bool plainName(const std::string& name) {
    // Separators and the colon are refused anywhere in the name, so "../daily.json" fails on its
    // slash and "C:daily.json" on its colon. The two dot names contain neither and need their own
    // tests.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// The type test must come first: converting a string to double would throw, and parseDailyPalettes
// has no handler for that. Both ends of the range are allowed.
bool inRange(const nlohmann::json& value, double low, double high) {
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= low &&
           value.get<double>() <= high;
}

}  // namespace

// The pointer leads into the chapters vector, so it holds only while the design lives and that
// vector is unchanged. If two chapters share an id, the first is found.
const ChapterStyle* Design::chapter(int id) const {
    for (const auto& style : chapters)
        if (style.id == id) return &style;
    return nullptr;
}

std::optional<Showcase> Design::showcase(int pathid, int levelid) const {
    for (const auto& record : showcases)
        if (record.pathid == pathid && record.levelid == levelid) return record;
    return std::nullopt;
}

std::optional<std::map<int, std::vector<Palette>>> parseDailyPalettes(const std::string& text) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("palettes") || !json["palettes"].is_object()) {
        std::fprintf(stderr, "palettes: the daily palettes need an object of sizes\n");
        return std::nullopt;
    }
    std::map<int, std::vector<Palette>> daily;
    for (const auto& [key, list] : json["palettes"].items()) {
        // Zero marks a key that is no board size. "4" gives 4, while "1", "10" and "04" all give 0
        // and reject the whole text.
        const int rows = key.size() == 1 && key[0] >= '2' && key[0] <= '9' ? key[0] - '0' : 0;
        if (rows == 0 || !list.is_array() || list.empty()) {
            std::fprintf(stderr, "palettes: the daily palettes of size \"%s\" are not a list\n", key.c_str());
            return std::nullopt;
        }
        for (const auto& palette : list) {
            std::vector<std::array<double, 3>> husl;
            // The palette must have as many rows as its size key says, four under "4". The loop
            // stops at the first bad row, and the row's length is tested before its three numbers
            // are read.
            bool sound = palette.is_array() && palette.size() == static_cast<size_t>(rows);
            for (size_t r = 0; sound && r < palette.size(); ++r) {
                const auto& row = palette[r];
                sound = row.is_array() && row.size() == 3 && inRange(row[0], 0, 360) &&
                        inRange(row[1], 0, 100) && inRange(row[2], 0, 100);
                if (sound) husl.push_back({row[0].get<double>(), row[1].get<double>(), row[2].get<double>()});
            }
            if (!sound) {
                std::fprintf(stderr, "palettes: a daily palette of size %d is malformed\n", rows);
                return std::nullopt;
            }
            daily[rows].push_back(Palette::fromHusl(husl));
        }
    }
    return daily;
}

// For the text to be read back, sizes must be 2 to 9 and each must have at least one palette,
// because the parser refuses an empty list. An empty map is fine and reads back as an empty map.
std::string dailyPalettesText(const std::map<int, std::vector<Palette>>& daily) {
    nlohmann::json sizes = nlohmann::json::object();
    for (const auto& [rows, list] : daily) {
        auto palettes = nlohmann::json::array();
        for (const auto& palette : list) palettes.push_back(palette.toHusl());
        sizes[std::to_string(rows)] = palettes;
    }
    // One palette a line keeps the file readable and its changes small.
    std::string text = "{\"palettes\": {";
    bool firstSize = true;
    for (const auto& [key, list] : sizes.items()) {
        text += std::string(firstSize ? "" : ",") + "\n  \"" + key + "\": [";
        for (size_t k = 0; k < list.size(); ++k)
            text += std::string(k ? "," : "") + "\n    " + list[k].dump();
        text += "\n  ]";
        firstSize = false;
    }
    return text + "\n}}\n";
}

std::optional<Design> readDesign(const std::string& file, bool withDaily) {
    files::StoredJson stored = files::loadJson(file);
    // These two states get a plain message; the other failures carry a description of the problem,
    // which is printed below.
    if (stored.status == files::JsonStatus::Missing || stored.status == files::JsonStatus::Unreadable) {
        std::fprintf(stderr, "palettes: cannot read %s\n", file.c_str());
        return std::nullopt;
    }
    if (stored.status != files::JsonStatus::Ok) {
        std::fprintf(stderr, "palettes: %s: %s\n", file.c_str(), stored.problem.c_str());
        return std::nullopt;
    }
    try {
        const nlohmann::json& json = stored.value;
        Design design;
        design.candidates = json.at("candidates");
        for (const auto& record : json.at("chapters")) design.chapters.push_back(chapterOf(record));
        for (const auto& record : json.at("showcases"))
            design.showcases.push_back(
                {record.at("pathid"), record.at("levelid"), record.at("accent").get<std::array<int, 3>>()});
        for (const auto& style : design.chapters)
            if (!sensible(style)) {
                std::fprintf(stderr, "palettes: chapter %d needs hue arcs, a floor and ordered ranges\n",
                             style.id);
                return std::nullopt;
            }
        if (design.candidates < 1) {
            std::fprintf(stderr, "palettes: candidates must be at least 1\n");
            return std::nullopt;
        }
        // The key is optional and defaults to an empty name, meaning no daily palettes. The name
        // is checked even when withDaily is false, so a caller that skips the daily file still
        // gets a design with a valid name.
        design.dailyFile = json.value("daily", std::string());
        if (!design.dailyFile.empty() && !plainName(design.dailyFile)) {
            std::fprintf(stderr, "palettes: the daily palettes must be a file beside the design\n");
            return std::nullopt;
        }
        if (withDaily && !design.dailyFile.empty()) {
            // The name is resolved against the design's own folder, not the working directory:
            // "daily.json" beside "content/palettes/design.json" becomes
            // "content/palettes/daily.json".
            const auto path = std::filesystem::path(file).parent_path() / design.dailyFile;
            const auto text = files::readFile(path);
            auto read = text ? parseDailyPalettes(*text) : std::nullopt;
            if (!read) {
                std::fprintf(stderr, "palettes: cannot read the daily palettes %s\n", path.string().c_str());
                return std::nullopt;
            }
            design.daily = std::move(*read);
        }
        return design;
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "palettes: %s: %s\n", file.c_str(), error.what());
        return std::nullopt;
    }
}

}  // namespace palettes
