// The shipped palettes against the palette rules, read straight from data/: every level and every
// chapter as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/classes/level/PaletteRules.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelFiles.hpp"

namespace {

using levelfiles::readJson;

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path SOURCE = TESSIVA_SOURCE_DIR;

std::vector<std::vector<palettecheck::Row>> chapterRows(int pathid) {
    std::vector<std::vector<palettecheck::Row>> levels;
    for (int levelid = 1; levelid <= globals::LEVEL_COUNT[pathid - 1]; ++levelid) {
        auto level = readJson(SOURCE / "data" / "levels" / std::to_string(pathid) /
                              ("level-" + std::to_string(levelid) + ".json"));
        levels.push_back(palettecheck::rowsOf(level.value("h", json())));
    }
    return levels;
}

TEST(ShippedPalettes, EveryLevelPassesThePaletteRules) {
    auto design = readJson(SOURCE / "content" / "palettes" / "design.json");
    // The floors may rise, never fall below these.
    const double floors[] = {10, 10, 8, 7, 6};
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        auto rules = palettecheck::chapterRules(design, pathid);
        EXPECT_GE(rules.floor, floors[pathid - 1]) << pathid;
        EXPECT_GT(rules.strongChroma, 0) << pathid;
        EXPECT_GT(rules.strongContrast, rules.floor) << pathid;
        auto levels = chapterRows(pathid);
        for (size_t k = 0; k < levels.size(); ++k) {
            ASSERT_GE(levels[k].size(), 3u) << pathid << "/" << k + 1;
            EXPECT_EQ(palettecheck::checkPalette(levels[k], rules, static_cast<int>(k) + 1,
                                                 static_cast<int>(levels.size())),
                      std::vector<std::string>{})
                << pathid << "/" << k + 1;
        }
        EXPECT_EQ(palettecheck::checkChapter(levels), std::vector<std::string>{}) << "chapter " << pathid;
    }
}

TEST(ShippedPalettes, EveryChapterHasItsOwnCharacter) {
    // Each chapter's figures as the README's table gives them, loosely: a light chapter, a calm one.
    auto enlighten = palettecheck::chapterFigures(chapterRows(2), 2);
    auto endurance = palettecheck::chapterFigures(chapterRows(5), 5);
    auto enrapture = palettecheck::chapterFigures(chapterRows(4), 4);
    EXPECT_GE(enlighten.lightnessMin, 30);
    EXPECT_LE(endurance.chromaMax, 40);
    EXPECT_GT(endurance.greyShare, 0);  // calm, some rows nearly grey, but at most a third
    EXPECT_GE(enrapture.chromaMax, 55);
}

}  // namespace
