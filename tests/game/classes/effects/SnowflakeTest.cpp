// One flake of the holiday snow: the values it draws when made, and how far it moves a frame.
#include "game/classes/effects/Snowflake.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/support/World.hpp"

namespace {

using game::Snowflake;

// Two tests run against the engine's test world. The first makes many flakes per setting:
// checkFlake holds each one to the fixed rules and adds what chance chose to a Seen tally, which
// is judged only after the loop, since a range can be proved covered only over many draws. The
// second uses flakeOf to get a flake of a wanted kind, then steps it and compares its position
// with start plus frames times speed.
constexpr int kDraws = 2000;

// Scales by ten and accepts a result within 1e-9 of a whole number, because most tenths have no
// exact binary form. The bounds are in tenths and widened by half, so rounding at either end does
// no harm: with 2 and 10, alpha 0.2 passes and 0.1 fails, as 1 is not above 1.5.
bool isTenth(double value, int low, int high) {
    double tenths = value * 10;
    return std::abs(tenths - std::round(tenths)) < 1e-9 && tenths > low - 0.5 && tenths < high + 0.5;
}

// What many flakes made with the same settings drew.
struct Seen {
    int big = 0;
    bool leftDrift = false, rightDrift = false;
    std::set<int> alphaTenths, bigScales, topSpeeds;
};

// Checks every rule of a flake's own values and gathers what was drawn.
void checkFlake(const Snowflake& flake, const Snowflake::Options& made, Seen& seen) {
    const std::string context = "scale " + std::to_string(made.settings.scale);
    EXPECT_LE(std::abs(flake.getDrift()), 1.0 / 7 + 1e-12) << context;
    EXPECT_GE(flake.getBigScale(), 2);
    EXPECT_LE(flake.getBigScale(), 4);
    EXPECT_GE(flake.getTopSpeed(), 4);
    EXPECT_LE(flake.getTopSpeed(), 7);
    EXPECT_EQ(flake.getBaseSpeed(), made.fast ? 3.0 : 2.5);
    EXPECT_EQ(flake.x, made.settings.x);
    EXPECT_EQ(flake.originalX, made.settings.x);
    EXPECT_EQ(flake.y, made.settings.y);
    // The lines below dereference the image. A failure here leaves only checkFlake, so this flake
    // goes untallied while the caller's loop carries on.
    ASSERT_NE(flake.getImage(), nullptr);
    EXPECT_EQ(flake.getImage()->path(), "assets/img/effects/" + flake.getImageName());
    EXPECT_EQ(flake.getImage()->width, 32);
    EXPECT_EQ(flake.getImage()->height, 32);
    EXPECT_EQ(flake.xScale, flake.yScale);
    // A big flake swaps the requested scale for its own whole-number one and has a fixed alpha of
    // 0.1. That alpha stays out of the tally, whose set must begin at 2 tenths.
    if (flake.isBig()) {
        EXPECT_EQ(flake.getImageName(), "snowflake3.png") << context;
        EXPECT_EQ(flake.getScale(), flake.getBigScale()) << context;
        EXPECT_DOUBLE_EQ(flake.alpha, 0.1) << context;
        ++seen.big;
    } else {
        EXPECT_EQ(flake.getImageName(), made.settings.scale > 0.6 ? "snowflake2.png" : "snowflake1.png")
            << context;
        EXPECT_EQ(flake.getScale(), made.settings.scale) << context;
        EXPECT_TRUE(isTenth(flake.alpha, 2, 10)) << context << ": alpha " << flake.alpha;
        // Rounds rather than casts, since a product just under 3 would otherwise be stored as 2.
        seen.alphaTenths.insert(static_cast<int>(std::lround(flake.alpha * 10)));
    }
    (flake.getDrift() < 0 ? seen.leftDrift : seen.rightDrift) = true;
    seen.bigScales.insert(flake.getBigScale());
    seen.topSpeeds.insert(flake.getTopSpeed());
}

TEST(Snowflake, DrawsItsValuesWithinTheirRanges) {
    struct Case {
        double scale;
        bool fast;
        bool mayBeBig;
    };
    // Scale 0.6 sits on the edge: it still gets the first image and may turn big, while 0.7 and
    // 0.8 do neither.
    const Case cases[] = {
        {0.2, false, true}, {0.4, true, true}, {0.6, false, true}, {0.7, false, false}, {0.8, true, false}};
    for (const auto& c : cases) {
        testsupport::World world;
        auto parent = display::newGroup(display::overlayLayer());
        Seen seen;
        const Snowflake::Options made{
            .parent = parent, .settings = {.x = 57, .y = -10, .scale = c.scale}, .fast = c.fast};
        for (int i = 0; i < kDraws; ++i) {
            auto flake = Snowflake::create(made);
            EXPECT_EQ(flake->parent(), parent.get());
            checkFlake(*flake, made, seen);
            flake->removeSelf();
        }
        // Every value the ranges allow turns up, and a small flake is big about one time in seven.
        EXPECT_TRUE(seen.leftDrift && seen.rightDrift) << c.scale;
        EXPECT_EQ(seen.bigScales, (std::set<int>{2, 3, 4})) << c.scale;
        EXPECT_EQ(seen.topSpeeds, (std::set<int>{4, 5, 6, 7})) << c.scale;
        EXPECT_EQ(seen.alphaTenths, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10})) << c.scale;
        if (c.mayBeBig) {
            // One in seven of 2000 is about 286. The limits of 220 and 380 leave room for chance.
            EXPECT_GT(seen.big, kDraws * 0.11) << c.scale;
            EXPECT_LT(seen.big, kDraws * 0.19) << c.scale;
        } else {
            EXPECT_EQ(seen.big, 0) << c.scale;
        }
    }
}

// A flake of the given kind, drawn until one comes (big flakes are a matter of chance).
std::shared_ptr<Snowflake> flakeOf(double scale, bool fast, bool big) {
    // Ends only on a match, so ask for a big flake only with a scale of 0.6 or less.
    for (;;) {
        auto flake = Snowflake::create({.settings = {.x = 100, .y = 20, .scale = scale}, .fast = fast});
        if (flake->isBig() == big) return flake;
    }
}

TEST(Snowflake, EachUpdateDriftsAcrossAndFallsByTheSmallerOfItsTwoSpeeds) {
    testsupport::World world;
    struct Case {
        double scale;
        bool fast, big;
        double fall;  // 0: a big flake's, which follows from its own values
    };
    const Case cases[] = {{0.2, false, false, 0.5}, {0.5, false, false, 1.25}, {0.8, false, false, 2},
                          {0.3, true, false, 0.9},  {0.8, true, false, 2.4},   {0.4, false, true, 0},
                          {0.6, true, true, 0}};
    for (const auto& c : cases) {
        auto flake = flakeOf(c.scale, c.fast, c.big);
        double fall = c.fall;
        // With big scale 3 and the slow base, 2.5 * 3 = 7.5 exceeds even the highest top speed, 7,
        // so the top speed decides.
        if (c.big) fall = std::min((c.fast ? 3 : 2.5) * flake->getBigScale(), double(flake->getTopSpeed()));
        EXPECT_NEAR(flake->getFall(), fall, 1e-12) << c.scale;
        for (int frame = 1; frame <= 30; ++frame) {
            flake->update();
            EXPECT_NEAR(flake->x, 100 + frame * flake->getDrift(), 1e-9);
            EXPECT_NEAR(flake->y, 20 + frame * fall, 1e-9);
        }
        EXPECT_EQ(flake->originalX, 100);
    }
}

}  // namespace
