#include "game/libs/data/userdata.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals_rules.hpp"

namespace userdata {
namespace {

using nlohmann::json;

// A chapter holds at most 50 levels, a few dozen bytes each; a megabyte is far past any real file.
constexpr files::JsonLimits kLimits{.maxBytes = 1 << 20};
// The bound on level numbers of a chapter the chapter table does not know.
constexpr int kMaxLevels = 1000;
// Small enough that a checked hint count fits an int when it is cast.
constexpr double kMaxHints = 1e6;

// Chapter names become file names: only plain lower-case names are let through.
bool isPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        // Slashes and dots fail here, so a name cannot lead out of the documents directory.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    }
    return true;
}

// True means refused, so callers leave at once. The reading path uses isPlainName() directly and
// logs nothing.
bool refuseName(const std::string& name) {
    if (isPlainName(name)) return false;
    logging::print("userdata: refused chapter name \"" + name + "\"");
    return true;
}

// A number in [low, high]: checked before it becomes an int.
bool inRange(const json& value, double low, double high) {
    if (!value.is_number()) return false;
    double v = value.get<double>();
    return v >= low && v <= high;
}

// 3 and 3.0 pass, 3.5 does not. The range test comes first because it also proves the value is a
// number.
bool isWholeIn(const json& value, double low, double high) {
    return inRange(value, low, high) && std::floor(value.get<double>()) == value.get<double>();
}

// A whole number field of an entry; 0 when the entry has none (or, in a file that was not
// validated, none in range).
int entryNumber(const json& entry, const char* name) {
    // The upper limit keeps the cast inside an int. Fractions are cut: a progress of 99.7 reads as
    // 99, so it does not count as completed.
    if (!entry.is_object() || !entry.contains(name) || !inRange(entry[name], 0, 1e9)) return 0;
    return static_cast<int>(std::floor(entry[name].get<double>()));
}

bool hasID(const json& entry, int levelid) {
    return entry.is_object() && entry.contains("id") && entry["id"].is_number() &&
           entry["id"].get<double>() == levelid;
}

// The entry of a level in a file, or null when it holds none.
json* findEntry(json& file, int levelid) {
    // The pointer leads into the file's own array: adding a level to that array can invalidate it.
    if (!file.contains("levels") || !file["levels"].is_array()) return nullptr;
    for (auto& entry : file["levels"]) {
        if (hasID(entry, levelid)) return &entry;
    }
    return nullptr;
}

const json* findEntry(const json& file, int levelid) {
    // Each test guards the next: indexing a const json with a key it lacks is undefined behaviour.
    if (!file.is_object() || !file.contains("levels") || !file["levels"].is_array()) return nullptr;
    for (const auto& entry : file["levels"]) {
        if (hasID(entry, levelid)) return &entry;
    }
    return nullptr;
}

// Hints are left out, since an absent count reads as 0.
json levelTemplate(int levelid, int progress) {
    return {{"id", levelid}, {"progress", progress}};
}

// Equals the highest open level only because the entries are contiguous from 1.
int countLevels(const json& file) {
    return file.contains("levels") ? static_cast<int>(file["levels"].size()) : 0;
}

// ---- validation ----

// Why an entry cannot be kept; empty when it can.
std::string entryProblem(const json& entry, int bound) {
    if (!entry.is_object()) return "is not a record";
    // Later code casts the id to int without further tests and relies on this check.
    if (!entry.contains("id") || !isWholeIn(entry["id"], 1, bound))
        return "has no level number from 1 to " + std::to_string(bound);
    // An entry without progress or hints counts them as 0; only a wrong value is malformed.
    if (entry.contains("progress") && !inRange(entry["progress"], 0, 100))
        return "has a progress that is not a number from 0 to 100";
    if (entry.contains("hints") && !inRange(entry["hints"], 0, kMaxHints))
        return "has a hint count that is not a number from 0 to " +
               std::to_string(static_cast<int>(kMaxHints));
    return "";
}

// The good entries by level number; the rest are noted and dropped.
std::map<int, json> goodEntries(const json& levels, int bound, Parsed& out) {
    // The map sorts entries by level number whatever their order in the file. Of two entries with
    // the same number the first good one wins.
    std::map<int, json> kept;
    for (size_t i = 0; i < levels.size(); ++i) {
        const json& entry = levels[i];
        std::string problem = entryProblem(entry, bound);
        // The id may be read only when no problem was found: a malformed entry may have no id, or
        // one that is not a number.
        if (problem.empty() && kept.count(static_cast<int>(entry["id"].get<double>())))
            problem = "repeats a level number";
        if (!problem.empty()) {
            out.problems.push_back("entry " + std::to_string(i + 1) + " " + problem + "; dropped");
            // Marks that data from the file is lost, which makes repair() keep a copy of the
            // original.
            out.lossy = true;
            continue;
        }
        kept.emplace(static_cast<int>(entry["id"].get<double>()), entry);
    }
    return kept;
}

// Levels 1 to the highest kept, in order: a level whose entry was dropped stays unlocked at 0.
json contiguous(std::map<int, json>& kept, Parsed& out) {
    json levels = json::array();
    // With entries 1 and 3 kept, highest is 3 and the loop yields 1, 2 and 3, with level 2 added
    // at progress 0.
    const int highest = kept.empty() ? 0 : kept.rbegin()->first;
    for (int levelid = 1; levelid <= highest; ++levelid) {
        auto found = kept.find(levelid);
        if (found != kept.end()) {
            // Moves the entry out of the map, so the map's values must not be used afterwards.
            levels.push_back(std::move(found->second));
        } else {
            levels.push_back(levelTemplate(levelid, 0));
            out.problems.push_back("level " + std::to_string(levelid) + " had no good entry; open at 0");
        }
    }
    // Reached when the list was empty or each of its entries was dropped. A record must have at
    // least one open level.
    if (levels.empty()) {
        levels.push_back(levelTemplate(1, 0));
        out.problems.push_back("no level was open; level 1 is");
    }
    return levels;
}

}  // namespace

// Turns a decoded record into one that keeps the entry rules. Any problem noted makes load() go
// through repair(), while lossy says that content was dropped, not merely reordered or filled in.
// A levelCount of 0 means the chapter's length is unknown.
Parsed checkProgress(const json& record, int levelCount) {
    Parsed out;
    if (!record.is_object() || !record.contains("levels") || !record["levels"].is_array()) {
        out.record = freshFile();
        out.problems.push_back("no list \"levels\"");
        out.lossy = true;
        return out;
    }
    out.readable = true;
    // In a chapter of 20 levels an entry for level 21 is dropped; with an unknown length, numbers
    // up to 1000 are let through.
    const int bound = levelCount > 0 ? levelCount : kMaxLevels;
    auto kept = goodEntries(record["levels"], bound, out);
    json levels = contiguous(kept, out);
    // A completed latest level that is not the chapter's last must leave the next one open.
    const int latest = static_cast<int>(levels.size());
    // With 20 levels and 5 entries, the fifth at 100, level 6 is added at 0. With all 20 present
    // nothing is added, and an unknown length adds nothing either.
    if (levelCount > 0 && latest < levelCount && entryNumber(levels.back(), "progress") == 100) {
        levels.push_back(levelTemplate(latest + 1, 0));
        out.problems.push_back("level " + std::to_string(latest) + " was completed but level " +
                               std::to_string(latest + 1) + " was locked; it is open now");
    }
    // Without a noted problem nothing was dropped or added, so a difference can only be the order.
    // Noting it gets the sorted list written back.
    if (out.problems.empty() && levels != record["levels"])
        out.problems.push_back("entries were out of order");
    // Starting from the whole record keeps its other top-level fields; only the level list is
    // replaced.
    out.record = record;
    out.record["levels"] = std::move(levels);
    return out;
}

// The size is tested before decoding, so oversized text is never parsed. Text that cannot be
// decoded gives a fresh record with the reason in problems.
Parsed parseProgress(std::string_view text, int levelCount) {
    files::StoredJson stored;
    if (text.size() > kLimits.maxBytes) {
        stored.problem = "it is larger than " + std::to_string(kLimits.maxBytes) + " bytes";
    } else {
        stored = files::parseJson(text, kLimits);
        if (stored.status == files::JsonStatus::Ok) return checkProgress(stored.value, levelCount);
    }
    Parsed out;
    out.record = freshFile();
    out.problems.push_back(stored.problem);
    out.lossy = true;
    return out;
}

namespace {

// ---- the files, held in memory ----

// What identifies one version of a file on disk; a change by anyone else changes it.
struct Stamp {
    // Two stamps of an absent file are equal, so a chapter without a file keeps its record in
    // memory until a file appears.
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // Both times count, in nanoseconds: changed still moves when a tool sets modified back to its
    // old value.
    int64_t modified = 0, changed = 0;
    bool operator==(const Stamp&) const = default;
};

// A failed stat, whatever its cause, gives the stamp of an absent file.
Stamp stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    // Widening before the multiplication keeps the product from overflowing where time_t is
    // narrower.
    auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

// Missing means the record in memory is not on disk yet; the first successful save makes it
// Loaded. Locked bars writes to the file.
enum class State { Missing, Loaded, Locked };

// One chapter's progress as last read or written. A Locked file exists but could not be read or
// kept aside: it is never written over, and the run plays on the record in memory.
struct Held {
    Stamp stamp;
    json record;
    State state = State::Missing;
};

// Keyed by full path. References to a map's elements survive later insertions, so current() can
// hand them out; unload() ends them.
std::map<std::string, Held>& held() {
    static std::map<std::string, Held> files;
    return files;
}

// Read again from the files on next use.
[[maybe_unused]] const bool registered = resets::add("userdata", [] { unload(); });

std::filesystem::path pathOf(const std::string& name) {
    return files::pathFor(fileName(name), files::Directory::Documents);
}

// The name is mapped to an id and back, and a mismatch gives 0, so an unknown chapter is not held
// to another chapter's length.
int levelCountOf(const std::string& name) {
    const int pathid = globals::getPathIDByName(name);
    return globals::pathName(pathid) == name ? globals::levelCount(pathid) : 0;
}

std::string encode(const json& record) {
    return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The stamp belongs to the file left in place. If that file changes, current() loads it again,
// which can lift the lock but replaces the record in memory.
Held locked(const std::filesystem::path& path, json record, const std::string& why) {
    logging::print("userdata: " + path.filename().string() + " " + why +
                   "; this chapter plays on in memory and nothing is saved to it");
    return {stampOf(path), std::move(record), State::Locked};
}

// A file with bad entries: the original is kept aside before the repaired one replaces it.
Held repair(const std::filesystem::path& path, const files::StoredJson& stored, Parsed parsed) {
    const std::string file = path.filename().string();
    std::string problems;
    for (const auto& p : parsed.problems) problems += (problems.empty() ? "" : "; ") + p;
    logging::print("userdata: " + file + ": " + problems);
    // With no usable level list the whole file is moved away. The result is Missing, since nothing
    // has been written in its place, and initPath() will then create the file.
    if (!parsed.readable) {
        auto aside = files::moveAside(path);
        if (!aside) return locked(path, std::move(parsed.record), "could not be moved aside");
        logging::print("userdata: " + file + " moved aside as " + aside->filename().string() +
                       "; the chapter starts afresh");
        return {stampOf(path), std::move(parsed.record), State::Missing};
    }
    // The original text must be on disk as a copy before the repaired record replaces the file. If
    // that copy fails the file is locked instead, so its dropped entries are not lost for good.
    if (parsed.lossy) {
        auto aside = files::keepCopyAside(path, stored.text);
        if (!aside) return locked(path, std::move(parsed.record), "could not be copied aside");
        logging::print("userdata: " + file + " kept as " + aside->filename().string() +
                       "; its good entries stay");
    }
    // A failed write is only logged: the repaired record stays in use and the next change tries to
    // save it again.
    if (!files::writeFileAtomically(path, encode(parsed.record)))
        logging::print("userdata: could not write the repaired " + file);
    return {stampOf(path), std::move(parsed.record), State::Loaded};
}

Held load(const std::string& name) {
    const auto path = pathOf(name);
    files::StoredJson stored = files::loadJson(path, kLimits);
    switch (stored.status) {
        case files::JsonStatus::Missing:
            // Reading does not create the file; that is left to initPath() or the first change.
            return {stampOf(path), freshFile(), State::Missing};
        case files::JsonStatus::Unreadable:
            return locked(path, freshFile(), "exists but " + stored.problem);
        case files::JsonStatus::Broken: {
            Parsed broken;
            broken.record = freshFile();
            broken.problems.push_back(stored.problem);
            return repair(path, stored, std::move(broken));
        }
        case files::JsonStatus::Ok:
            break;
    }
    Parsed parsed = checkProgress(stored.value, levelCountOf(name));
    // A file without problems is not rewritten.
    if (parsed.problems.empty()) return {stampOf(path), std::move(parsed.record), State::Loaded};
    return repair(path, stored, std::move(parsed));
}

// The chapter's progress: read and checked when the file is new to this run or was changed by
// anyone else since; otherwise the record held from the last read or write.
Held& current(const std::string& name) {
    // The file's status is read on each call, so loops should fetch the record once and pass it
    // on. The reference stays valid across reloads, but its content is replaced, which is why the
    // changing functions work on a copy.
    const auto path = pathOf(name);
    auto& files = held();
    auto found = files.find(path.string());
    if (found != files.end() && found->second.stamp == stampOf(path)) return found->second;
    Held loaded = load(name);
    return files[path.string()] = std::move(loaded);
}

// A name that is not plain reads as a chapter with just level 1 open. A change made on that basis
// is refused later by writeFile().
const json& fileOf(const std::string& name) {
    static const json fresh = freshFile();
    return isPlainName(name) ? current(name).record : fresh;
}

// The lowest of the chapter's count levels not yet completed; count + 1 when all are.
int firstUncompleted(const std::string& name, int count) {
    // Passing the record along spares a file check per level. With levels 1 to 4 at 100 the result
    // is 5; a level without an entry reads as 0 and stops the loop too.
    const json& file = fileOf(name);
    int levelid = 1;
    while (levelid <= count && isLevelCompleted(name, levelid, &file)) ++levelid;
    return levelid;
}

}  // namespace

std::string fileName(const std::string& name) {
    return "path-" + name + "-user.json";
}

// Satisfies the same rules as checkProgress(), so once written it loads without a repair.
json freshFile() {
    return {{"levels", json::array({levelTemplate(1, 0)})}};
}

// Gives the record only when it stands for a file: a missing or locked chapter yields nullopt
// although its record in memory still serves the other readers.
std::optional<json> loadPathFile(const std::string& name) {
    if (refuseName(name)) return std::nullopt;
    const Held& file = current(name);
    if (file.state != State::Loaded) return std::nullopt;
    return file.record;
}

bool writeFile(const std::string& name, const json& record) {
    if (refuseName(name)) return false;
    // Fetching the held record first also loads a file not yet seen or changed since, so a broken
    // one is set aside or locked before anything is written over it.
    Held& file = current(name);
    // The change stays in memory whatever happens on disk.
    file.record = record;
    if (file.state == State::Locked) return false;
    const auto path = pathOf(name);
    bool written = loadsavetable::saveTable(record, fileName(name));
    // Taken after the save so that the next read recognises this write as its own and does not
    // load the file again.
    file.stamp = stampOf(path);
    // After a failed first save the state stays Missing, so initPath() will try again.
    if (written) file.state = State::Loaded;
    return written;
}

// For a locked chapter this still resets the record in memory, but returns false.
bool resetFile(const std::string& name) {
    return writeFile(name, freshFile());
}

// Can be called repeatedly: only a missing file is written, and existing progress is left as it
// is.
bool initPath(const std::string& name) {
    if (refuseName(name)) return false;
    switch (current(name).state) {
        case State::Loaded:
            return true;
        case State::Missing:
            return resetFile(name);
        case State::Locked:
            return false;
    }
    return false;
}

// Drops the locks and any changes that never reached the disk; the next use of a chapter reads its
// file again.
void unload() {
    held().clear();
}

json getAllLevels(const std::string& name) {
    return fileOf(name).value("levels", json::array());
}

int getCurrentLevelID(const std::string& name) {
    return countLevels(fileOf(name));
}

bool isLatestLevel(const std::string& name, int levelid) {
    return getCurrentLevelID(name) == levelid;
}

bool incrementLevel(const std::string& name) {
    json file = fileOf(name);
    // Numbering by count + 1 keeps the list contiguous: after 5 entries comes level 6.
    file["levels"].push_back(levelTemplate(countLevels(file) + 1, 0));
    return writeFile(name, file);
}

bool unlockPath(const std::string& name) {
    json file = fileOf(name);
    // The count comes from the chapter file. When that cannot be read it is 0, and the loop adds
    // nothing.
    int count = gamedata::getLevelCount(globals::getPathIDByName(name));
    int progress = globals::switches().ENABLE_ALL_LEVELS ? 100 : 0;
    // Starts after the last entry, so levels already open keep their progress.
    for (int levelid = countLevels(file) + 1; levelid <= count; ++levelid) {
        file["levels"].push_back(levelTemplate(levelid, progress));
    }
    return writeFile(name, file);
}

// A caller that reads several levels can pass the record it already has. A locked level and an
// open one not yet played both give 0.
int getLevelProgress(const std::string& name, int levelid, const json* file) {
    const json* entry = findEntry(file ? *file : fileOf(name), levelid);
    return entry ? entryNumber(*entry, "progress") : 0;
}

bool setLevelProgress(const std::string& name, int levelid, int progress) {
    json file = fileOf(name);
    json* entry = findEntry(file, levelid);
    // Progress only rises: with 60 stored, 40 or 60 returns false and 80 is saved. False can
    // therefore mean "no improvement" as well as a failed write.
    if (!entry || progress <= entryNumber(*entry, "progress")) return false;
    (*entry)["progress"] = progress;
    return writeFile(name, file);
}

bool completeLevel(const std::string& name, int levelid, bool isLastLevel) {
    json file = fileOf(name);
    json* entry = findEntry(file, levelid);
    if (!entry) return false;
    bool changed = false, solvedNow = false;
    if (entryNumber(*entry, "progress") < 100) {
        (*entry)["progress"] = 100;
        changed = solvedNow = true;
    }
    if (countLevels(file) == levelid && !isLastLevel) {
        file["levels"].push_back(levelTemplate(levelid + 1, 0));
        changed = true;
    }
    // Progress and the unlock go to disk together: a crash never keeps one without the other.
    if (changed && !writeFile(name, file)) return false;
    // From the first solved level on, the player has something to lose.
    if (solvedNow) files::markWorthKeeping();
    return true;
}

// Since fractions are cut, only a full 100 counts.
bool isLevelCompleted(const std::string& name, int levelid, const json* file) {
    return getLevelProgress(name, levelid, file) == 100;
}

bool isPathCompleted(const std::string& name) {
    const int count = globals::levelCount(globals::getPathIDByName(name));
    // The search returns count + 1 when no level is left: 21 in a chapter of 20.
    return firstUncompleted(name, count) > count;
}

int getTargetLevel(const std::string& name) {
    const int count = globals::levelCount(globals::getPathIDByName(name));
    // In a chapter of 20 levels with all completed, 21 is brought back to 20, the last level.
    return std::min(firstUncompleted(name, count), count);
}

int getLevelHintCount(const std::string& name, int levelid, const json* file) {
    const json* entry = findEntry(file ? *file : fileOf(name), levelid);
    return entry ? entryNumber(*entry, "hints") : 0;
}

bool incrementLevelHintCount(const std::string& name, int levelid) {
    json file = fileOf(name);
    json* entry = findEntry(file, levelid);
    // A level that is not open has no entry to count on, so nothing is saved.
    if (!entry) return false;
    (*entry)["hints"] = entryNumber(*entry, "hints") + 1;
    return writeFile(name, file);
}

namespace {

// A reset changes every player file. Its marker is written first and removed last, so that a
// reset cut short (a kill, a power loss) is carried through at the next launch: the chapters and
// the settings never disagree, whatever moment it stopped at.
constexpr files::JsonLimits kMarkerLimits{.maxBytes = 4096, .maxDepth = 2};

std::filesystem::path markerPath() {
    return files::pathFor(kResetMarker, files::Directory::Documents);
}

// The reset's time as the marker holds it; empty when the marker holds none.
std::string markedStamp(const files::StoredJson& stored) {
    if (stored.status != files::JsonStatus::Ok || !stored.value.is_object()) return "";
    auto stamp = stored.value.find("installStamp");
    if (stamp == stored.value.end() || !stamp->is_string()) return "";
    std::string text = stamp->get<std::string>();
    return text.size() <= 100 ? text : "";
}

void removeMarker() {
    const auto path = markerPath();
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec) {
        logging::print("userdata: could not remove " + std::string(kResetMarker) + ": " + ec.message());
        return;
    }
    // The removal reaches the disk before anything else is written: a marker that came back
    // after a power loss would undo what is played after the reset.
    int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

// Every change of the reset; each is safe to repeat, so a reset cut short is done again whole.
void carryOutReset(const std::string& stamp) {
    using namespace settings::keys;
    // Written together: a kill never leaves some of these flags reset and others not.
    settings::setAll({
        {gameReset, true},
        {installStamp, stamp},
        {onboarded, false},
        {onboardedNav, false},
        {hintInstructionsShown, false},
        {introShown, false},
        {rated, false},
        {ratePrompts, 0},
        {lastPathUsed, 1},
        {language, false},
        {holidayInitiated, false},
        {completed("holiday"), false},
        {completed("enlighten"), false},
        {completed("embrace"), false},
        {completed("enrapture"), false},
        {completed("endurance"), false},
        {masterCompleted(3), false},
        {masterCompleted(4), false},
        {masterCompleted(5), false},
        {masterCompleted(6), false},
        {masterCompleted(7), false},
    });
    globals::updateLanguage();
    globals::ONBOARDED = false;
    if (globals::RATING) globals::RATING->reset();
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        std::string name = gamedata::getPathName(pathid);
        resetFile(name.empty() ? globals::pathName(pathid) : name);
    }
    removeMarker();
}

}  // namespace

void resetPlayerFiles() {
    const std::string stamp = globals::localTimeStamp();
    if (!files::writeFileAtomically(markerPath(), json{{"installStamp", stamp}}.dump()))
        logging::print("userdata: could not write " + std::string(kResetMarker) +
                       "; the reset goes on, but a kill now could leave it half done");
    carryOutReset(stamp);
}

bool finishInterruptedReset() {
    const auto path = markerPath();
    std::error_code ec;
    const auto kind = std::filesystem::symlink_status(path, ec).type();
    if (kind == std::filesystem::file_type::not_found) return false;
    // Only a file can be ours; anything else could not be removed, and would reset every launch.
    if (kind != std::filesystem::file_type::regular) {
        logging::print("userdata: " + std::string(kResetMarker) + " is not a file; left alone");
        return false;
    }
    files::StoredJson stored = files::loadJson(path, kMarkerLimits);
    if (stored.status == files::JsonStatus::Missing) return false;
    std::string stamp = markedStamp(stored);
    logging::print("userdata: a game reset was cut short; finishing it");
    carryOutReset(stamp.empty() ? globals::localTimeStamp() : stamp);
    return true;
}

}  // namespace userdata
