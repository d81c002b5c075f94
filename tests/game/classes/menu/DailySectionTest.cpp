// The home menu's daily control: its section offers today and the 29 days before it, newest
// first, with a check under each day solved and the streak when there is one; a day's press fades
// the menu away and asks the scene for that date's level; no day to come is ever offered.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/classes/Menu.hpp"
#include "game/libs/data/dailydata.hpp"
#include "tests/support/HomeWorld.hpp"

namespace {

using game::Menu;
using game::MenuSection;
using testing_home::HomeOptions;
using testing_home::HomeWorld;

TEST(HomeMenuDaily, TheSectionOffersTodayAndTheLast30DaysWithTheSolvedOnesChecked) {
    HomeWorld w({.year = 2027, .month = 3, .day = 2});
    ASSERT_TRUE(dailydata::complete({2027, 2, 28}, {2027, 2, 28}, true));
    ASSERT_TRUE(dailydata::complete({2027, 3, 1}, {2027, 3, 1}, true));
    w.revealed();
    w.openSection("daily");
    const auto& section = w.menu()->getSection();
    ASSERT_TRUE(section);
    EXPECT_EQ(section->getKind(), MenuSection::Kind::Daily);
    EXPECT_TRUE(section->getControl("today"));
    int days = 0;
    for (const auto& [name, area] : section->getControls()) days += name.starts_with("day-") ? 1 : 0;
    EXPECT_EQ(days, MenuSection::DAILY_DAYS);
    // Today first, then back across the end of February; nothing after today.
    EXPECT_TRUE(section->getControl("day-2027-03-02"));
    EXPECT_TRUE(section->getControl("day-2027-02-01"));
    EXPECT_FALSE(section->getControl("day-2027-01-31"));
    EXPECT_FALSE(section->getControl("day-2027-03-03"));
    EXPECT_LT(w.centreOf("day-2027-03-02").x, w.centreOf("day-2027-03-01").x);
    EXPECT_LT(w.centreOf("day-2027-03-02").y, w.centreOf("day-2027-02-20").y);
    // Solved days are taller by their check; the streak of two reads under today's control.
    EXPECT_GT(section->getControl("day-2027-03-01")->height, section->getControl("day-2027-02-27")->height);
    EXPECT_GT(section->getControl("day-2027-02-28")->height, section->getControl("day-2027-03-02")->height);
    ASSERT_TRUE(section->getCaption("2 days in a row"));
}

TEST(HomeMenuDaily, OnTheCalendarsFirstDaysTheListStopsAtItsStart) {
    HomeWorld w({.year = 1970, .month = 1, .day = 5});
    w.revealed();
    w.openSection("daily");
    const auto& section = w.menu()->getSection();
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->getControl("today"));
    std::vector<std::string> days;
    for (const auto& [name, area] : section->getControls())
        if (name.starts_with("day-")) days.push_back(name);
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days, (std::vector<std::string>{"day-1970-01-01", "day-1970-01-02", "day-1970-01-03",
                                              "day-1970-01-04", "day-1970-01-05"}));
}

TEST(HomeMenuDaily, ADayPressedFadesTheMenuAwayThenAsksTheSceneForItsLevel) {
    struct Case {
        const char* control;
        const char* date;
    };
    for (const auto& c : {Case{"today", "2027-03-02"}, Case{"day-2027-02-14", "2027-02-14"}}) {
        HomeWorld w({.year = 2027, .month = 3, .day = 2});
        auto& menu = w.revealed();
        w.openSection("daily");
        EXPECT_FALSE(w.menu()->getSection()->getCaption("1 day in a row")) << "no streak, no line";
        const int rows = menu.getCurrentArrangement()->getRowCount();
        w.tap(c.control);
        EXPECT_EQ(menu.getState(), Menu::State::Exiting) << c.control;
        w.advance(rows * rows * 10 + 500 + 150);
        EXPECT_TRUE(w.scene().calls.empty());
        w.advance(200);
        EXPECT_EQ(w.scene().calls, std::vector<std::string>{std::string("playDaily ") + c.date}) << c.control;
        EXPECT_EQ(w.eventCount(std::string("Daily:Play Daily ") + c.date), 1);
    }
}

}  // namespace
