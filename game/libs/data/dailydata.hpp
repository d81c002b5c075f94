#pragma once
// The player's daily levels: one JSON file in the documents directory, "daily-user.json":
//   {"completed": ["2026-12-21", "2026-12-23"], "streak": 1, "best": 2, "last": "2026-12-23"}
// `completed` lists every date whose level was solved (oldest first); `last` is the latest date
// that counted for the streak, `streak` the run of days ending there and `best` the longest run.
// A date counts for the streak when its level is solved on that date, or after midnight in a
// sitting begun on it; the streak goes on while the next day's level is solved in time and is
// broken by a day missed; a last date after today (the clock was once set ahead) counts as a broken
// run, so the next day solved in time starts a new one. The file is read afresh for every question and
// replaced atomically on every change; a file with bad entries keeps its good ones (the original kept aside
// first), and a file that exists but cannot be read is never written over. Chapter progress is not touched.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/libs/calendar.hpp"

namespace dailydata {

// A daily file as read: always a sound record, with what had to be repaired.
struct Parsed {
    nlohmann::json record;              // every field present and in range
    std::vector<std::string> problems;  // what was wrong, one phrase each; empty when nothing was
    bool readable = false;              // false: not a daily file at all, the record is fresh
    bool lossy = false;                 // something of the text was dropped, so it is worth keeping
};
// Checks a decoded file: dates that are not real YYYY-MM-DD dates or repeat are dropped, the list
// is put in order, a streak without its last date is 0, and the best is never below the streak.
Parsed checkDaily(const nlohmann::json& record);
// The same from a file's text, bounded in size and nesting first. Touches no file.
Parsed parseDaily(std::string_view text);

// "daily-user.json".
std::string fileName();
// Nothing solved yet.
nlohmann::json freshFile();

// The checked file as it stands (fresh when missing or unreadable).
nlohmann::json load();
// Whether the date's level has been solved.
bool isCompleted(const calendar::Date& date);
// Every date solved, oldest first.
std::vector<calendar::Date> completedDates();
// Days in a row up to today: the stored run while its last day is today or yesterday, else 0.
int currentStreak(const calendar::Date& today);
// The longest run so far.
int bestStreak();

// "3 days in a row" in the player's language.
std::string streakText(int days);

// Records the date's level solved on `today`; `openedOnItsDay` when the sitting began on the
// level's own date. False when the file cannot be written (the completion is then not kept).
bool complete(const calendar::Date& date, const calendar::Date& today, bool openedOnItsDay);

}  // namespace dailydata
