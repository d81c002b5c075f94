#pragma once
// Calendar dates as the daily level counts them: parsed strictly from "YYYY-MM-DD", counted as
// days from 1970-01-01 in whole numbers (no time zone, no floating point), with their weekday.
// "Today" is the device's local date (or the one --date fixes).
#include <cstdint>
#include <optional>
#include <string>

namespace calendar {

struct Date {
    int year = 1970, month = 1, day = 1;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;  // year, then month, then day
};

// The only dates the game knows, for the command line, the daily section and the level alike:
// the daily levels are counted and seeded from day 0 (1970-01-01), and a date has four digits.
inline constexpr Date FIRST_DATE{1970, 1, 1}, LAST_DATE{9999, 12, 31};
// Whether the date lies from FIRST_DATE to LAST_DATE.
bool inRange(const Date& date);
// "1970-01-01 to 9999-12-31", for messages.
std::string rangeText();

// A date written exactly as YYYY-MM-DD that exists in the calendar and lies in the range, or absent.
std::optional<Date> parseDate(const std::string& text);
// The date as YYYY-MM-DD.
std::string formatDate(const Date& date);
// Days since 1970-01-01.
int64_t dayNumber(const Date& date);
// The date of that day number.
Date fromDayNumber(int64_t days);
// The date that many days later (earlier when negative).
Date addDays(const Date& date, int64_t days);
// 1 for Monday to 7 for Sunday.
int weekday(const Date& date);
// Whether the year has a 29 February.
bool isLeapYear(int year);
// The device's local date now.
Date today();

}  // namespace calendar
