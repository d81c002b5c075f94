// The board's figures as both stores compute them.
#include <gtest/gtest.h>

#include "server/store/Ranking.hpp"

namespace {

TEST(ScoreStoreRankingTest, TopFigureIsRankOverPlayersRoundedUpAndAtLeastOne) {
    struct Case {
        int rank, players, top;
    };
    const Case cases[] = {
        {1, 1, 100}, {1, 2, 50},     {2, 3, 67},      {3, 3, 100},    {12, 340, 4},
        {1, 340, 1}, {1, 100000, 1}, {100, 100, 100}, {101, 200, 51}, {1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scores::topPercent(c.rank, c.players), c.top) << c.rank << " of " << c.players;
    // Millions of players stay exact.
    EXPECT_EQ(scores::topPercent(30'000'000, 40'000'000), 75);
}

TEST(ScoreStoreRankingTest, EqualScoresShareARankAndTheNextRanksAfterThemAll) {
    const auto rows = scores::rankRows({{"A", 9}, {"B", 7}, {std::nullopt, 7}, {"D", 7}, {"E", 2}, {"F", 2}});
    const std::vector<int> ranks = {1, 2, 2, 2, 5, 5};
    ASSERT_EQ(rows.size(), ranks.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].rank, ranks[i]) << i;
    EXPECT_EQ(rows[2].name, std::nullopt);
    EXPECT_EQ(rows[4].score, 2);
}

}  // namespace
