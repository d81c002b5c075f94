#pragma once
// The chapter table ("paths"): the five chapters by number with their names and level counts,
// which chapter is current, and the initial chapter by date. The table is built in, since file
// names, settings keys and fonts are made from it; checkChapterList compares it with the shipped
// chapter list and logs every disagreement.
//   int pathid = globals::getPathIDByName("embrace");   // 3
//   int levels = globals::LEVEL_COUNT[pathid - 1];       // 30
#include <array>
#include <string>
#include <vector>

namespace globals {

// Chapters, numbered from 1.
inline constexpr int PATH_COUNT = 5;
inline constexpr std::array<const char*, PATH_COUNT> PATH_NAMES{"holiday", "enlighten", "embrace",
                                                                "enrapture", "endurance"};
inline constexpr std::array<int, PATH_COUNT> LEVEL_COUNT{50, 30, 30, 30, 30};
inline constexpr int LAST_PATH_ID = 5;
inline constexpr int FIRST_DEFAULT_PATH_ID = 2;

// Levels in a chapter by number; 0 for a number that is no chapter.
int levelCount(int pathid);
// A chapter's name by number; empty for a number that is no chapter.
std::string pathName(int pathid);

// The chapter number of a name; 1 when no chapter has that name.
int getPathIDByName(const std::string& name);
// The chapter number in the setting "lastPathUsed"; 1 when absent or no chapter.
int getCurrentPathID();
// The name of the chapter in the setting "lastPathUsed".
std::string getCurrentPathName();
// 1 (holiday) from 20 November to the end of January by the local date, otherwise 2.
int getInitialPathID();

// Reads data/paths.json and names each way it disagrees with the table (chapter count, order,
// names, levels of its sets), one log line each; empty when they agree.
std::vector<std::string> checkChapterList();

}  // namespace globals
