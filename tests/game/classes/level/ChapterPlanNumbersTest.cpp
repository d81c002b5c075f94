// A chapter plan reads its counts from a data file; a number that is no whole count in range
// falls back as if absent instead of becoming an int.
#include <gtest/gtest.h>

#include "game/classes/level/ChapterPlan.hpp"

namespace {

using nlohmann::json;

TEST(PlanNumbers, CountsOutOfRangeFallBack) {
    const std::pair<json, int> cases[] = {{3, 3},   {1e300, 0}, {-1e300, 0},
                                          {2.5, 0}, {"3", 0},   {4294967296.0, 0}};
    for (const auto& [levels, count] : cases) {
        json path = {{"sets", {{{"levels", levels}, {"colors", 1e300}, {"difficulty", {{"min", -1e300}}}}}}};
        EXPECT_EQ(generation::countLevels(path), count) << levels;
        auto plan = generation::planLevels(path);
        ASSERT_EQ(plan.size(), static_cast<size_t>(count)) << levels;
        for (const auto& entry : plan) {
            EXPECT_EQ(entry.colors, 0);
            EXPECT_EQ(entry.difficulty, 1);
        }
    }
    json restricted = {{"sets", {{{"levels", 5}}}}, {"restrict", {{"start", 1e300}, {"finish", -1e300}}}};
    EXPECT_EQ(generation::levelRange(restricted), std::make_pair(1, 5));
}

}  // namespace
