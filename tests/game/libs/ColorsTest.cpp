/*
 * Pins down the numbers the colour functions give. Conversion from hue, saturation and lightness
 * is held to a table of reference values, run through a parameterised fixture, and then to
 * properties that must hold across many hues. Hex parsing and hue wrapping are checked on ordinary
 * and odd input. The contrast tests measure adjusted colours with the contrast ratio and, for
 * lightness and hue, with the Lab conversion of the colour difference library.
 */
#include "game/libs/colors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/libs/colors_difference.hpp"

namespace {

// The reference values have four decimals, so rounding alone can put them 0.00005 off. The
// tolerance leaves room for that and little more.
constexpr double kTolerance = 0.0002;

struct HuslCase {
    double h, s, l;
    bool pastel;
    colors::RGB expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HuslCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const HuslCase& c, std::ostream* out) {
    *out << "hsl(" << c.h << ", " << c.s << ", " << c.l << (c.pastel ? ", pastel)" : ")");
}

class HuslValues : public testing::TestWithParam<HuslCase> {};

TEST_P(HuslValues, MatchReferenceWithinTolerance) {
    const auto& c = GetParam();
    auto rgb = colors::hslToRGB(c.h, c.s, c.l, c.pastel);
    EXPECT_NEAR(rgb.r, c.expected.r, kTolerance);
    EXPECT_NEAR(rgb.g, c.expected.g, kTolerance);
    EXPECT_NEAR(rgb.b, c.expected.b, kTolerance);
}

// Most cases come as a plain and a pastel form of the same input, which differ only where there is
// colour to limit: at saturation 0 both give the same grey. At lightness 100 or 0 the result is
// white or black whatever the hue and saturation.
INSTANTIATE_TEST_SUITE_P(Colors, HuslValues,
                         testing::Values(HuslCase{0, 100, 50, false, {0.9175, 0.0, 0.3938}},
                                         HuslCase{0, 100, 50, true, {0.6398, 0.3980, 0.4471}},
                                         HuslCase{240, 50, 70, false, {0.5239, 0.6881, 0.8409}},
                                         HuslCase{240, 50, 70, true, {0.5851, 0.6816, 0.7821}},
                                         HuslCase{30, 0, 50, false, {0.4663, 0.4663, 0.4663}},
                                         HuslCase{30, 0, 50, true, {0.4663, 0.4663, 0.4663}},
                                         HuslCase{123, 77, 100, false, {1, 1, 1}},
                                         HuslCase{300, 100, 100, true, {1, 1, 1}},
                                         HuslCase{45, 100, 0, false, {0, 0, 0}},
                                         HuslCase{200, 20, 0, true, {0, 0, 0}}));

// Comparing the channels with each other needs no rounded reference, so the tolerance can be far
// tighter than in the table.
TEST(Colors, SaturationZeroGivesGrey) {
    for (double hue : {0.0, 90.0, 180.0, 270.0}) {
        for (double l : {10.0, 50.0, 90.0}) {
            auto c = colors::hslToRGB(hue, 0, l);
            EXPECT_NEAR(c.r, c.g, 1e-6) << hue << " " << l;
            EXPECT_NEAR(c.g, c.b, 1e-6) << hue << " " << l;
        }
    }
}

TEST(Colors, FullSaturationTouchesTheGamut) {
    for (double hue = 0; hue < 360; hue += 15) {
        for (double l : {20.0, 50.0, 80.0}) {
            auto c = colors::hslToRGB(hue, 100, l);
            // Which edge is reached depends on hue and lightness, so either will do: the lowest
            // channel at 0 or the highest at 1. Hue 0 at lightness 50 reaches the lower one, with
            // green at 0.
            double low = std::min({c.r, c.g, c.b}), high = std::max({c.r, c.g, c.b});
            // The computed white point leaves the edge a hair outside the gamut, passed on as it is.
            EXPECT_TRUE(std::abs(low) < 2e-3 || std::abs(high - 1) < 2e-3) << hue << " " << l;
            EXPECT_GT(low, -2e-3);
            EXPECT_LT(high, 1 + 2e-3);
        }
    }
}

// Pastel saturation is scaled to what every hue can reach, so full saturation stays inside and the
// margin is 1e-6, not the 2e-3 allowed above.
TEST(Colors, PastelStaysInsideTheGamutAtEveryHue) {
    for (double hue = 0; hue < 360; hue += 10) {
        auto c = colors::hslToRGB(hue, 100, 60, true);
        for (double v : {c.r, c.g, c.b}) {
            EXPECT_GT(v, -1e-6) << hue;
            EXPECT_LT(v, 1 + 1e-6) << hue;
        }
    }
}

TEST(Colors, HexToRGB) {
    struct Case {
        const char* hex;
        colors::RGB expected;
    };
    // The first three spell one colour, showing that the leading # and the letter case do not
    // matter: bb, 1b and 4c are 187, 27 and 76.
    const Case cases[] = {
        {"bb1b4c", {187 / 255.0, 27 / 255.0, 76 / 255.0}},
        {"#bb1b4c", {187 / 255.0, 27 / 255.0, 76 / 255.0}},
        {"BB1B4C", {187 / 255.0, 27 / 255.0, 76 / 255.0}},
        {"ffffff", {1, 1, 1}},
        {"000000", {0, 0, 0}},
        {"zz00ff", {0, 0, 1}},  // a pair that is not hex reads as 0
        {"ff", {1, 0, 0}},      // too short: the missing channels read as 0
    };
    for (const auto& c : cases) {
        auto rgb = colors::hexToRGB(c.hex);
        EXPECT_DOUBLE_EQ(rgb.r, c.expected.r) << c.hex;
        EXPECT_DOUBLE_EQ(rgb.g, c.expected.g) << c.hex;
        EXPECT_DOUBLE_EQ(rgb.b, c.expected.b) << c.hex;
        auto same = colors::convert(c.hex);
        EXPECT_DOUBLE_EQ(same.r, rgb.r);
        EXPECT_DOUBLE_EQ(same.b, rgb.b);
    }
    EXPECT_NEAR(colors::hexToRGB("bb1b4c").g, 0.1059, 0.0001);
}

TEST(Colors, ClampHueWrapsOnce) {
    // At most one turn is added or taken away, so 725 becomes 365 and -400 becomes -40. The result
    // lies within 0 to 360 only for input from -360 to 720, and 360 itself stays 360 instead of
    // becoming 0.
    const std::pair<double, double> cases[] = {
        {370, 10}, {-30, 330}, {360, 360}, {725, 365}, {0, 0}, {180, 180}, {-400, -40},
    };
    for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(colors::clampHue(in), out) << in;
}

// The angle is in degrees from -180 to 180. For a near-grey colour a and b are almost zero and the
// angle means little, so callers should check the chroma first.
double labHue(const colors::RGB& c) {
    auto lab = colordifference::rgbToLab(c.r, c.g, c.b);
    return std::atan2(lab.b, lab.a) * 180 / 3.14159265358979;
}

TEST(Colors, WithContrastReachesTheRatioWithTheLeastLightnessMove) {
    struct Case {
        const char* mark;
        const char* background;
        int way;  // -1 darker, 0 unchanged, +1 lighter
    };
    // For grey 808080 on itself, luminance 0.216, a ratio of 3 needs about 0.039 on the dark side
    // or 0.748 on the light side. In Lab lightness that is a move from 54 to 23 or to 89, so dark
    // is nearer.
    const Case cases[] = {
        {"e3f3fe", "f0f0f0", -1},                            // a pale accent on a pale row goes dark
        {"5e000b", "3a1020", +1},                            // a dark accent on a dark row goes light
        {"6b9a97", "7fa0a0", -1},                            // mid on mid: whichever way is nearer
        {"ffffff", "202020", 0},                             // already far apart: left as it is
        {"bb1b4c", "f5f5f5", 0},  {"808080", "808080", -1},  // the same grey: dark is the nearer way
        {"ff0000", "ff0000", -1},
    };
    for (const auto& c : cases) {
        const auto mark = colors::hexToRGB(c.mark), background = colors::hexToRGB(c.background);
        const auto moved = colors::withContrast(mark, background, 3.0);
        const double ratio = colors::contrastRatio(moved, background);
        EXPECT_GE(ratio, 3.0) << c.mark << " on " << c.background;
        const double before = colordifference::rgbToLab(mark.r, mark.g, mark.b).L;
        const double after = colordifference::rgbToLab(moved.r, moved.g, moved.b).L;
        // A mark that already has the ratio must come back exactly as given, with no trace of a
        // trip through another colour space. The upper bound below is skipped because such a mark
        // may be far above 3.
        if (c.way == 0) {
            EXPECT_DOUBLE_EQ(moved.r, mark.r) << c.mark;
            EXPECT_DOUBLE_EQ(moved.g, mark.g) << c.mark;
            EXPECT_DOUBLE_EQ(moved.b, mark.b) << c.mark;
            continue;
        }
        EXPECT_EQ(after < before ? -1 : +1, c.way) << c.mark << " on " << c.background;
        // no further than needed: just over the ratio, not all the way to black or white
        EXPECT_LT(ratio, 3.05) << c.mark << " on " << c.background;
        const auto lab = colordifference::rgbToLab(mark.r, mark.g, mark.b);
        // Hue is compared only when the mark has a clear colour, here a chroma above 20.
        if (std::hypot(lab.a, lab.b) > 20) {
            // Angles on both sides of the 180 degree seam look far apart: 179 and -179 differ by
            // 358, and taking the smaller of 358 and 360 - 358 gives the true turn of 2.
            double turn = std::fabs(labHue(moved) - labHue(mark));
            EXPECT_LT(std::min(turn, 360 - turn), 4.0) << c.mark << " keeps its hue";
        }
    }
}

TEST(Colors, ContrastRatioFollowsWcag) {
    const colors::RGB black{0, 0, 0}, white{1, 1, 1};
    EXPECT_NEAR(colors::contrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(colors::contrastRatio(white, black), 21.0, 1e-9);
    // Grey 777777 has a luminance of about 0.184, which gives 1.05 / 0.234, or 4.48.
    EXPECT_NEAR(colors::contrastRatio(colors::hexToRGB("777777"), white), 4.48, 0.01);
}

}  // namespace
