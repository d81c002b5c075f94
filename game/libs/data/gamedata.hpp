#pragma once
// The shipped chapter list, chapter files and level files, read and checked anew on every call
// (nothing is cached: the level editor writes a level and reads it straight back).
//   data/paths.json                  chapter list (always from the resource tree)
//   data/levels/path-N.json          chapter file N
//   data/levels/N/level-M.json       level M of chapter N
// A file that is missing yields nullopt; one that is malformed yields nullopt and one log line.
//   auto level = gamedata::loadLevel(3, 12);        // from DATA_DIRECTORY
//   std::string name = gamedata::getPathName(3);    // "embrace"
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/files/Files.hpp"
#include "game/libs/switches.hpp"

namespace gamedata {

inline constexpr const char* ROOT_PATH = "data/";

// Relative paths of the three kinds of file.
std::string pathsFilePath();
std::string pathFilePath(int pathid);
std::string levelFilePath(int pathid, int levelid);

// The chapter list, or nullopt.
std::optional<nlohmann::json> loadAllPathsFile();

// A chapter file (id, name, levels, series), or nullopt.
std::optional<nlohmann::json> loadPathFile(int pathid, files::Directory base = globals::DATA_DIRECTORY());
std::optional<nlohmann::json> loadPath(int pathid, files::Directory base = globals::DATA_DIRECTORY());
// `levels` of the chapter file; 0 when it cannot be read.
int getLevelCount(int pathid, files::Directory base = globals::DATA_DIRECTORY());
// `name` of the chapter file; empty when it cannot be read.
std::string getPathName(int pathid, files::Directory base = globals::DATA_DIRECTORY());
// `series` of the chapter file; empty when it cannot be read or has none.
std::string getPathSeries(int pathid, files::Directory base = globals::DATA_DIRECTORY());
// Whether the level is the chapter's last; false when the chapter file cannot be read.
bool isLastLevel(int pathid, int levelid, files::Directory base = globals::DATA_DIRECTORY());

// A level file (pathid, id, h, b, m, optional indicator), or nullopt.
std::optional<nlohmann::json> loadLevelFile(int pathid, int levelid,
                                            files::Directory base = globals::DATA_DIRECTORY());
std::optional<nlohmann::json> loadLevel(int pathid, int levelid,
                                        files::Directory base = globals::DATA_DIRECTORY());
// The level as the game plays it: loadLevel from DATA_DIRECTORY.
std::optional<nlohmann::json> getLevelData(int pathid, int levelid);

// Writes a level file into the documents directory, replacing it atomically. False when it
// cannot be written.
bool writeFile(int pathid, int levelid, const nlohmann::json& level);
bool updateLevel(int pathid, int levelid, const nlohmann::json& level);

// The three kinds of file decoded from their text and checked, as the loaders do, without
// touching any file; nullopt with the reason in `problem` when the text is not such a file. A
// level file must carry the chapter and level numbers it is filed under; a chapter file's name is
// replaced by the chapter table's (with a log line) when it names another chapter.
std::optional<nlohmann::json> parsePathsFile(std::string_view text, std::string* problem = nullptr);
std::optional<nlohmann::json> parsePathFile(std::string_view text, int pathid,
                                            std::string* problem = nullptr);
std::optional<nlohmann::json> parseLevelFile(std::string_view text, int pathid, int levelid,
                                             std::string* problem = nullptr);

// Why a record is not a well-formed file of its kind; empty when it is.
std::string checkPathsFile(const nlohmann::json& record);
std::string checkPathFile(const nlohmann::json& record);
std::string checkLevelFile(const nlohmann::json& record);

// The move-dot picture kind of a level: "circle" without an indicator, the indicator's name, or
// "holiday/" + the name in chapter 1. A name that is not lower-case letters, digits, "-" and "_"
// (with at most one "holiday/" in front) is refused: "circle", with a log line.
std::string getIndicatorKind(int pathid, const nlohmann::json& level);
// "assets/img/block/indicators/" + kind + ".png".
std::string getIndicatorPicture(int pathid, const nlohmann::json& level);

}  // namespace gamedata
