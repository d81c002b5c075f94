/*
 * Runs the palette designer on the shipped design and judges its palettes with the separate rule
 * checker, which takes its rules from the same design file read as plain JSON. Single levels are
 * designed first, for their rules and for how seed and turn steer them. The daily search then gets
 * a few of those single palettes as ones to keep away from, and its results are compared with them
 * and with one another. Requests for chapters the design lacks must come back empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/classes/level/PaletteRules.hpp"
#include "game/classes/palettes/PaletteDesigner.hpp"
#include "tests/support/LevelFiles.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = TESSIVA_SOURCE_DIR;

// The design is read on the first call and kept for the rest of the run, so the reference stays
// valid for every designer built on it.
const palettes::Design& design() {
    static const auto read = palettes::readDesign((SOURCE / "content" / "palettes" / "design.json").string());
    return *read;
}

TEST(PaletteDesigner, ALoneLevelPassesItsChaptersRulesStrongWhereItOpensOrCloses) {
    const auto rulesDesign = levelfiles::readJson(SOURCE / "content" / "palettes" / "design.json");
    struct Case {
        int pathid, levelid, rows;
    };
    // With seven levels to a chapter, levels 1 and 7 are the opening and closing ones and the
    // others lie between. Row counts go from 3 to 7.
    for (const auto& c : {Case{2, 1, 4}, Case{3, 4, 5}, Case{4, 5, 6}, Case{5, 7, 7}, Case{5, 6, 3}}) {
        generation::PortableRandom random;
        palettes::PaletteDesigner designer(design(), 42, random);
        auto level = designer.designAlone(c.pathid, c.levelid, 7, c.rows, 3);
        ASSERT_TRUE(level) << c.pathid;
        const auto& rows = level->palette.rows();
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows));
        // The checker returns the broken rules as strings, so comparing with an empty list makes a
        // failure print which rules were broken.
        EXPECT_EQ(
            palettecheck::checkPalette(rows, palettecheck::chapterRules(rulesDesign, c.pathid), c.levelid, 7),
            std::vector<std::string>{})
            << c.pathid << "/" << c.levelid;
    }
}

TEST(PaletteDesigner, ALoneLevelFollowsItsSeedAndTurnsItsStartHueWithTheTurn) {
    // Each call builds its own random source and designer, so nothing carries over and two results
    // can differ only through seed or turn.
    auto design1 = [](uint64_t seed, uint64_t turn) {
        generation::PortableRandom random;
        palettes::PaletteDesigner designer(design(), seed, random);
        return designer.designAlone(3, 4, 7, 5, turn)->palette.toJson();
    };
    EXPECT_EQ(design1(5, 0), design1(5, 0));
    EXPECT_NE(design1(5, 0), design1(6, 0));
    // Starts two apart on the plan share no hue start with each other's picks.
    const auto starts = palettes::PaletteDesigner::planStarts(*design().chapter(3), 7);
    // Turns 0 and 2 must stand for two separate places on the plan, hence the minimum checked
    // before they are compared.
    ASSERT_GE(starts.size(), 4u);
    auto startHue = [](const nlohmann::json& hues) { return hues[0]["hsl"]["h"].get<double>(); };
    // The absolute value is taken because the hue may turn either way round the circle.
    EXPECT_GT(std::abs(palettes::hueDelta(startHue(design1(5, 0)), startHue(design1(5, 2)))), 5.0);
    // Without a style for the chapter there is nothing to draw from.
    generation::PortableRandom random;
    EXPECT_FALSE(palettes::PaletteDesigner(design(), 1, random).designAlone(9, 1, 7, 4, 0));
}

TEST(PaletteDesigner, TheDailyWalkFindsPalettesApartFromEachOtherAndFromThoseToAvoid) {
    const auto rulesDesign = levelfiles::readJson(SOURCE / "content" / "palettes" / "design.json");
    generation::PortableRandom random;
    palettes::PaletteDesigner designer(design(), 7, random);
    std::vector<palettes::Palette> avoid;
    // These have four rows, like the daily palettes asked for below, so the two kinds can be
    // measured against each other.
    for (uint64_t turn : {0, 3, 6}) avoid.push_back(designer.designAlone(2, 4, 7, 4, turn)->palette);
    auto found = designer.designDaily(2, 1, 2, 4, 12, avoid);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 12u);
    for (size_t k = 0; k < found->size(); ++k) {
        const auto& rows = (*found)[k].rows();
        // The level number alternates with the index: k = 0 is checked as level 1, k = 1 as level
        // 2, k = 2 as level 1 again.
        ASSERT_EQ(rows.size(), 4u);
        // Places take Monday and Tuesday in turn, both strong.
        EXPECT_EQ(palettecheck::checkPalette(rows, palettecheck::chapterRules(rulesDesign, 2),
                                             1 + static_cast<int>(k % 2), 7),
                  std::vector<std::string>{})
            << k;
        for (const auto& other : avoid)
            EXPECT_GE(*palettecheck::paletteDistance(rows, other.rows()), 10) << k;
        // Starting at k + 1 compares each pair once and no palette with itself, which makes 66
        // pairs for twelve palettes.
        for (size_t j = k + 1; j < found->size(); ++j)
            EXPECT_GE(*palettecheck::paletteDistance(rows, (*found)[j].rows()), 10) << k << " and " << j;
    }
    // The first palettes step round the hue circle rather than staying in one family.
    std::set<int> families;
    for (const auto& palette : *found) families.insert(palettes::leadingFamily(palette.rows()));
    EXPECT_GE(families.size(), 6u);
    EXPECT_FALSE(designer.designDaily(99, 1, 2, 4, 1, avoid)) << "no such chapter";
}

}  // namespace
