#include "game/classes/palettes/Design.hpp"

#include <cstdio>

#include "engine/files/JsonFile.hpp"

namespace palettes {
namespace {

Range rangeOf(const nlohmann::json& pair) {
    return {pair.at(0).get<double>(), pair.at(1).get<double>()};
}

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

bool sensible(const ChapterStyle& style) {
    auto ordered = [](const Range& r) { return r.low <= r.high; };
    bool arcs = !style.hues.empty();
    for (const auto& arc : style.hues) arcs = arcs && ordered(arc);
    return arcs && style.floor > 0 && ordered(style.turn) && ordered(style.lightness) &&
           ordered(style.chroma) && style.turn.low > 0;
}

}  // namespace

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

std::optional<Design> readDesign(const std::string& file) {
    files::StoredJson stored = files::loadJson(file);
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
        return design;
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "palettes: %s: %s\n", file.c_str(), error.what());
        return std::nullopt;
    }
}

}  // namespace palettes
