// One block's drawing rules: dots, accent colour, dot rotation and pulse, hue drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/Runtime.hpp"
#include "game/classes/level/Block.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/colors_difference.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Levels.hpp"

using game::Block;

namespace {

// Stands in for the block's manager with plain fields, so a test picks the chapter number, chapter
// name and dot picture without building a level.
struct Manager : game::BlockManager {
    int pathid = 3;
    std::string name = "embrace", kind = "circle";
    int getPathID() const override { return pathid; }
    std::string getPathName() const override { return name; }
    std::string getMoveIndicatorType() const override { return kind; }
};

// One block on the scene layer with its manager and data. The world is reset before anything is
// built and again in the destructor, whose body runs while the block and its data still exist, so
// no display object or timer passes from one fixture to the next.
struct Fixture {
    explicit Fixture(int pathid = 3, const std::string& name = "embrace", const std::string& kind = "circle",
                     nlohmann::json hue = nullptr) {
        engine::resetWorld();
        manager->pathid = pathid;
        manager->name = name;
        manager->kind = kind;
        auto record = testing_levels::buildLevel(3, {{1, 1, 2, 1}});
        // A given hue replaces the first entry, and must do so before the next line copies the
        // record into the level data. A null hue keeps the one from buildLevel.
        if (!hue.is_null()) record["h"][0] = hue;
        data = std::make_shared<game::Data>(nullptr, std::make_shared<nlohmann::json>(record));
        block = Block::create(display::newGroup(display::sceneLayer()),
                              {.data = record["b"][0], .leveldata = data, .size = 46, .huecount = 3});
        block->setMgr(manager);
    }
    ~Fixture() { engine::resetWorld(); }
    std::shared_ptr<Manager> manager = std::make_shared<Manager>();
    std::shared_ptr<game::Data> data;
    std::shared_ptr<Block> block;
};

}  // namespace

TEST(LevelBlock, DotSizesAndSpacings) {
    // Spacing 4 for the circle, 8 for pictures; x 1.25 for five dots, x 1.45 for six.
    struct Case {
        const char* kind;
        int moves;
        double side;
        std::vector<std::pair<double, double>> offsets;
    };
    // Three circles form an equilateral triangle of side 8: the base runs from -4 to 4 and the tip
    // lies 2 x 3.4641 above it. Five circles sit 4 x 1.25 = 5 from the centre on each axis and six
    // 4 x 1.45 = 5.8; pictures give 8 x 1.25 = 10 and 8 x 1.45 = 11.6. Picture dots also shrink as
    // they get more, from 14 to 12 to 11, while circles stay at 4.
    const Case cases[] = {
        {"circle", 1, 4, {{0, 0}}},
        {"circle", 3, 4, {{0, -3.4641}, {-4, 3.4641}, {4, 3.4641}}},
        {"circle", 5, 4, {{0, 0}, {5, -5}, {-5, -5}, {-5, 5}, {5, 5}}},
        {"circle", 6, 4, {{-5.8, 0}, {5.8, 0}, {5.8, -5.8}, {-5.8, -5.8}, {-5.8, 5.8}, {5.8, 5.8}}},
        {"diamond", 4, 14, {{8, -8}, {-8, -8}, {-8, 8}, {8, 8}}},
        {"diamond", 5, 12, {{0, 0}, {10, -10}, {-10, -10}, {-10, 10}, {10, 10}}},
        {"diamond",
         6,
         11,
         {{-11.6, 0}, {11.6, 0}, {11.6, -11.6}, {-11.6, -11.6}, {-11.6, 11.6}, {11.6, 11.6}}},
        {"holiday/snow", 2, 14, {{-8, 0}, {8, 0}}},
    };
    for (const auto& c : cases) {
        Fixture f(3, "embrace", c.kind);
        f.block->setMoveCount(c.moves);
        // setMoveCount() comes first because the redraw works from the stored count. The immediate
        // form leaves no vanishing dots in the group, so its children are exactly the new ones.
        f.block->dots().updateMoveCount(true);
        const auto& dots = f.block->dots().getDotGroup()->children();
        ASSERT_EQ(dots.size(), c.offsets.size()) << c.kind << " " << c.moves;
        // Offsets are compared by index, so the order in which dots are added to the group is part
        // of what is checked.
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_EQ(dots[i]->width, c.side) << c.kind << " " << c.moves;
            EXPECT_NEAR(dots[i]->x, c.offsets[i].first, 1e-4) << c.kind << " " << c.moves << " dot " << i;
            EXPECT_NEAR(dots[i]->y, c.offsets[i].second, 1e-4) << c.kind << " " << c.moves << " dot " << i;
        }
        auto image = std::dynamic_pointer_cast<display::Image>(dots[0]);
        // The kind goes into the path unchanged, so "holiday/snow" names a picture in a subfolder
        // of the indicators.
        EXPECT_EQ(image->path(), std::string("assets/img/block/indicators/") + c.kind + ".png");
    }
}

TEST(LevelBlock, DotsFadeOutWhenAMoveIsSpent) {
    Fixture f;
    f.block->setMoveCount(3);
    f.block->dots().updateMoveCount(true);
    f.block->setMoveCount(2);
    f.block->dots().updateMoveCount();
    // getDotCount() covers only the dots of the latest redraw, while the group also holds the old
    // ones until their fade ends: 2 new + 3 old = 5 children.
    EXPECT_EQ(f.block->dots().getDotCount(), 2u);
    EXPECT_EQ(f.block->dots().getDotGroup()->numChildren(), 5u);  // the three old ones are still vanishing
    runtime::advance(520);
    EXPECT_EQ(f.block->dots().getDotGroup()->numChildren(), 2u);
    for (const auto& dot : f.block->dots().getDotGroup()->children()) EXPECT_EQ(dot->alpha, 1);
}

TEST(LevelBlock, ARedrawAlsoTakesTheDotsStillVanishing) {
    struct Case {
        int second;        // moves left at the second redraw
        bool immediately;  // how the second redraw runs
        size_t atOnce;     // dots in the group right after it
    };
    // Three dots, one spent (animated): three vanishing and two new ones. 300 ms later:
    const Case cases[] = {
        {2, true, 2},   // an immediate redraw leaves only the new dots
        {0, true, 0},   // ...or none
        {1, false, 6},  // an animated one lets all five old dots vanish together
    };
    for (const auto& c : cases) {
        Fixture f;
        f.block->setMoveCount(3);
        f.block->dots().updateMoveCount(true);
        f.block->setMoveCount(2);
        f.block->dots().updateMoveCount();
        // 300 ms falls inside the fade of the first three dots, so the second redraw meets a group
        // of five. The animated case then adds one new dot to them, which gives 6.
        runtime::advance(300);
        f.block->setMoveCount(c.second);
        f.block->dots().updateMoveCount(c.immediately);
        EXPECT_EQ(f.block->dots().getDotGroup()->numChildren(), c.atOnce) << c.second;
        // Counted from the second redraw, this is long enough for the dots it retired as well, so
        // only the current ones remain.
        runtime::advance(520);
        EXPECT_EQ(f.block->dots().getDotGroup()->numChildren(), static_cast<size_t>(c.second)) << c.second;
        EXPECT_EQ(f.block->dots().getDotCount(), static_cast<size_t>(c.second));
    }
}

TEST(LevelBlock, AccentColour) {
    struct Case {
        int pathid;
        const char* name;
        double h, s, l;
        colors::RGB accent;
    };
    // Both cases share hue, saturation and the stored rgb and differ only in lightness, so the hsl
    // lightness decides: 50 still gets white, anything tested above it gets black.
    const Case cases[] = {
        {3, "embrace", 200, 80, 50, {1, 1, 1}},
        {3, "embrace", 200, 80, 50.5, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Fixture f(c.pathid, c.name, "circle",
                  {{"id", 1},
                   {"rgb", {{"r", 0.5}, {"g", 0.5}, {"b", 0.5}}},
                   {"hsl", {{"h", c.h}, {"s", c.s}, {"l", c.l}}}});
        const auto accent = f.block->hue().getAccentRGB();
        EXPECT_NEAR(accent.r, c.accent.r, 1e-9) << c.name << " " << c.l;
        EXPECT_NEAR(accent.g, c.accent.g, 1e-9) << c.name << " " << c.l;
        EXPECT_NEAR(accent.b, c.accent.b, 1e-9) << c.name << " " << c.l;
    }
}

// The holiday chapter tints its dots in the block's hue, lighter or darker: too near the block to
// be read, the tint keeps its hue and moves its lightness only as far as 3:1 needs.
TEST(LevelBlock, HolidayAccentKeepsItsHueAndMovesOnlyAsFarAsNeeded) {
    struct Case {
        double h, s, l;
        bool pastel;
    };
    // The cases lie on both sides of lightness 40, where the tint changes direction, with 40
    // itself on the lightening side, and one of them is pastel.
    const Case cases[] = {{10, 80, 60, false},  {120, 50, 40, false}, {120, 50, 30, false},
                          {250, 90, 85, false}, {40, 100, 20, false}, {300, 60, 70, true}};
    for (const auto& c : cases) {
        const auto ground = colors::hslToRGB(c.h, c.s, c.l, c.pastel);
        Fixture f(1, "holiday", "circle",
                  {{"id", 1},
                   {"rgb", {{"r", ground.r}, {"g", ground.g}, {"b", ground.b}}},
                   {"hsl", {{"h", c.h}, {"s", c.s}, {"l", c.l}}},
                   {"p", c.pastel}});
        const auto accent = f.block->hue().getAccentRGB();
        const double ratio = colors::contrastRatio(accent, ground);
        EXPECT_GE(ratio, colors::kLeastMarkContrast) << c.h << " " << c.l;
        // The upper bound catches a tint that was moved farther than readability needs, which the
        // lower bound alone would let pass.
        EXPECT_LE(ratio, colors::kMarkContrastAim + 0.1) << c.h << " " << c.l;
        // The tint before any correction, worked out independently of the block: 25 more
        // saturation, capped at 100, and 20 less lightness above 40 or 15 more otherwise. For {10,
        // 80, 60} that is saturation 100 and lightness 40; for {120, 50, 40} it is 75 and 55.
        const double s = std::min(c.s + 25, 100.0);
        const auto tint = colors::hslToRGB(c.h, s, c.l > 40 ? c.l - 20 : c.l + 15, c.pastel);
        const auto want = colordifference::rgbToLab(tint.r, tint.g, tint.b);
        const auto got = colordifference::rgbToLab(accent.r, accent.g, accent.b);
        // Hue is the angle of a and b in Lab. The remainder folds the difference into half a turn
        // either way, so 179.5 and -179.5 degrees count as 1 degree apart and not 359.
        const double turn =
            std::remainder(std::atan2(got.b, got.a) - std::atan2(want.b, want.a), 2 * std::numbers::pi);
        EXPECT_LT(std::abs(turn) * 180 / std::numbers::pi, 2) << c.h << " " << c.l;
        // darker over a light block, lighter over a dark one, as the tint was
        EXPECT_EQ(got.L<colordifference::rgbToLab(ground.r, ground.g, ground.b).L, c.l> 40)
            << c.h << " " << c.l;
    }
}

// The dots and check marks over every hue of every shipped level, in each chapter with its own
// accent rule (the holiday chapter tints them): 3:1 over the block as drawn and through its drift,
// in the hue of the design's tint.
TEST(LevelBlock, AccentReachesThreeToOneOverEveryShippedHue) {
    // The largest hue drift of each chapter, indexed by path - 1, so every chapter needs an entry.
    // The values for chapters 2, 3 and 5 are the ranges that HueDriftsWithinItsRangeAndTurns
    // measures; a change there belongs here too.
    constexpr double kDrift[] = {6, 12, 18, 24, 32};
    int low = 0, hues = 0;
    std::string lows;
    for (int path = 1; path <= globals::PATH_COUNT; ++path) {
        for (int level = 1; level <= globals::LEVEL_COUNT[path - 1]; ++level) {
            const auto record = testsupport::shippedLevel(path, level);
            ASSERT_TRUE(record.is_object()) << path << "/" << level;
            // Each hue is taken as a copy, so the new id does not alter the record.
            for (auto hue : record["h"]) {
                hue["id"] = 1;  // the fixture's block is of hue 1
                Fixture f(path, globals::PATH_NAMES[path - 1], "circle", hue);
                const auto accent = f.block->hue().getAccentRGB();
                const auto& hsl = hue["hsl"];
                const double h = hsl["h"], s = hsl["s"], l = hsl["l"];
                const bool pastel = hue.value("p", false);
                // Six grounds per hue: the block's own colour, then the drift at both ends,
                // halfway and at rest. In chapter 3 a hue of 100 is tried at 82, 91, 100, 109 and
                // 118.
                std::vector<colors::RGB> grounds{f.block->hue().getRGB()};
                for (double d : {-1.0, -0.5, 0.0, 0.5, 1.0})
                    grounds.push_back(
                        colors::hslToRGB(colors::clampHue(h + d * kDrift[path - 1]), s, l, pastel));
                // 21 is the contrast of black on white, the largest the ratio can reach, so the
                // first ground can only keep or lower it.
                double worst = 21;
                for (const auto& g : grounds) worst = std::min(worst, colors::contrastRatio(accent, g));
                ++hues;
                if (worst < colors::kLeastMarkContrast) {
                    ++low;
                    // Only the list for the failure message is capped; low goes on counting past
                    // it.
                    if (lows.size() < 2000) lows += std::to_string(path) + "/" + std::to_string(level) + " ";
                }
                if (path != 1) continue;
                // the holiday tint keeps its hue where it has one to keep
                const auto tint =
                    colors::hslToRGB(colors::clampHue(h), std::min(s + 25, 100.0),
                                     l > 40 ? std::max(l - 20, 0.0) : std::min(l + 15, 100.0), pastel);
                const auto want = colordifference::rgbToLab(tint.r, tint.g, tint.b);
                const auto got = colordifference::rgbToLab(accent.r, accent.g, accent.b);
                // Close to grey, a tiny change in a or b swings the angle widely, so a hue
                // comparison would mean nothing there. Such colours have already been checked for
                // contrast.
                if (std::hypot(want.a, want.b) < 10 || std::hypot(got.a, got.b) < 10) continue;
                const double turn = std::remainder(std::atan2(got.b, got.a) - std::atan2(want.b, want.a),
                                                   2 * std::numbers::pi);
                EXPECT_LT(std::abs(turn) * 180 / std::numbers::pi, 3) << path << "/" << level << " hue " << h;
            }
        }
    }
    // Without this, a loop that found no hues would pass the next check with a count of zero.
    EXPECT_GT(hues, 500);
    EXPECT_EQ(low, 0) << "of " << hues << " hues: " << lows;
}

TEST(LevelBlock, DotRotationByChapterAndMovesLeft) {
    struct Case {
        int pathid, moves;
        double perFrame;
    };
    // Speed depends on the chapter and on the moves left: two moves turn by 0.25 a frame in
    // chapter 2, or 2.5 after the ten calls, while six moves there stand still. The count alone is
    // enough, as no redraw is made before rotating.
    const Case cases[] = {{2, 2, 0.25}, {2, 6, 0}, {3, 2, 0.65}, {4, 3, 0.8},
                          {5, 6, 0.5},  {5, 1, 0}, {1, 4, 0}};
    for (const auto& c : cases) {
        Fixture f(c.pathid);
        f.block->setMoveCount(c.moves);
        for (int i = 0; i < 10; ++i) f.block->dots().rotateMoves();
        EXPECT_NEAR(f.block->dots().getDotGroup()->rotation, 10 * c.perFrame, 1e-9)
            << c.pathid << " " << c.moves;
    }
}

TEST(LevelBlock, DotPulseTurnsAtItsFloorAndAtOne) {
    struct Case {
        int pathid, moves;
        double floor;
    };
    for (auto c : {Case{3, 2, 0.5}, Case{5, 1, 0.2}, Case{2, 6, 0.95}}) {
        Fixture f(c.pathid);
        f.block->setMoveCount(c.moves);
        const auto& holder = f.block->dots().getDotHolder();
        double lowest = 1;
        int turns = 0;
        double previous = holder->alpha;
        for (int frame = 0; frame < 400; ++frame) {
            f.block->dots().setMoveAlpha();
            // The call that reverses the pulse leaves alpha as it was, so two equal readings in a
            // row mark a turn. At least two turns means that both the floor and full opacity were
            // reached.
            if (holder->alpha == previous) ++turns;
            previous = holder->alpha;
            lowest = std::min(lowest, holder->alpha);
            EXPECT_LE(holder->alpha, 1);
        }
        EXPECT_GE(lowest, c.floor - 1e-9) << c.pathid << " " << c.moves;
        // The lowest value may stop short of the floor by less than 0.0075, since alpha moves in
        // steps that need not land on it exactly.
        EXPECT_LT(lowest, c.floor + 0.0075 + 1e-9) << c.pathid << " " << c.moves;
        EXPECT_GE(turns, 2);
    }
    // With no moves left there is nothing to pulse, and the holder stays fully opaque.
    Fixture still(5);
    still.block->setMoveCount(0);
    for (int frame = 0; frame < 10; ++frame) still.block->dots().setMoveAlpha();
    EXPECT_EQ(still.block->dots().getDotHolder()->alpha, 1);
}

TEST(LevelBlock, HueDriftsWithinItsRangeAndTurns) {
    struct Case {
        int pathid;
        double step, range;
    };
    for (auto c : {Case{2, 0.03, 12}, Case{3, 0.04, 18}, Case{5, 0.06, 32}}) {
        Fixture f(c.pathid);
        const double base = f.block->hue().getHue();
        double highest = base, lowest = base;
        // Enough calls for a full swing in each case: in chapter 2 the edge is 12 / 0.03 = 400
        // calls away and a swing there, across and back takes 1600; chapter 5, the slowest, needs
        // about 2130.
        for (int frame = 0; frame < 4000; ++frame) {
            // Despite its name this call moves the hue one step on, as well as returning the
            // colour.
            f.block->hue().getHueAlteration();
            highest = std::max(highest, f.block->hue().getCurrentHue());
            lowest = std::min(lowest, f.block->hue().getCurrentHue());
        }
        // One step of tolerance, because the turn can come up to a step away from the exact edge.
        EXPECT_NEAR(highest, base + c.range, c.step + 1e-9) << c.pathid;
        EXPECT_NEAR(lowest, base - c.range, c.step + 1e-9) << c.pathid;
    }
    Fixture f(3);
    const double hue = f.block->hue().getHue();
    // The first call already returns the moved colour: the drift starts upwards by chapter 3's
    // step of 0.04, with saturation and lightness unchanged.
    const auto rgb = f.block->hue().getHueAlteration();
    const auto expected = colors::hslToRGB(colors::clampHue(hue + 0.04), f.block->hue().getSaturation(),
                                           f.block->hue().getLightness());
    EXPECT_NEAR(rgb.r, expected.r, 1e-12);
    EXPECT_NEAR(rgb.g, expected.g, 1e-12);
    EXPECT_NEAR(rgb.b, expected.b, 1e-12);
}
