#pragma once
// Whole JSON records in files of the documents, caches or temporary directory, and the JSON
// objects the game reads from its resource tree.
//   loadsavetable::saveTable(record, "rate.dat");
//   auto record = loadsavetable::loadTable("rate.dat");  // nullopt when missing or not JSON
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/files/Files.hpp"

namespace loadsavetable {

// The text logged (and kept as lastError) when a save is aimed at a read-only directory.
inline constexpr const char* kInvalidLocation = "Attempted to save a table to an invalid location";

// Replaces the file with the JSON of the record, atomically. False (with a log line) when the
// location is not documents, caches or temporary, the name is not a plain relative name, or the
// write fails; the previous file then stays as it was.
bool saveTable(const nlohmann::json& record, const std::string& fileName,
               files::Directory location = files::Directory::Documents);

// The decoded record, or nullopt when the file is missing, unreadable or not valid JSON.
std::optional<nlohmann::json> loadTable(const std::string& fileName,
                                        files::Directory location = files::Directory::Documents);

// The JSON object in a file of the resource tree; nullopt when the file is missing or holds
// anything else, logged as "<owner>: <file> is missing" or "<owner>: <file> is not a JSON object".
std::optional<nlohmann::json> loadResourceObject(const std::string& owner, const std::string& fileName);

// The JSON in a file at any path (the content tools' inputs); nullopt when the file is missing,
// unreadable or not valid JSON. Nothing is logged: the caller says what the file was for.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path);

// Why the last failed save failed; empty after a successful one.
const std::string& lastError();

// Whether a name stays inside its directory: relative, no "..", not empty.
bool isSafeName(const std::string& fileName);

}  // namespace loadsavetable
