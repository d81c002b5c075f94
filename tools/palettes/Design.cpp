/*
 * Turns the design JSON into plain structs and looks chapters and showcases up in them. readDesign
 * builds the chapters through chapterOf and checks them once everything is read, so a caller gets
 * a complete design or nothing. A missing key or wrong type in a helper throws, and readDesign
 * catches it in one place.
 */
#include "tools/palettes/Design.hpp"

#include <cstdio>
#include <fstream>

namespace palettes {
namespace {

HuslColor huslOf(const nlohmann::json& triple) {
    return {triple.at(0).get<double>(), triple.at(1).get<double>(), triple.at(2).get<double>()};
}

ChapterStyle chapterOf(const nlohmann::json& record) {
    ChapterStyle style;
    style.id = record.at("id");
    style.name = record.at("name");
    style.floor = record.at("floor");
    style.spacing = record.at("spacing");
    // Without this key indicatorEvery stays 0, which PaletteDesigner::indicatorFor takes as no
    // indicators; with it, both inner keys are required.
    if (record.contains("indicators")) {
        style.indicatorEvery = record["indicators"].at("every");
        style.indicators = record["indicators"].at("kinds").get<std::vector<std::string>>();
    }
    for (const auto& family : record.at("families"))
        style.families.push_back({family.at("name"), huslOf(family.at("from")), huslOf(family.at("to")),
                                  family.value("p", false)});
    return style;
}

}  // namespace

// The pointer leads into chapters, so it holds only while that vector is unchanged and the Design
// lives. Of duplicate ids the first wins.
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
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "palettes: cannot read %s\n", file.c_str());
        return std::nullopt;
    }
    try {
        auto json = nlohmann::json::parse(in);
        Design design;
        const auto& jitter = json.at("jitter");
        design.jitter = {jitter.at("h"), jitter.at("s"), jitter.at("l")};
        for (const auto& record : json.at("chapters")) design.chapters.push_back(chapterOf(record));
        for (const auto& record : json.at("showcases"))
            design.showcases.push_back(
                {record.at("pathid"), record.at("levelid"), record.at("accent").get<std::array<int, 3>>()});
        // PaletteDesigner::familyFor takes remainders by the family count, so an empty list must
        // not get through. A floor of 8 with a spacing of 6 is refused too.
        for (const auto& style : design.chapters)
            if (style.families.empty() || style.floor <= 0 || style.spacing < style.floor) {
                std::fprintf(stderr, "palettes: chapter %d needs families and 0 < floor <= spacing\n",
                             style.id);
                return std::nullopt;
            }
        return design;
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "palettes: %s: %s\n", file.c_str(), error.what());
        return std::nullopt;
    }
}

}  // namespace palettes
