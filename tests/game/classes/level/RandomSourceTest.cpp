/*
 * Pins the random source to fixed output: the first numbers after a seed must match known values,
 * and seeding again must restart the sequence. Whole-number ranges must yield each of their
 * values, and unit draws must stay below one while coming close to both ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/classes/level/RandomSource.hpp"

namespace {

using generation::PortableRandom;

TEST(PortableRandom, GivesThePublishedSequenceOnEveryBuild) {
    // xoshiro256** seeded by splitmix64, as its authors' reference code gives it.
    struct Case {
        uint64_t seed;
        uint64_t first[3];
    };
    const Case cases[] = {{0, {0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull}},
                          {1, {0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull, 0x92f89756082a4514ull}}};
    for (const auto& c : cases) {
        PortableRandom random(c.seed);
        for (uint64_t value : c.first) EXPECT_EQ(random.next(), value) << c.seed;
        random.seed(c.seed);
        EXPECT_EQ(random.next(), c.first[0]) << "seeding again starts again";
    }
}

TEST(PortableRandom, DrawsEveryWholeNumberOfARangeAndUnitNumbersBelowOne) {
    PortableRandom random(7);
    struct Case {
        int low, high;
    };
    for (const auto& c : {Case{0, 0}, Case{0, 1}, Case{1, 6}, Case{-3, 3}, Case{0, 48}, Case{5, 2}}) {
        std::set<int> seen;
        // For the widest range, 49 values, 4000 draws make a missed value practically impossible,
        // and the fixed seed 7 makes each run the same.
        for (int i = 0; i < 4000; ++i) {
            int value = random.between(c.low, c.high);
            ASSERT_GE(value, c.low);
            // A range given upside down yields its low end: for 5 and 2 the two bounds meet at 5,
            // so just one value is seen.
            ASSERT_LE(value, std::max(c.low, c.high));
            seen.insert(value);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.high < c.low ? 1 : c.high - c.low + 1)
            << c.low << ".." << c.high;
    }
    double low = 1, high = 0;
    for (int i = 0; i < 10000; ++i) {
        double value = random.unit();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        low = std::min(low, value), high = std::max(high, value);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

}  // namespace
