// The home menu's daily control: its section offers today and the 29 days before it, newest
// first, with a check under each day solved and the streak when there is one; a day's press fades
// the menu away and asks the scene for that date's level; no day to come is ever offered. Each day
// reads under its weekday, and the month is named on the newest day shown of each month.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "game/classes/Menu.hpp"
#include "game/libs/data/dailydata.hpp"
#include "tests/support/HomeWorld.hpp"

namespace {

using game::Menu;
using game::MenuSection;
using testing_home::HomeOptions;
using testing_home::HomeWorld;

// The grid's texts by name ("weekday-YYYY-MM-DD", "month-YYYY-MM-DD").
// The boxes of the grid's labels and checks, which must never touch one another.
std::vector<display::Bounds> marks(const MenuSection& section);

std::map<std::string, display::TextPtr> dayLabels(const MenuSection& section) {
    std::map<std::string, display::TextPtr> labels;
    for (const auto& element : section.getElements()) {
        if (element->name != "days") continue;
        for (const auto& child : std::static_pointer_cast<display::Group>(element)->children())
            if (auto text = std::dynamic_pointer_cast<display::Text>(child); text && !text->name.empty())
                labels[text->name] = text;
    }
    return labels;
}

// The grid's number of that day of the month in the column at x.
display::TextPtr dayNumber(const MenuSection& section, double x, int day) {
    for (const auto& element : section.getElements()) {
        if (element->name != "days") continue;
        for (const auto& child : std::static_pointer_cast<display::Group>(element)->children())
            if (auto text = std::dynamic_pointer_cast<display::Text>(child);
                text && text->text() == std::to_string(day) && std::abs(text->x - x) < 1)
                return text;
    }
    return nullptr;
}

display::Bounds boxOf(const display::DisplayObject& o) {
    const double left = o.x - o.anchorX * o.width, top = o.y - o.anchorY * o.height;
    return {left, top, left + o.width, top + o.height};
}

std::vector<display::Bounds> marks(const MenuSection& section) {
    std::vector<display::Bounds> boxes;
    for (const auto& element : section.getElements()) {
        if (element->name != "days") continue;
        for (const auto& child : std::static_pointer_cast<display::Group>(element)->children()) {
            const auto text = std::dynamic_pointer_cast<display::Text>(child);
            if ((text && !text->name.empty()) || std::dynamic_pointer_cast<display::Image>(child))
                boxes.push_back(boxOf(*child));
        }
    }
    return boxes;
}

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

TEST(HomeMenuDaily, EachDayReadsUnderItsWeekdayWithTheMonthWhereItChanges) {
    struct Label {
        const char* date;
        const char* weekday;
        const char* month;  // empty where the month is not named
    };
    struct Screen {
        const char* model;
        int width, height;
    };
    const Screen phone{"iPhone", 750, 1334}, tall{"iPhone", 1125, 2436}, tablet{"iPad", 1536, 2048};
    struct Case {
        Screen screen;
        const char* language;
        calendar::Date today;
        size_t days, months;  // labels of each kind in the grid
        std::vector<Label> labels;
    };
    // clang-format off
    const std::vector<Case> cases{
        {phone, "en", {2027, 3, 2}, 30, 2,
         {{"2027-03-02", "tue", "mar"}, {"2027-03-01", "mon", ""}, {"2027-02-28", "sun", "feb"},
          {"2027-02-01", "mon", ""}}},
        // Across the turn of the year, and on a tablet's shorter body.
        {phone, "de", {2027, 1, 4}, 30, 2,
         {{"2027-01-04", "Mo", "Jan."}, {"2027-01-01", "Fr", ""}, {"2026-12-31", "Do", "Dez."},
          {"2026-12-06", "So", ""}}},
        {tablet, "en", {2027, 1, 4}, 30, 2, {{"2027-01-04", "mon", "jan"}, {"2026-12-31", "thu", "dec"}}},
        {tablet, "ru", {2027, 1, 4}, 30, 2, {{"2027-01-04", "пн", "янв."}, {"2026-12-31", "чт", "дек."}}},
        // The calendar's first days: a shorter list, one month.
        {phone, "en", {1970, 1, 5}, 5, 1, {{"1970-01-05", "mon", "jan"}, {"1970-01-01", "thu", ""}}},
        {tall, "ja", {1970, 1, 5}, 5, 1, {{"1970-01-05", "月", "1月"}, {"1970-01-01", "木", ""}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::string where =
            std::string(c.screen.model) + " " + c.language + " " + calendar::formatDate(c.today);
        HomeWorld w({.model = c.screen.model,
                     .pixelWidth = c.screen.width,
                     .pixelHeight = c.screen.height,
                     .language = c.language,
                     .year = c.today.year,
                     .month = c.today.month,
                     .day = c.today.day});
        // Solved days carry checks under their numbers, and the streak stands over the list.
        for (int k = 0; k < 5; ++k) {
            const auto day = calendar::addDays(c.today, -k);
            ASSERT_TRUE(dailydata::complete(day, day, true));
        }
        w.revealed();
        w.openSection("daily");
        const auto& section = w.menu()->getSection();
        ASSERT_TRUE(section) << where;
        const auto labels = dayLabels(*section);
        size_t days = 0, months = 0;
        for (const auto& [name, text] : labels) (name.starts_with("weekday-") ? days : months) += 1;
        EXPECT_EQ(days, c.days) << where;
        EXPECT_EQ(months, c.months) << where;
        for (const auto& l : c.labels) {
            const auto weekday = labels.find(std::string("weekday-") + l.date);
            ASSERT_NE(weekday, labels.end()) << where << " " << l.date;
            EXPECT_EQ(weekday->second->text(), l.weekday) << where << " " << l.date;
            // Over its day's control, in the colour the day's number has.
            const auto area = section->getControl(std::string("day-") + l.date);
            ASSERT_TRUE(area);
            EXPECT_LT(boxOf(*weekday->second).yMax, area->y) << where << " " << l.date;
            EXPECT_NEAR(weekday->second->x, area->x, area->width / 2) << where << " " << l.date;
            const auto number = dayNumber(*section, area->x, std::stoi(std::string(l.date).substr(8)));
            ASSERT_TRUE(number) << where << " " << l.date;
            EXPECT_EQ(weekday->second->fillColor().r, number->fillColor().r);
            EXPECT_EQ(weekday->second->fillColor().g, number->fillColor().g);
            EXPECT_EQ(weekday->second->fillColor().b, number->fillColor().b);
            const auto month = labels.find(std::string("month-") + l.date);
            EXPECT_EQ(month != labels.end(), *l.month != 0) << where << " " << l.date;
            if (month == labels.end()) continue;
            EXPECT_EQ(month->second->text(), l.month) << where << " " << l.date;
            EXPECT_LT(boxOf(*month->second).xMax, boxOf(*weekday->second).xMin) << where << " " << l.date;
        }
        // No two labels or checks touch, however long a language's words or short the screen.
        const auto boxes = marks(*section);
        EXPECT_EQ(boxes.size(), c.days + c.months + 5) << where;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(boxes[a].xMin < boxes[b].xMax && boxes[b].xMin < boxes[a].xMax &&
                             boxes[a].yMin < boxes[b].yMax && boxes[b].yMin < boxes[a].yMax)
                    << where << ": marks " << a << " and " << b << " overlap";
    }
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
