// The shipped palettes against the palette rules, read straight from data/: every level, every
// chapter as a whole, and the whole game's variety across chapters.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/classes/level/PaletteRules.hpp"
#include "game/classes/palettes/Variety.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelFiles.hpp"

namespace {

using levelfiles::readJson;

using nlohmann::json;
namespace fs = std::filesystem;

// The root of the source tree is a compile definition, so the tests read the JSON files under
// data/ and content/ in the source tree itself.
const fs::path SOURCE = TESSIVA_SOURCE_DIR;

// Loads the chapter's levels in order, so index k holds level k + 1. Chapter ids start at 1 while
// LEVEL_COUNT is indexed from 0, hence the minus one; an id of 0 would read before the table.
std::vector<std::vector<palettecheck::Row>> chapterRows(int pathid) {
    std::vector<std::vector<palettecheck::Row>> levels;
    for (int levelid = 1; levelid <= globals::LEVEL_COUNT[pathid - 1]; ++levelid) {
        auto level = readJson(SOURCE / "data" / "levels" / std::to_string(pathid) /
                              ("level-" + std::to_string(levelid) + ".json"));
        // A level object without "h" gives rowsOf() a null value here instead of an exception from
        // the lookup.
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
        // The floors table is indexed from 0, so chapter 1 is held to 10 and chapter 5 to 6.
        EXPECT_GE(rules.floor, floors[pathid - 1]) << pathid;
        EXPECT_GT(rules.strongChroma, 0) << pathid;
        EXPECT_GT(rules.strongContrast, rules.floor) << pathid;
        auto levels = chapterRows(pathid);
        for (size_t k = 0; k < levels.size(); ++k) {
            // ASSERT leaves the whole test, so one level with fewer than three rows also ends the
            // checks of later levels and chapters. The EXPECTs below carry on.
            ASSERT_GE(levels[k].size(), 3u) << pathid << "/" << k + 1;
            // Comparing with an empty list, not calling empty(), makes a failure print the broken
            // rules themselves.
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

TEST(ShippedPalettes, EveryLevelDiffersFromEveryOtherOfItsSizeAndTheHuesTravel) {
    std::vector<palettes::PlacedPalette> game;
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        auto levels = chapterRows(pathid);
        for (size_t k = 0; k < levels.size(); ++k)
            game.push_back({pathid, static_cast<int>(k) + 1, levels[k]});
    }
    // The limit of 25 levels for each hue family below belongs to a game of exactly 170 levels, so
    // another count stops the test here.
    ASSERT_EQ(game.size(), 170u);
    EXPECT_EQ(palettes::checkVariety(game), std::vector<std::string>{});
    // The same goals counted plainly, so a fault in the check cannot hide one in the data.
    int families[12] = {}, travelling[6] = {}, count[6] = {};
    for (size_t i = 0; i < game.size(); ++i) {
        const auto& rows = game[i].rows;
        // Starting at i + 1 visits each pair once and keeps a level from being measured against
        // itself.
        for (size_t j = i + 1; j < game.size(); ++j) {
            if (rows.size() == game[j].rows.size()) {
                // The distance is dereferenced unchecked, so it is asked for only between palettes
                // with the same number of rows.
                EXPECT_GE(*palettecheck::paletteDistance(rows, game[j].rows), 10)
                    << game[i].pathid << "/" << game[i].levelid << " and " << game[j].pathid << "/"
                    << game[j].levelid;
            }
        }
        // The first row's hue picks one of twelve families of 30 degrees: 359.9 is cut to 359 and
        // lands in 11, and a hue of 360 would wrap to 0.
        ++families[static_cast<int>(rows.front().h) / 30 % 12];
        double turned = 0;
        for (size_t r = 1; r < rows.size(); ++r) {
            double step = rows[r].h - rows[r - 1].h;
            // Each step takes the short way round the circle: 350 to 20 is -330, which becomes
            // +30. The steps keep their sign, so a palette that turns out and back adds up to
            // nothing.
            turned += step > 180 ? step - 360 : step < -180 ? step + 360 : step;
        }
        ++count[game[i].pathid];
        travelling[game[i].pathid] += std::abs(turned) >= 60 ? 1 : 0;
    }
    for (int family = 0; family < 12; ++family) EXPECT_LE(families[family], 25) << family * 30 << " degrees";
    // At least a third of a chapter must travel. Multiplying avoids a rounded division: of 34
    // levels, 11 are too few (33) and 12 are enough (36).
    for (int pathid = 1; pathid <= 5; ++pathid)
        EXPECT_GE(3 * travelling[pathid], count[pathid]) << "chapter " << pathid;
}

TEST(ShippedPalettes, VarietyMeasuresFamilyAndTravelAsStored) {
    auto rows = [](std::vector<double> hues) {
        std::vector<palettecheck::Row> made;
        for (double h : hues) made.push_back({h, 50, 50, false, {}});
        return made;
    };
    struct Case {
        std::vector<double> hues;
        int family;
        double travel;
    };
    // The rows cover the wrap at 0 and the sign. 350, 20, 80 turns 30 + 60 = 90 degrees; 200, 150,
    // 100 turns backwards yet counts as 100; 90, 120, 90 cancels to 0.
    const Case cases[] = {
        {{10, 20, 30}, 0, 20},     {{359.9, 10, 20}, 11, 20.1}, {{350, 20, 80}, 11, 90},
        {{200, 150, 100}, 6, 100}, {{90, 120, 90}, 3, 0},       {{300, 330, 0, 30}, 10, 90},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(palettes::leadingFamily(rows(c.hues)), c.family) << c.hues.front();
        EXPECT_NEAR(palettes::hueTravel(rows(c.hues)), c.travel, 1e-9) << c.hues.front();
    }
    // Ties the checker's own limit to the 25 written out in the plain count above.
    EXPECT_EQ(palettes::familyMost(170), 25);
}

}  // namespace
