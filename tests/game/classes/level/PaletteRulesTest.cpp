/*
 * Builds small palettes in memory and checks what palettecheck reports on them: simulated colour
 * blindness, difference under hue drift, distance between palettes, hue families, and the problem
 * lists for a palette and a chapter. The rows come from three helpers, of which ramp is built on
 * row, while shown fixes an rgb without any hsl behind it. Problems are matched by a fragment of
 * their text, so rewording a message in the rules can fail these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/classes/level/PaletteRules.hpp"
#include "game/libs/colors_difference.hpp"

namespace {

using palettecheck::Row;
using palettecheck::Vision;

// Each channel is clamped to 0..1, so a test that works out a row's colour again has to clamp in
// the same way.
Row row(double h, double s, double l) {
    auto c = colors::hslToRGB(h, s, l);
    return {
        h, s, l, false, {std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0)}};
}

// A row known only by its rgb.
Row shown(double r, double g, double b) {
    // The zero hsl does not describe the colour, so use these rows only for rules that read rgb.
    return {0, 0, 0, false, {r, g, b}};
}

// A gentle ramp from dark to light that passes every rule of a chapter with floor 6.
std::vector<Row> ramp(double hue, int rows = 5, double turn = 8) {
    std::vector<Row> palette;
    // Lightness runs evenly from 30 to 90, so five rows give 30, 45, 60, 75 and 90, and with hue
    // 200 the hues are 200 to 232. There must be at least two rows, since rows - 1 divides.
    for (int i = 0; i < rows; ++i) palette.push_back(row(hue + turn * i, 35, 30 + 60.0 * i / (rows - 1)));
    return palette;
}

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

const palettecheck::ChapterRules RULES{5, 6, 10, 6};

TEST(PaletteRules, SimulatedSightKeepsNeutralsAndMergesRedWithGreen) {
    for (auto vision : palettecheck::VISIONS) {
        for (double grey : {0.0, 0.5, 1.0}) {
            auto seen = palettecheck::simulate({grey, grey, grey}, vision);
            EXPECT_NEAR(seen.r, grey, 2e-3) << palettecheck::visionName(vision);
            EXPECT_NEAR(seen.g, grey, 2e-3);
            EXPECT_NEAR(seen.b, grey, 2e-3);
        }
    }
    // Red and green of one lightness: far apart to normal sight, close for deuteranopes, still apart for
    // tritanopes.
    std::vector<Row> redGreen = {row(12, 90, 55), row(128, 90, 55)};
    // The plain difference is the control: without it a small simulated one could come from two
    // colours that were alike from the start.
    double normal = colordifference::rgbDifference(redGreen[0].rgb.r, redGreen[0].rgb.g, redGreen[0].rgb.b,
                                                   redGreen[1].rgb.r, redGreen[1].rgb.g, redGreen[1].rgb.b);
    EXPECT_GT(normal, 40);
    EXPECT_LT(palettecheck::smallestSimulatedDifference(redGreen, Vision::Deuteranopia), 15);
    EXPECT_GT(palettecheck::smallestSimulatedDifference(redGreen, Vision::Tritanopia), 30);
}

TEST(PaletteRules, DriftTurnsEveryHueTogetherAndTheFloorHoldsOverAllOfIt) {
    auto palette = ramp(200);
    auto turned = palettecheck::drifted(palette, 10);
    for (size_t i = 0; i < palette.size(); ++i) {
        auto want = colors::hslToRGB(palette[i].h + 10, palette[i].s, palette[i].l);
        EXPECT_NEAR(turned[i].r, std::clamp(want.r, 0.0, 1.0), 1e-12);
        EXPECT_NEAR(turned[i].b, std::clamp(want.b, 0.0, 1.0), 1e-12);
    }
    // The least over a band is never above the least at rest, and grows no larger as the band widens.
    double still = palettecheck::smallestDriftedDifference(palette, 0);
    double narrow = palettecheck::smallestDriftedDifference(palette, 12);
    double wide = palettecheck::smallestDriftedDifference(palette, 32);
    // Equality is allowed because the least difference may already lie at rest, where a wider band
    // adds nothing lower.
    EXPECT_LE(narrow, still);
    EXPECT_LE(wide, narrow);
    // The bands are Block's: chapter 2 drifts 12 degrees either way, chapter 5 32.
    EXPECT_EQ(palettecheck::hueDriftRange(2), 12);
    EXPECT_EQ(palettecheck::hueDriftRange(5), 32);
}

TEST(PaletteRules, PaletteDistanceComparesInOrderAndReversed) {
    auto palette = ramp(40);
    auto reversed = palette;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_NEAR(*palettecheck::paletteDistance(palette, palette), 0, 1e-9);
    EXPECT_NEAR(*palettecheck::paletteDistance(palette, reversed), 0, 1e-9);
    // The two ramps share saturation and lightness row by row and lie 180 degrees apart in hue, so
    // the hue alone makes this distance.
    EXPECT_GT(*palettecheck::paletteDistance(palette, ramp(220)), 20);
    // Five rows against four cannot be paired, so the result is empty; test it before
    // dereferencing.
    EXPECT_FALSE(palettecheck::paletteDistance(palette, ramp(40, 4)));
}

TEST(PaletteRules, HueFamiliesAreCountedInThirtyDegreeWindows) {
    struct Case {
        const char* what;
        palettecheck::Family family;
        std::vector<palettecheck::Family> others;
        int count;
    };
    // The count includes the palette itself and takes the fullest window that holds it. With 75,
    // 80, 120 and 125 around 100, either 75..100 or 100..125 holds three, but no window of 30
    // holds all five. Exactly 30 apart still counts, 30.5 does not.
    const Case cases[] = {
        {"alone", {100, true}, {}, 1},
        {"three within 30", {100, true}, {{110, true}, {130, true}}, 3},
        {"four within 30", {100, true}, {{110, true}, {120, true}, {129, true}}, 4},
        {"the other direction is another family", {100, true}, {{110, false}, {120, false}, {125, true}}, 2},
        {"windows either side, not both", {100, true}, {{75, true}, {80, true}, {120, true}, {125, true}}, 3},
        {"across 360", {355, false}, {{5, false}, {15, false}, {340, true}}, 3},
        {"just over 30 apart", {100, true}, {{130.5, true}}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(palettecheck::familyCount(c.family, c.others), c.count) << c.what;
    EXPECT_TRUE(palettecheck::familyOf(ramp(40, 5, 8)).rising);
    EXPECT_FALSE(palettecheck::familyOf(ramp(40, 5, -8)).rising);
    EXPECT_EQ(palettecheck::familyOf(ramp(40)).startHue, 40);
}

TEST(PaletteRules, NamesWhatIsWrongWithAPalette) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int levelid;
        const char* problem;  // nullptr: none
    };
    const Case cases[] = {
        {"a gentle ramp mid-chapter", ramp(200), 10, nullptr},
        {"too dark", {row(200, 55, 12), row(200, 55, 40), row(200, 55, 70)}, 10, "L*"},
        {"too light", {row(200, 55, 40), row(200, 55, 70), row(200, 20, 97)}, 10, "L*"},
        {"garish", {row(12, 100, 45), row(20, 60, 65), row(30, 50, 85)}, 10, "C*"},
        {"a chroma spike",
         {row(250, 20, 30), row(250, 20, 45), row(250, 100, 60), row(250, 20, 75)},
         10,
         "chroma"},
        {"rows too close", {row(200, 55, 40), row(200, 55, 43), row(200, 55, 70)}, 10, "within the drift"},
        {"rose beside teal on a deuteranope's confusion line",
         {shown(0.6262, 0.4061, 0.4897), shown(0.2478, 0.5495, 0.4793)},
         10,
         "deuteranopia"},
        {"a dull opener",
         {row(60, 5, 30), row(60, 5, 50), row(60, 5, 70), row(60, 5, 90)},
         1,
         "opens or closes"},
        {"the same palette as a middle level",
         {row(60, 5, 30), row(60, 5, 50), row(60, 5, 70), row(60, 5, 90)},
         10,
         nullptr},
        {"a dull closer",
         {row(60, 5, 30), row(60, 5, 50), row(60, 5, 70), row(60, 5, 90)},
         20,
         "opens or closes"},
    };
    for (const auto& c : cases) {
        // The chapter has 20 levels, so ids 1 and 20 are its ends and 10 is a middle one. The same
        // dull rows fail at both ends and pass in between.
        auto problems = palettecheck::checkPalette(c.rows, RULES, c.levelid, 20);
        if (c.problem)
            EXPECT_TRUE(mentions(problems, c.problem))
                << c.what << ": " << ::testing::PrintToString(problems);
        else
            EXPECT_EQ(problems, std::vector<std::string>{}) << c.what;
    }
}

TEST(PaletteRules, NamesWhatIsWrongWithAChapter) {
    std::vector<std::vector<Row>> distinct = {ramp(20), ramp(140), ramp(260), ramp(80, 4)};
    EXPECT_EQ(palettecheck::checkChapter(distinct), std::vector<std::string>{});

    auto alike = distinct;
    alike.push_back(ramp(22));
    EXPECT_TRUE(mentions(palettecheck::checkChapter(alike), "levels 1 and 5 look alike"));

    // Four start hues from 20 to 44 fit one window. Their row counts, 3 to 6, differ, so
    // paletteDistance has no value for any two of these four.
    std::vector<std::vector<Row>> family = {ramp(20, 3), ramp(28, 4), ramp(36, 5), ramp(44, 6), ramp(200)};
    EXPECT_TRUE(mentions(palettecheck::checkChapter(family), "share its hue family"));
    // Dropping the ramps at 200 and 44 leaves three of one family, which is still allowed.
    family.pop_back();
    family.pop_back();
    EXPECT_EQ(palettecheck::checkChapter(family), std::vector<std::string>{});

    std::vector<Row> greyish = {row(60, 3, 30), row(60, 3, 50), row(60, 60, 70)};
    std::vector<Row> colourful = {row(30, 80, 45), row(40, 80, 60), row(50, 80, 75)};
    std::vector<std::vector<Row>> grey = {greyish, colourful};
    EXPECT_FALSE(mentions(palettecheck::checkChapter(grey), "rows are grey"));  // two of six
    // One grey third passes while 4 of 9, about 44 percent, is reported, so the limit lies between
    // them.
    grey.push_back({row(250, 3, 35), row(250, 3, 60), row(250, 40, 80)});
    EXPECT_TRUE(mentions(palettecheck::checkChapter(grey), "4 of 9 rows are grey"));
}

}  // namespace
