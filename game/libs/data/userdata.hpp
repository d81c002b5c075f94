#pragma once
// The player's progress: one JSON file per chapter in the documents directory,
// "path-" + chapter name + "-user.json", holding one entry per unlocked level:
//   {"levels": [{"id": 1, "progress": 100, "hints": 2}, {"id": 2, "progress": 40}]}
// A file is read and checked when it is new to the run or changed on disk by anyone else, and
// otherwise answered from memory; every change is written at once, atomically. A file with bad
// entries keeps its good ones (the original is kept as NAME.broken-DATE first); a file that
// exists but cannot be read is never written over.
//   userdata::setLevelProgress("embrace", 4, 100);
//   if (userdata::isLatestLevel("embrace", 4)) userdata::incrementLevel("embrace");
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace userdata {

// A progress file as read: always a sound record, with what had to be repaired.
struct Parsed {
    nlohmann::json record;              // "levels": entries 1 to n in order, every number in range
    std::vector<std::string> problems;  // what was wrong, one phrase each; empty when nothing was
    bool readable = false;              // false: not a progress file at all, the record is fresh
    bool lossy = false;                 // something of the text was dropped, so it is worth keeping
};
// Checks a decoded file against a chapter of levelCount levels (0: not known). Entries that are
// not records, lack a level number in range, repeat one, or hold a progress outside 0 to 100 or a
// hint count outside 0 to a million are dropped; the levels up to the highest good one stay open,
// and a completed latest level opens the next.
Parsed checkProgress(const nlohmann::json& record, int levelCount);
// The same from a file's text, bounded in size and nesting first. Touches no file.
Parsed parseProgress(std::string_view text, int levelCount);

// The file name of a chapter's progress file.
std::string fileName(const std::string& name);
// A fresh file: level 1 unlocked with progress 0.
nlohmann::json freshFile();

// The checked file, or nullopt when it is missing, cannot be read, is no progress file at all,
// or the name is not a plain chapter name.
std::optional<nlohmann::json> loadPathFile(const std::string& name);
// Replaces the file with the record. False when it cannot be written.
bool writeFile(const std::string& name, const nlohmann::json& record);
// Writes a fresh file.
bool resetFile(const std::string& name);
// Writes a fresh file only when there is none (a file that cannot be read is left alone). True
// when a readable file is there afterwards.
bool initPath(const std::string& name);
// Forgets the progress held in memory (the documents folder changed, or a new run starts).
void unload();

// The level entries. A file that is missing or malformed reads as a fresh one, so level 1 stays open.
nlohmann::json getAllLevels(const std::string& name);
// The highest unlocked level: the number of entries.
int getCurrentLevelID(const std::string& name);
// Whether the level is the highest unlocked one.
bool isLatestLevel(const std::string& name, int levelid);
// Unlocks the next level (progress 0).
bool incrementLevel(const std::string& name);
// Unlocks every level up to the chapter's level count (progress 100 with ENABLE_ALL_LEVELS).
bool unlockPath(const std::string& name);

// The level's best progress; 0 when the file has no entry for it. `file` is a file already loaded.
int getLevelProgress(const std::string& name, int levelid, const nlohmann::json* file = nullptr);
// Stores the progress when it beats the stored one; nothing for a level without an entry.
bool setLevelProgress(const std::string& name, int levelid, int progress);
// Records a solved level: progress 100 and, when it is the latest open one and not the chapter's
// last, the next level opened, in one write. Nothing for a level without an entry.
bool completeLevel(const std::string& name, int levelid, bool isLastLevel);
// Whether the level's progress is 100.
bool isLevelCompleted(const std::string& name, int levelid, const nlohmann::json* file = nullptr);
// Whether every level of the chapter (by its level count) is completed.
bool isPathCompleted(const std::string& name);
// The lowest level not yet completed; the last level when every one is.
int getTargetLevel(const std::string& name);

// Hints used in the level so far; 0 when absent.
int getLevelHintCount(const std::string& name, int levelid, const nlohmann::json* file = nullptr);
// Counts one more hint; nothing for a level without an entry.
bool incrementLevelHintCount(const std::string& name, int levelid);

// Resets every flag, every chapter's progress and the rating prompt's answers. All or nothing
// across launches: the marker file is written before the first change and removed after the last.
// The game reset the player asks for (reset_game.hpp) does this, then quiets the music and goes to
// the splash scene.
void resetPlayerFiles();
// The file that says a reset has begun and is not yet done.
inline constexpr const char* kResetMarker = "reset-pending.json";
// At launch, before anything reads the player's files: carries through a reset that was cut
// short (the marker is there), with the time it was asked. True when there was one.
bool finishInterruptedReset();

}  // namespace userdata
