/*
 * Checks how the calendar parses dates, counts days and finds today. Day numbers count from
 * 1970-01-01 as 0, which lets the conversions be tested as inverses of each other. The last test
 * replaces the system facts for a moment and puts them back, while the others touch no shared
 * state.
 */
#include <gtest/gtest.h>

#include "engine/system/System.hpp"
#include "game/libs/calendar.hpp"

namespace {

using calendar::Date;

TEST(Calendar, ReadsOnlyRealDatesWrittenInFull) {
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
    // "+026-12-23" has the right length but a sign in place of a digit.
    const Case cases[] = {
        {"2026-12-23", Date{2026, 12, 23}}, {"2028-02-29", Date{2028, 2, 29}},
        {"2000-02-29", Date{2000, 2, 29}},  {"1970-01-01", Date{1970, 1, 1}},
        {"9999-12-31", Date{9999, 12, 31}}, {"2027-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},       {"2026-13-01", std::nullopt},
        {"2026-04-31", std::nullopt},       {"2026-00-10", std::nullopt},
        {"2026-1-5", std::nullopt},         {"2026/12/23", std::nullopt},
        {"2026-12-23 ", std::nullopt},      {"+026-12-23", std::nullopt},
        {"1969-12-31", std::nullopt},       {"", std::nullopt},
        {"２０２６-12-23", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(calendar::parseDate(c.text), c.date) << c.text;
}

TEST(Calendar, CountsDaysAndWeekdaysAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(calendar::dayNumber({1970, 1, 1}), 0);
    // 29 February lies between the two dates in 2000 but not in 2100, hence 2 and 1.
    EXPECT_EQ(calendar::dayNumber({2000, 3, 1}) - calendar::dayNumber({2000, 2, 28}), 2);
    EXPECT_EQ(calendar::dayNumber({2100, 3, 1}) - calendar::dayNumber({2100, 2, 28}), 1);
    EXPECT_EQ(calendar::weekday({1970, 1, 1}), 4);    // a Thursday
    EXPECT_EQ(calendar::weekday({2026, 12, 21}), 1);  // a Monday
    EXPECT_EQ(calendar::weekday({2026, 12, 27}), 7);
    EXPECT_EQ(calendar::addDays({2026, 12, 31}, 1), (Date{2027, 1, 1}));
    EXPECT_EQ(calendar::addDays({2028, 3, 1}, -1), (Date{2028, 2, 29}));
    // Every day of four centuries goes there and back, one weekday after the other.
    for (int64_t day = 0; day < 146097; ++day) {
        auto date = calendar::fromDayNumber(day);
        ASSERT_EQ(calendar::dayNumber(date), day);
        ASSERT_EQ(calendar::parseDate(calendar::formatDate(date)), date);
        // Day 0 gives 3 % 7 + 1 = 4, a Thursday; day 4 gives 7 % 7 + 1 = 1, the Monday after.
        ASSERT_EQ(calendar::weekday(date), (day + 3) % 7 + 1);
    }
}

TEST(Calendar, TodayIsTheDeviceDateOrTheOneFixed) {
    const auto before = sys::facts();
    auto facts = before;
    std::tm fixed{};
    // std::tm counts years from 1900 and months from 0, so month 1 is February.
    fixed.tm_year = 2027 - 1900;
    fixed.tm_mon = 1;
    fixed.tm_mday = 28;
    facts.date = fixed;
    sys::setFacts(facts);
    // A non-fatal check, so the facts are restored below even when it fails.
    EXPECT_EQ(calendar::today(), (Date{2027, 2, 28}));
    sys::setFacts(before);
}

}  // namespace
