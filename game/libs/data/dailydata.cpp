/*
 * Keeps the player's completed daily dates and the current and best streak in one JSON file. The
 * queries and complete() start from load(), which reads the file anew, has checkDaily put the
 * record in order and hands one with problems to repair. What load() returns therefore has its
 * four keys in valid form, and the other functions index it without checking. complete() changes
 * that record and saves it through write(), which refuses to replace a file that exists but cannot
 * be read.
 */
#include "game/libs/data/dailydata.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "game/libs/language.hpp"

namespace dailydata {
namespace {

using nlohmann::json;

// Every date from 1970 to 9999 is under four million entries of 13 bytes; a real file is a
// few hundred dates, so a megabyte is far past any real one.
constexpr files::JsonLimits kLimits{.maxBytes = 1 << 20};
// The upper bound also keeps the cast to int in wholeOr within range.
constexpr double kMaxStreak = 1e7;

std::filesystem::path pathOf() {
    return files::pathFor(fileName(), files::Directory::Documents);
}

// A missing key is a plain 0, while a present but unfit value, such as -1, 2.5 or null, is 0 with
// a problem noted. A number written as 5.0 is accepted as 5.
int wholeOr(const json& record, const char* key, Parsed& out) {
    if (!record.contains(key)) return 0;
    const json& value = record[key];
    if (value.is_number() && value.get<double>() >= 0 && value.get<double>() <= kMaxStreak &&
        std::floor(value.get<double>()) == value.get<double>())
        return static_cast<int>(value.get<double>());
    out.problems.push_back(std::string("\"") + key + "\" is not a whole number from 0; it is 0");
    out.lossy = true;
    return 0;
}

std::optional<calendar::Date> dateOf(const json& value) {
    return value.is_string() ? calendar::parseDate(value.get<std::string>()) : std::nullopt;
}

json completedOf(const json& record, Parsed& out) {
    // The set both sorts the days and exposes repeats: days 12, 10, 12 come back as 10, 12, with
    // date 3 reported. Wrong order alone is put right without a report.
    std::set<int64_t> days;
    if (record.contains("completed")) {
        const json& list = record["completed"];
        if (!list.is_array()) {
            out.problems.push_back("\"completed\" is not a list; it is empty");
            out.lossy = true;
        }
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            auto date = dateOf(list[i]);
            if (!date || !days.insert(calendar::dayNumber(*date)).second) {
                out.problems.push_back("date " + std::to_string(i + 1) + " is not a new YYYY-MM-DD; dropped");
                out.lossy = true;
            }
        }
    }
    json sorted = json::array();
    for (int64_t day : days) sorted.push_back(calendar::formatDate(calendar::fromDayNumber(day)));
    return sorted;
}

// What a write may replace: nothing when the file exists but cannot be read.
bool writable() {
    // A missing or broken file may be written over; only the unreadable status blocks it.
    if (files::loadJson(pathOf(), kLimits).status != files::JsonStatus::Unreadable) return true;
    logging::print("daily: " + fileName() + " exists but cannot be read; nothing is saved to it");
    return false;
}

bool write(const json& record) {
    if (!writable()) return false;
    // The replace handler swaps invalid UTF-8 for a substitute character, where the default would
    // throw.
    return files::writeFileAtomically(pathOf(), record.dump(-1, ' ', false, json::error_handler_t::replace));
}

// A file with bad entries: the original is kept aside before the repaired one replaces it.
json repair(const files::StoredJson& stored, Parsed parsed) {
    std::string problems;
    for (const auto& p : parsed.problems) problems += (problems.empty() ? "" : "; ") + p;
    logging::print("daily: " + fileName() + ": " + problems);
    // A readable record is copied and then overwritten with its repaired form. An unreadable one
    // is moved away and nothing is written in its place here. If neither can be done, the function
    // returns before any write, so the original survives.
    const bool kept = parsed.readable ? files::keepCopyAside(pathOf(), stored.text).has_value()
                                      : files::moveAside(pathOf()).has_value();
    if (!kept) {
        logging::print("daily: " + fileName() + " could not be kept aside; it is left as it is");
        return parsed.record;
    }
    if (parsed.readable && !files::writeFileAtomically(pathOf(), parsed.record.dump()))
        logging::print("daily: could not write the repaired " + fileName());
    return parsed.record;
}

}  // namespace

Parsed checkDaily(const json& record) {
    Parsed out;
    if (!record.is_object()) {
        out.record = freshFile();
        out.problems.push_back("not a record");
        out.lossy = true;
        return out;
    }
    out.readable = true;
    // Starting from a copy carries keys unknown to this code through the next save.
    out.record = record;
    out.record["completed"] = completedOf(record, out);
    int streak = wholeOr(record, "streak", out), best = wholeOr(record, "best", out);
    std::optional<calendar::Date> last;
    if (record.contains("last") && !record["last"].is_null()) {
        last = dateOf(record["last"]);
        if (!last) {
            out.problems.push_back("\"last\" is not a YYYY-MM-DD; the streak is 0");
            out.lossy = true;
        }
    }
    if (!last && streak > 0) {
        // A malformed "last" was already reported above, so this notes just the absent or null
        // case.
        if (!record.contains("last") || record["last"].is_null()) {
            out.problems.push_back("a streak without its last day is 0");
            out.lossy = true;
        }
        streak = 0;
    }
    // This comes after the streak may have been reset: a streak of 5 with best 3 raises best to 5,
    // but without a last day the streak is 0 first and best stays 3. Nothing is lost by raising
    // it, so `lossy` is left alone.
    if (best < streak) {
        out.problems.push_back("the best streak was below the current one");
        best = streak;
    }
    out.record["streak"] = streak;
    out.record["best"] = best;
    out.record["last"] = last ? json(calendar::formatDate(*last)) : json();
    return out;
}

Parsed parseDaily(std::string_view text) {
    files::StoredJson stored;
    // The size is tested before parsing, so an oversized text is not parsed at all. This function
    // works on the text alone and leaves the stored file untouched.
    if (text.size() > kLimits.maxBytes) {
        stored.problem = "it is larger than " + std::to_string(kLimits.maxBytes) + " bytes";
    } else {
        stored = files::parseJson(text, kLimits);
        if (stored.status == files::JsonStatus::Ok) return checkDaily(stored.value);
    }
    Parsed out;
    out.record = freshFile();
    out.problems.push_back(stored.problem);
    out.lossy = true;
    return out;
}

std::string streakText(int days) {
    // The text is translated with its placeholder still in it, so the lookup key does not vary
    // with the number. A translation lacking {n} is returned without the count.
    std::string text = globals::translate(days == 1 ? "{n} day in a row" : "{n} days in a row");
    if (const auto at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(days));
    return text;
}

std::string fileName() {
    return "daily-user.json";
}

json freshFile() {
    // A list made up of pairs that begin with a string becomes a JSON object; json::array() makes
    // "completed" an empty list.
    return {{"completed", json::array()}, {"streak", 0}, {"best", 0}, {"last", nullptr}};
}

json load() {
    const files::StoredJson stored = files::loadJson(pathOf(), kLimits);
    switch (stored.status) {
        case files::JsonStatus::Missing:
        case files::JsonStatus::Unreadable:
            // Both cases give an empty record without writing. For an unreadable file the refusal
            // in write() then keeps that empty record from replacing it.
            return freshFile();
        case files::JsonStatus::Broken: {
            // `readable` stays false here, which makes repair move the file aside.
            Parsed broken;
            broken.record = freshFile();
            broken.problems.push_back(stored.problem);
            return repair(stored, std::move(broken));
        }
        case files::JsonStatus::Ok:
            break;
    }
    Parsed parsed = checkDaily(stored.value);
    // The test is on `problems`, not `lossy`, so a corrected best streak is also written back.
    return parsed.problems.empty() ? parsed.record : repair(stored, std::move(parsed));
}

std::vector<calendar::Date> completedDates() {
    std::vector<calendar::Date> dates;
    // The record needs a name of its own: looping over load()["completed"] directly could leave
    // the loop with a reference into a destroyed temporary.
    const json file = load();
    for (const auto& text : file["completed"])
        if (auto date = calendar::parseDate(text.get<std::string>())) dates.push_back(*date);
    return dates;
}

bool isCompleted(const calendar::Date& date) {
    // The file is read on each call; to test many dates, take completedDates() once.
    const auto dates = completedDates();
    return std::find(dates.begin(), dates.end(), date) != dates.end();
}

int currentStreak(const calendar::Date& today) {
    const json file = load();
    auto last = dateOf(file["last"]);
    if (!last) return 0;
    // A run that ended yesterday can still be extended today, so it counts. With last day 100 and
    // streak 4, days 100 and 101 give 4, and days 99 and 102 give 0. The stored streak is not
    // changed.
    const int64_t behind = calendar::dayNumber(today) - calendar::dayNumber(*last);
    // A last day still to come (a clock set ahead once) counts as a broken run, as complete() does.
    return behind == 0 || behind == 1 ? file["streak"].get<int>() : 0;
}

int bestStreak() {
    return load()["best"].get<int>();
}

// Returns false for a date to come, with nothing written, and also when saving fails.
bool complete(const calendar::Date& date, const calendar::Date& today, bool openedOnItsDay) {
    json file = load();
    const int64_t day = calendar::dayNumber(date), now = calendar::dayNumber(today);
    if (day > now) return false;  // a level of a date to come is never played
    const std::string text = calendar::formatDate(date);
    auto& completed = file["completed"];
    // A replay must not add its date twice, since checkDaily would report the repeat as a problem
    // on the next load.
    if (std::find(completed.begin(), completed.end(), text) == completed.end()) {
        completed.push_back(text);
        std::sort(completed.begin(), completed.end());  // YYYY-MM-DD sorts as the dates do
    }
    // A level opened on its day and finished after midnight still counts, but no later than the
    // following day.
    const bool inTime = day == now || (openedOnItsDay && day + 1 == now);
    auto last = dateOf(file["last"]);
    // A last day after today was counted under a clock set ahead: that run is broken, and must not
    // hold every day before it back from the streak.
    if (last && calendar::dayNumber(*last) > now) last.reset();
    // Only a date after the streak's last day moves it: a replay or an older day leaves it be.
    if (inTime && (!last || calendar::dayNumber(*last) < day)) {
        // With last day 100 and streak 4, completing day 101 in time gives 5, and completing day
        // 103 starts again at 1.
        const bool follows = last && calendar::dayNumber(*last) + 1 == day;
        const int streak = follows ? file["streak"].get<int>() + 1 : 1;
        file["streak"] = streak;
        file["best"] = std::max(streak, file["best"].get<int>());
        // This is the level's date, not today's, so after a finish past midnight today's level can
        // still extend the run.
        file["last"] = text;
    }
    return write(file);
}

}  // namespace dailydata
