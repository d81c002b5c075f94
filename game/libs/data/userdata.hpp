#pragma once
// The player's progress: one JSON file per chapter in the documents directory,
// "path-" + chapter name + "-user.json", holding one entry per unlocked level:
//   {"levels": [{"id": 1, "progress": 100, "hints": 2}, {"id": 2, "progress": 40}]}
// Every call reads the file anew (or uses a file already loaded, where it takes one) and every
// change is written at once, atomically.
//   userdata::setLevelProgress("embrace", 4, 100);
//   if (userdata::isLatestLevel("embrace", 4)) userdata::incrementLevel("embrace");
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace userdata {

// The file name of a chapter's progress file.
std::string fileName(const std::string& name);
// A fresh file: level 1 unlocked with progress 0.
nlohmann::json freshFile();

// The decoded file, or nullopt when it is missing, malformed, or the name is not a plain chapter name.
std::optional<nlohmann::json> loadPathFile(const std::string& name);
// Replaces the file with the record. False when it cannot be written.
bool writeFile(const std::string& name, const nlohmann::json& record);
// Writes a fresh file.
bool resetFile(const std::string& name);
// Writes a fresh file only when none can be loaded. True when a file is there afterwards.
bool initPath(const std::string& name);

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

// Asks "Reset Game" with "No" / "Yes"; "Yes" resets every flag, every chapter's progress and
// the rating prompt, quiets the music and goes to the splash scene.
void reset();
// What "Yes" does, without asking.
void resetGame();

}  // namespace userdata
