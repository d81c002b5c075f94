/*
 * Converts between dates and day numbers, and checks and prints their text form. addDays and
 * weekday both work through dayNumber, so month lengths and leap years are settled there and in
 * fromDayNumber. parseDate enforces the date range; the arithmetic does not, and also takes
 * negative day numbers.
 */
#include "game/libs/calendar.hpp"

#include <cstdio>

#include "engine/system/System.hpp"

namespace calendar {
namespace {

int daysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : DAYS[month - 1];
}

// Reads without a bounds check, so the caller must have checked the length.
bool digits(const std::string& text, size_t from, size_t count, int& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::optional<Date> parseDate(const std::string& text) {
    Date date;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!digits(text, 0, 4, date.year) || !digits(text, 5, 2, date.month) || !digits(text, 8, 2, date.day))
        return std::nullopt;
    // The month is tested first because daysInMonth uses it as an index.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > daysInMonth(date.year, date.month) ||
        !inRange(date))
        return std::nullopt;
    return date;
}

bool inRange(const Date& date) {
    return date >= FIRST_DATE && date <= LAST_DATE;
}

std::string rangeText() {
    return formatDate(FIRST_DATE) + " to " + formatDate(LAST_DATE);
}

std::string formatDate(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// Howard Hinnant's days-from-civil, in whole numbers.
int64_t dayNumber(const Date& date) {
    // Years are counted from March, which puts the leap day last. For 1970-01-01 y is 1969, era 4,
    // yoe 369, doy 306 and doe 135080, giving 584388 + 135080 - 719468 = 0.
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t m = date.month, d = date.day;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date fromDayNumber(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // The corrections take out leap days before the division by 365: the last day of an era,
    // 146096, gives 145999 / 365 = 399, where a plain division would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

Date addDays(const Date& date, int64_t days) {
    return fromDayNumber(dayNumber(date) + days);
}

int weekday(const Date& date) {
    // 1970-01-01 was a Thursday.
    const int64_t days = dayNumber(date);
    // Adding 7 before the last % 7 keeps negative days in range: day 0 gives 4, Thursday, and day
    // -4 gives 7, Sunday.
    return static_cast<int>(((days + 3) % 7 + 7) % 7) + 1;
}

Date today() {
    const std::tm local = sys::localTime();
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace calendar
