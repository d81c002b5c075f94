// The clear-marks setting and its colours: kept across relaunch and game reset, turned on by the
// simulator switch, and black or white marks that stand out on every row of every shipped level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/libs/clearmarks.hpp"
#include "game/libs/data/reset_game.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/switches.hpp"
#include "tests/support/TempDocuments.hpp"

namespace {

// The half-width of the hue drift by chapter, as the blocks drift.
constexpr double kDrift[] = {6, 12, 18, 24, 32};

// A missing channel throws through at() instead of passing as a colour with a zero in it.
colors::RGB rgbOf(const nlohmann::json& rgb) {
    return {rgb.at("r").get<double>(), rgb.at("g").get<double>(), rgb.at("b").get<double>()};
}

}  // namespace

TEST(ClearMarksColours, WcagLuminanceAndContrastOfKnownColours) {
    struct Case {
        colors::RGB a, b;
        double ratio;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, {1, 1, 1}, 21}, Case{{1, 1, 1}, {1, 1, 1}, 1},
          Case{{1, 1, 1}, {0.4627, 0.4627, 0.4627}, 4.54}, Case{{1, 0, 0}, {0, 0, 0}, 5.25}}) {
        EXPECT_NEAR(clearmarks::contrastRatio(c.a, c.b), c.ratio, 0.01);
        // Swapping the colours must not change the ratio, as the lighter one is the numerator
        // whichever comes first.
        EXPECT_NEAR(clearmarks::contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
    EXPECT_NEAR(clearmarks::relativeLuminance({0, 0, 1}), 0.0722, 1e-9);
}

TEST(ClearMarksColours, MarksStandOutThreeToOneOnEveryRowOfEveryShippedLevel) {
    const auto root = std::filesystem::path(TESSIVA_SOURCE_DIR) / "data/levels";
    int rows = 0;
    // 21 is the highest ratio there can be, so the first row measured can only lower it or leave
    // it.
    double worst = 21;
    // Chapter and level numbers start at 1 and the arrays at 0, hence the - 1. The drift table has
    // five entries, so a sixth chapter needs an entry there too.
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        for (int levelid = 1; levelid <= globals::LEVEL_COUNT[pathid - 1]; ++levelid) {
            std::ifstream in(root / std::to_string(pathid) / ("level-" + std::to_string(levelid) + ".json"));
            ASSERT_TRUE(in) << pathid << "/" << levelid;
            const auto level = nlohmann::json::parse(in);
            for (const auto& hue : level.at("h")) {
                const auto& hsl = hue.at("hsl");
                const bool pastel = hue.value("p", false);
                const double h = hsl.at("h"), s = hsl.at("s"), l = hsl.at("l");
                // One ink has to serve the row through its whole drift, so it is chosen with the
                // drift width known. In chapter 1 that is 6 degrees to either side of the resting
                // hue.
                const auto ink = clearmarks::inkFor(h, s, l, pastel, kDrift[pathid - 1]);
                // At rest the ink is held against the RGB stored in the level file, while the
                // drifting check works from the hue, saturation and lightness, so both forms of
                // the colour are covered.
                const double atRest = clearmarks::contrastRatio(ink, rgbOf(hue.at("rgb")));
                const double drifting = clearmarks::worstContrast(ink, h, s, l, pastel, kDrift[pathid - 1]);
                EXPECT_GE(atRest, clearmarks::kMinimumContrast) << pathid << "/" << levelid;
                EXPECT_GE(drifting, clearmarks::kMinimumContrast) << pathid << "/" << levelid;
                worst = std::min({worst, atRest, drifting});
                ++rows;
            }
        }
    }
    // A floor on the rows counted keeps the test from passing on loops that visited next to
    // nothing.
    EXPECT_GT(rows, 500);
    RecordProperty("worstContrast", std::to_string(worst));
}

TEST(ClearMarksColours, OneGlyphPerRowTheSameInEveryLevel) {
    std::set<std::string> paths;
    for (int row = 1; row <= clearmarks::kGlyphCount; ++row) paths.insert(clearmarks::glyphPath(row));
    // The set drops duplicates, so seven entries mean seven different paths.
    EXPECT_EQ(paths.size(), 7u);
    EXPECT_EQ(clearmarks::glyphPath(3), "assets/img/block/rows/row-3.png");
}

TEST(ClearMarksSetting, AbsentIsOffAndItSurvivesARelaunchAndAGameReset) {
    TempDocuments documents;
    EXPECT_FALSE(clearmarks::isOn());
    // The setting itself must be empty, not a stored false: off is what its absence means.
    EXPECT_FALSE(settings::get(clearmarks::kSetting));
    clearmarks::set(true);
    // Unloading stands in for a relaunch, making the next read come from what was saved. It is
    // repeated after the reset for the same reason.
    settings::unload();
    EXPECT_TRUE(clearmarks::isOn());
    userdata::resetGame();
    settings::unload();
    EXPECT_TRUE(clearmarks::isOn());
    EXPECT_EQ(*settings::get(clearmarks::kSetting), true);
}

TEST(ClearMarksSetting, SubscribersHearOnlyRealChanges) {
    TempDocuments documents;
    int heard = 0;
    const int id = clearmarks::subscribe([&] { ++heard; });
    // The setting is already off by absence, so writing false is no change and nobody is told.
    clearmarks::set(false);
    EXPECT_EQ(heard, 0);
    clearmarks::set(true);
    clearmarks::set(true);
    EXPECT_EQ(heard, 1);
    clearmarks::unsubscribe(id);
    // This is a real change from on to off, so the unchanged count shows that unsubscribing
    // worked.
    clearmarks::set(false);
    EXPECT_EQ(heard, 1);
}

TEST(ClearMarksSetting, TheSimulatorSwitchTurnsItOn) {
    TempDocuments documents;
    EXPECT_FALSE(clearmarks::isOn());
    ASSERT_TRUE(globals::setSwitch("CLEAR_MARKS"));
    EXPECT_TRUE(clearmarks::isOn());
    // Turning the switch back off is part of the check and also keeps it from reaching later tests
    // in the same process.
    globals::setSwitch("CLEAR_MARKS", false);
    EXPECT_FALSE(clearmarks::isOn());
}
