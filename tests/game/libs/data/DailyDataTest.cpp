// The daily file: the streak across days solved, missed and replayed, and after midnight; bad
// entries dropped with the original kept aside; a file that cannot be read never written over.
#include <gtest/gtest.h>

#include <fstream>

#include "game/libs/data/dailydata.hpp"
#include "tests/support/LevelFiles.hpp"
#include "tests/support/TempDocuments.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::Date;
using nlohmann::json;

const Date kMonday{2027, 3, 8};

Date day(int k) {
    return calendar::addDays(kMonday, k);
}

class DailyData : public testing::Test {
  protected:
    fs::path file() const { return documents.file(dailydata::fileName()); }
    json stored() const { return levelfiles::readJson(file()); }
    void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    size_t filesInFolder() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(documents.path()), fs::directory_iterator()));
    }
    bool keptAside() const {
        for (const auto& entry : fs::directory_iterator(documents.path()))
            if (entry.path().filename().string().starts_with(dailydata::fileName() + ".broken-")) return true;
        return false;
    }
    TempDocuments documents;
};

TEST_F(DailyData, StreakGrowsDayByDayAndBreaksOnAMissedDay) {
    EXPECT_EQ(dailydata::currentStreak(day(0)), 0);
    EXPECT_FALSE(fs::exists(file())) << "nothing is written before a level is solved";
    struct Step {
        int date, today;
        int streak, best;
    };
    // Solved Monday to Wednesday, Thursday missed, then Friday and Saturday.
    const Step steps[] = {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {4, 4, 1, 3}, {5, 5, 2, 3}};
    for (const auto& step : steps) {
        ASSERT_TRUE(dailydata::complete(day(step.date), day(step.today), true));
        EXPECT_EQ(dailydata::currentStreak(day(step.today)), step.streak) << step.date;
        EXPECT_EQ(dailydata::bestStreak(), step.best) << step.date;
    }
    EXPECT_EQ(stored(),
              (json{{"completed", {"2027-03-08", "2027-03-09", "2027-03-10", "2027-03-12", "2027-03-13"}},
                    {"streak", 2},
                    {"best", 3},
                    {"last", "2027-03-13"}}));
    // The run stands through the next day, and is gone once a whole day has passed unsolved.
    EXPECT_EQ(dailydata::currentStreak(day(6)), 2);
    EXPECT_EQ(dailydata::currentStreak(day(7)), 0);
    EXPECT_EQ(dailydata::bestStreak(), 3);
}

TEST_F(DailyData, AReplayOrAnOlderDayLeavesTheStreakWhereItIs) {
    ASSERT_TRUE(dailydata::complete(day(0), day(0), true));
    ASSERT_TRUE(dailydata::complete(day(1), day(1), true));
    // Today's level again, and a missed day played late from the chooser.
    ASSERT_TRUE(dailydata::complete(day(1), day(1), true));
    ASSERT_TRUE(dailydata::complete(day(-3), day(1), false));
    EXPECT_EQ(dailydata::currentStreak(day(1)), 2);
    EXPECT_TRUE(dailydata::isCompleted(day(-3)));
    EXPECT_EQ(dailydata::completedDates(), (std::vector<Date>{day(-3), day(0), day(1)}));
    // Yesterday's level played today does not mend the day that was missed.
    ASSERT_TRUE(dailydata::complete(day(3), day(3), true));
    ASSERT_TRUE(dailydata::complete(day(2), day(3), false));
    EXPECT_EQ(dailydata::currentStreak(day(3)), 1);
    EXPECT_EQ(dailydata::bestStreak(), 2);
}

TEST_F(DailyData, ALevelBegunBeforeMidnightCountsForItsOwnDay) {
    ASSERT_TRUE(dailydata::complete(day(0), day(0), true));
    // Tuesday's level opened on Tuesday, solved after midnight: Tuesday is kept.
    ASSERT_TRUE(dailydata::complete(day(1), day(2), true));
    EXPECT_EQ(dailydata::currentStreak(day(2)), 2);
    // And Wednesday's, solved later that day, goes on from it.
    ASSERT_TRUE(dailydata::complete(day(2), day(2), true));
    EXPECT_EQ(dailydata::currentStreak(day(2)), 3);
    // Opened only after midnight, the day before is too late.
    ASSERT_TRUE(dailydata::complete(day(4), day(5), false));
    EXPECT_EQ(dailydata::currentStreak(day(5)), 0);
    EXPECT_TRUE(dailydata::isCompleted(day(4)));
}

TEST_F(DailyData, ALastDayStillToComeCountsAsABrokenRunNotAFrozenOne) {
    // Solved once with the clock forty days ahead, then back on the real dates.
    ASSERT_TRUE(dailydata::complete(day(40), day(40), true));
    EXPECT_EQ(dailydata::currentStreak(day(0)), 0);
    ASSERT_TRUE(dailydata::complete(day(0), day(0), true));
    EXPECT_EQ(dailydata::currentStreak(day(0)), 1);
    // The next day's level, begun on its day and solved after midnight, goes on from it.
    ASSERT_TRUE(dailydata::complete(day(1), day(2), true));
    EXPECT_EQ(dailydata::currentStreak(day(2)), 2);
    EXPECT_EQ(stored(), (json{{"completed", {"2027-03-08", "2027-03-09", "2027-04-17"}},
                              {"streak", 2},
                              {"best", 2},
                              {"last", "2027-03-09"}}));
}

TEST_F(DailyData, ADateStillToComeIsRefused) {
    EXPECT_FALSE(dailydata::complete(day(1), day(0), true));
    EXPECT_FALSE(dailydata::isCompleted(day(1)));
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(DailyData, BadEntriesAreDroppedAndTheOriginalKeptAside) {
    struct Case {
        const char* text;
        json completed;
        int streak, best;
        bool aside;
    };
    const Case cases[] = {
        {R"({"completed":["2027-03-09","2027-03-08"],"streak":2,"best":2,"last":"2027-03-09"})",
         {"2027-03-08", "2027-03-09"},
         2,
         2,
         false},
        {R"({"completed":["2027-02-29",7,"2027-03-08","2027-03-08",null],"streak":1,"best":0,"last":"2027-03-08"})",
         {"2027-03-08"},
         1,
         1,
         true},
        {R"({"completed":"2027-03-08","streak":1e300,"best":-2,"last":"08/03/2027"})", json::array(), 0, 0,
         true},
        {R"({"completed":[],"streak":4,"best":4})", json::array(), 0, 4, true},
        {R"([1,2,3])", json::array(), 0, 0, true},
        {R"({"completed":[)", json::array(), 0, 0, true},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(documents.path())) fs::remove_all(entry.path());
        write(c.text);
        const json read = dailydata::load();
        EXPECT_EQ(read["completed"], c.completed) << c.text;
        EXPECT_EQ(read["streak"], c.streak) << c.text;
        EXPECT_EQ(read["best"], c.best) << c.text;
        EXPECT_EQ(keptAside(), c.aside) << c.text;
        // What the parser alone makes of the same text.
        auto parsed = dailydata::parseDaily(c.text);
        EXPECT_EQ(parsed.record["completed"], c.completed) << c.text;
    }
}

TEST_F(DailyData, AFileThatCannotBeReadIsNeverWrittenOver) {
    fs::create_directory(file());
    EXPECT_FALSE(dailydata::complete(day(0), day(0), true));
    EXPECT_EQ(dailydata::currentStreak(day(0)), 0);
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(DailyData, TheStreakReadsInThePlayersWords) {
    EXPECT_EQ(dailydata::streakText(3), "3 days in a row");
    EXPECT_EQ(dailydata::streakText(1), "1 day in a row");
}

}  // namespace
