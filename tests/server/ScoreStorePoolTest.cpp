// The stores' connection pool: connections are shared one caller at a time, and dropped ones are
// replaced by new ones.
#include <gtest/gtest.h>

#include <optional>

#include "server/store/ConnectionPool.hpp"

namespace {

struct Counted {
    explicit Counted(int n) : number(n) {}
    int number;
};

TEST(ScoreStorePoolTest, LeasesAreReusedAndDroppedOnesReplaced) {
    int opened = 0;
    scores::ConnectionPool<Counted> pool([&] { return std::make_unique<Counted>(++opened); }, 4);
    {
        auto first = pool.take();
        auto second = pool.take();
        auto third = pool.take();
        EXPECT_EQ(opened, 3);
        EXPECT_NE(first->number, second->number);
    }
    { EXPECT_LE(pool.take()->number, 3); }
    EXPECT_EQ(opened, 3);

    {
        auto broken = pool.take();
        broken.discard();
    }
    // The idle ones opened before a broken one go too: the next lease is a new connection.
    pool.dropIdle();
    EXPECT_EQ(pool.take()->number, 4);
    {
        auto a = pool.take(), b = pool.take(), c = pool.take(), d = pool.take();
        EXPECT_EQ(opened, 7);  // four open at once again after the drop: the limit counts only open ones
    }
}

TEST(ScoreStorePoolTest, AFailedOpenGivesItsPlaceBack) {
    int attempts = 0;
    scores::ConnectionPool<Counted> pool(
        [&]() -> std::unique_ptr<Counted> {
            if (++attempts <= 2) throw std::runtime_error("refused");
            return std::make_unique<Counted>(attempts);
        },
        1);
    EXPECT_THROW(pool.take(), std::runtime_error);
    EXPECT_THROW(pool.take(), std::runtime_error);
    EXPECT_EQ(pool.take()->number, 3);
}

}  // namespace
