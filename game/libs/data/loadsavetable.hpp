#pragma once
// Whole JSON records in files of the documents, caches or temporary directory.
//   loadsavetable::saveTable(record, "rate.dat");
//   auto record = loadsavetable::loadTable("rate.dat");  // nullopt when missing or not JSON
#include <nlohmann/json.hpp>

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

// Why the last failed save failed; empty after a successful one.
const std::string& lastError();

// Whether a name stays inside its directory: relative, no "..", not empty.
bool isSafeName(const std::string& fileName);

}  // namespace loadsavetable
