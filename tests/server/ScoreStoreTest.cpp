// The score store's behaviour, the same tests on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

#include "server/store/ScoreStore.hpp"
#include "tests/server/ScoreStoreBackends.hpp"

namespace {

using scores::Standing;

const std::string kDate = "2027-01-04";

// A stand-in for a token's SHA-256 hex: 64 hex digits, one per player number.
std::string hashOf(int player) {
    char text[65];
    std::snprintf(text, sizeof text, "%064x", player);
    return text;
}

template <class Backend>
class ScoreStoreTest : public ::testing::Test {
  protected:
    scores::Stored submit(int player, int score, std::optional<std::string> name = std::nullopt,
                          const std::string& moves = "[]", const std::string& date = kDate) {
        return store->submit({.date = date,
                              .tokenHash = hashOf(player),
                              .name = std::move(name),
                              .score = score,
                              .moves = moves});
    }
    scores::Board board(std::optional<int> player = std::nullopt, const std::string& date = kDate) {
        return store->board(date, player ? std::optional(hashOf(*player)) : std::nullopt);
    }
    void reopen() {
        store.reset();
        store = scores::openStore(backend.url());
    }

    Backend backend;
    std::unique_ptr<scores::ScoreStore> store = scores::openStore(backend.url());
};

struct BackendNames {
    template <class T>
    static std::string GetName(int) {
        return T::kName;
    }
};
using Backends = ::testing::Types<storetests::SqliteBackend, storetests::PostgresBackend>;
TYPED_TEST_SUITE(ScoreStoreTest, Backends, BackendNames);

void expectStanding(const Standing& actual, const Standing& expected) {
    EXPECT_EQ(actual.rank, expected.rank);
    EXPECT_EQ(actual.score, expected.score);
    EXPECT_EQ(actual.players, expected.players);
    EXPECT_EQ(actual.top, expected.top);
}

struct ExpectedRow {
    int rank;
    std::optional<std::string> name;
    int score;
};

void expectTop(const scores::Board& board, const std::vector<ExpectedRow>& expected) {
    ASSERT_EQ(board.top.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(board.top[i].rank, expected[i].rank);
        EXPECT_EQ(board.top[i].name, expected[i].name);
        EXPECT_EQ(board.top[i].score, expected[i].score);
    }
}

TYPED_TEST(ScoreStoreTest, FirstSolveIsStoredRankedAndKeptAcrossReopening) {
    const auto stored = this->submit(1, 9, "Ana", "[[0,0,0,1],\"undo\"]");
    EXPECT_EQ(stored.best, 9);
    expectStanding(stored.standing, {.rank = 1, .score = 9, .players = 1, .top = 100});

    this->reopen();
    const auto board = this->board(1);
    EXPECT_EQ(board.players, 1);
    expectTop(board, {{1, "Ana", 9}});
    ASSERT_TRUE(board.you);
    expectStanding(*board.you, {.rank = 1, .score = 9, .players = 1, .top = 100});
    EXPECT_EQ(this->backend.movesOf(kDate, hashOf(1)), "[[0,0,0,1],\"undo\"]");
}

TYPED_TEST(ScoreStoreTest, OnlyABetterScoreReplacesTheBestAndItsMoves) {
    struct Case {
        const char* what;
        std::vector<int> scores;
        int best;
        std::size_t movesOf;  // which submission's moves are kept
    };
    const std::vector<Case> cases = {
        {"a better solve replaces", {5, 8}, 8, 1},
        {"a worse solve keeps", {8, 5}, 8, 0},
        {"a resend keeps the first", {8, 8}, 8, 0},
        {"rises and falls", {3, 7, 5, 7, 9, 2}, 9, 4},
    };
    int player = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++player;
        int best = 0;
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            best = std::max(best, c.scores[i]);
            const auto stored =
                this->submit(player, c.scores[i], std::nullopt, "[\"try " + std::to_string(i) + "\"]");
            EXPECT_EQ(stored.best, best);
            EXPECT_EQ(stored.standing.score, best);
        }
        EXPECT_EQ(best, c.best);
        EXPECT_EQ(this->board(player).you->score, c.best);
        EXPECT_EQ(this->backend.movesOf(kDate, hashOf(player)),
                  "[\"try " + std::to_string(c.movesOf) + "\"]");
    }
    EXPECT_EQ(this->board().players, static_cast<int>(cases.size()));
}

TYPED_TEST(ScoreStoreTest, AResendAnswersTheSameAndChangesNothing) {
    this->submit(1, 6, "Ana", "[\"a\"]");
    const auto first = this->submit(2, 6, "Bo", "[\"b\"]");
    const auto again = this->submit(2, 6, "Bo", "[\"b again\"]");
    EXPECT_EQ(again.best, first.best);
    expectStanding(again.standing, first.standing);
    expectStanding(again.standing, {.rank = 1, .score = 6, .players = 2, .top = 50});
    // Bo's time is the first solve's: still after Ana's.
    expectTop(this->board(), {{1, "Ana", 6}, {1, "Bo", 6}});
    EXPECT_EQ(this->backend.movesOf(kDate, hashOf(2)), "[\"b\"]");
}

TYPED_TEST(ScoreStoreTest, EqualScoresShareARankAndListInTheOrderTheyWereStored) {
    this->submit(1, 5, "A");
    this->submit(2, 7, "B");
    this->submit(3, 5, "C");
    this->submit(4, 5, "D");
    this->submit(1, 5, "A");  // a resend does not move A behind C and D
    expectTop(this->board(), {{1, "B", 7}, {2, "A", 5}, {2, "C", 5}, {2, "D", 5}});
    expectStanding(this->submit(4, 1).standing, {.rank = 2, .score = 5, .players = 4, .top = 50});

    // C reaches B's score after B: equal first, C second; the next score ranks after both.
    expectStanding(this->submit(3, 7).standing, {.rank = 1, .score = 7, .players = 4, .top = 25});
    expectTop(this->board(), {{1, "B", 7}, {1, "C", 7}, {3, "A", 5}, {3, "D", 5}});
    expectStanding(*this->board(4).you, {.rank = 3, .score = 5, .players = 4, .top = 75});
}

TYPED_TEST(ScoreStoreTest, TheTopListHoldsTheBestTenOfMore) {
    // 25 players, scores 1..25 stored in a scrambled order.
    for (int i = 0; i < 25; ++i) {
        const int score = (i * 7) % 25 + 1;
        this->submit(score, score, "P" + std::to_string(score));
    }
    const auto board = this->board(3);
    EXPECT_EQ(board.players, 25);
    std::vector<ExpectedRow> expected;
    for (int rank = 1; rank <= scores::kTopRows; ++rank)
        expected.push_back({rank, "P" + std::to_string(26 - rank), 26 - rank});
    expectTop(board, expected);
    ASSERT_TRUE(board.you);
    expectStanding(*board.you, {.rank = 23, .score = 3, .players = 25, .top = 92});
}

TYPED_TEST(ScoreStoreTest, TopFigureIsTheRanksShareOfThePlayersRoundedUp) {
    struct Case {
        int player, score;
        Standing standing;  // after all four are stored
    };
    const std::vector<Case> cases = {
        {1, 9, {.rank = 1, .score = 9, .players = 4, .top = 25}},
        {2, 7, {.rank = 2, .score = 7, .players = 4, .top = 50}},
        {3, 7, {.rank = 2, .score = 7, .players = 4, .top = 50}},
        {4, 1, {.rank = 4, .score = 1, .players = 4, .top = 100}},
    };
    for (const auto& c : cases) this->submit(c.player, c.score);
    for (const auto& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player));
        expectStanding(*this->board(c.player).you, c.standing);
    }
    // Three players: second of three is in the top 67 %.
    this->submit(11, 3, std::nullopt, "[]", "2027-01-05");
    this->submit(12, 2, std::nullopt, "[]", "2027-01-05");
    expectStanding(this->submit(13, 1, std::nullopt, "[]", "2027-01-05").standing,
                   {.rank = 3, .score = 1, .players = 3, .top = 100});
    expectStanding(*this->board(12, "2027-01-05").you, {.rank = 2, .score = 2, .players = 3, .top = 67});
}

TYPED_TEST(ScoreStoreTest, AGivenNameReplacesTheStoredOneAndNoNameKeepsIt) {
    this->submit(1, 5, "Ana");
    this->submit(2, 4);
    expectTop(this->board(), {{1, "Ana", 5}, {2, std::nullopt, 4}});
    this->submit(1, 5);
    expectTop(this->board(), {{1, "Ana", 5}, {2, std::nullopt, 4}});
    this->submit(1, 3, "Ana B");  // a worse solve still renames
    expectTop(this->board(), {{1, "Ana B", 5}, {2, std::nullopt, 4}});
    this->submit(1, 8);
    this->submit(2, 1, "Bo");
    expectTop(this->board(), {{1, "Ana B", 8}, {2, "Bo", 4}});
}

TYPED_TEST(ScoreStoreTest, ADateOrPlayerWithoutScoresHasNoStanding) {
    auto board = this->board(1, "2030-01-01");
    EXPECT_EQ(board.players, 0);
    EXPECT_TRUE(board.top.empty());
    EXPECT_FALSE(board.you);

    this->submit(1, 5, "Ana");
    this->submit(2, 4, "Bo", "[]", "2027-01-05");
    board = this->board(2);  // Bo played another date
    EXPECT_EQ(board.players, 1);
    expectTop(board, {{1, "Ana", 5}});
    EXPECT_FALSE(board.you);
    EXPECT_FALSE(this->board().you);
    EXPECT_FALSE(this->store->board(kDate, "").you);
}

TYPED_TEST(ScoreStoreTest, SqlMetacharactersAreStoredLiterally) {
    const std::vector<std::string> names = {
        "x'); DROP TABLE scores;--", "O'Brien", "a\"b\\c", "%_*", "$1 ?1 :a @b", "' OR '1'='1",
    };
    const std::string oddDate = "2027-01-04' OR '1'='1";
    for (std::size_t i = 0; i < names.size(); ++i)
        this->submit(static_cast<int>(i) + 1, 10 - static_cast<int>(i), names[i], "[\"" + names[i] + "\"]",
                     oddDate);
    this->submit(100, 3, "Plain");
    this->submit(101, 4, "Wild", "[]", "%");

    auto board = this->board(1, oddDate);
    EXPECT_EQ(board.players, static_cast<int>(names.size()));
    ASSERT_EQ(board.top.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(board.top[i].name, names[i]);
    ASSERT_TRUE(board.you);
    EXPECT_EQ(board.you->score, 10);
    EXPECT_EQ(this->backend.movesOf(oddDate, hashOf(1)), "[\"" + names[0] + "\"]");

    // The other dates see only their own rows; a token hash of quotes matches only itself.
    expectTop(this->board(std::nullopt, kDate), {{1, "Plain", 3}});
    expectTop(this->board(std::nullopt, "%"), {{1, "Wild", 4}});
    EXPECT_FALSE(this->store->board(oddDate, "' OR '1'='1").you);
    this->store->submit(
        {.date = kDate, .tokenHash = "' OR '1'='1", .name = "Quote", .score = 2, .moves = "[]"});
    board = this->store->board(kDate, "' OR '1'='1");
    ASSERT_TRUE(board.you);
    expectStanding(*board.you, {.rank = 2, .score = 2, .players = 2, .top = 100});
    EXPECT_EQ(this->board(100).you->score, 3);
}

TYPED_TEST(ScoreStoreTest, SubmitsFromManyThreadsAtOnceLoseNothing) {
    constexpr int kThreads = 8, kEach = 20, kShared = 9999;
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < kEach; ++i) {
                    const int n = t * kEach + i;
                    const auto own = this->submit(1000 + n, i + 1);
                    const auto shared = this->submit(kShared, n, "Shared");
                    const auto seen = this->board(kShared);
                    if (own.best != i + 1 || shared.best < n || !seen.you || seen.you->score < n) {
                        std::lock_guard lock(failuresMutex);
                        failures.push_back("submission " + std::to_string(n) + " answered wrongly");
                    }
                }
            } catch (const std::exception& failure) {
                std::lock_guard lock(failuresMutex);
                failures.push_back(failure.what());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(failures.empty()) << failures.front();

    const auto board = this->board(kShared);
    EXPECT_EQ(board.players, kThreads * kEach + 1);
    ASSERT_TRUE(board.you);
    expectStanding(*board.you,
                   {.rank = 1, .score = kThreads * kEach - 1, .players = kThreads * kEach + 1, .top = 1});
    for (int n = 0; n < kThreads * kEach; ++n) {
        const auto own = this->board(1000 + n).you;
        ASSERT_TRUE(own) << n;
        EXPECT_EQ(own->score, n % kEach + 1) << n;
    }
}

TYPED_TEST(ScoreStoreTest, TwoStoresOnOneDatabaseSeeEachOther) {
    auto other = scores::openStore(this->backend.url());
    this->submit(1, 5, "Ana");
    other->submit({.date = kDate, .tokenHash = hashOf(2), .name = "Bo", .score = 6, .moves = "[]"});
    expectTop(this->board(), {{1, "Bo", 6}, {2, "Ana", 5}});
    expectTop(other->board(kDate, std::nullopt), {{1, "Bo", 6}, {2, "Ana", 5}});
}

// A database restarted under a running server breaks every pooled connection; the store opens
// new ones instead of failing the next calls.
TEST(ScoreStorePostgresTest, AStoreCarriesOnAcrossADatabaseRestart) {
    storetests::PostgresBackend backend;
    auto store = scores::openStore(backend.url());
    // Several pooled connections, all open at once.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&, i] {
            store->submit({.date = kDate, .tokenHash = hashOf(i), .name = "P", .score = i, .moves = "[]"});
        });
    for (auto& reader : readers) reader.join();

    testsupport::postgresCluster().restart();
    EXPECT_EQ(store->submit({.date = kDate, .tokenHash = hashOf(9), .name = "Q", .score = 9, .moves = "[]"})
                  .standing.players,
              5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store->board(kDate, hashOf(i)).you->score, i);
}

}  // namespace
