#pragma once
// The directories the game reads and writes, and safe whole-file reads and writes.
// The backend sets the directories once at launch (from the command line or the platform).
#include <filesystem>
#include <optional>
#include <string>

namespace files {

enum class Directory { Resource, Documents, Caches, Temporary };

// Where a directory lives; Documents, Caches and Temporary are created on first use.
std::filesystem::path directory(Directory which);

// Points a directory somewhere else (command line, tests).
void setDirectory(Directory which, const std::filesystem::path& where);

// The full path of a file name inside a directory.
std::filesystem::path pathFor(const std::string& name, Directory which);

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Replaces the file atomically: a temporary beside it is written, flushed and renamed over it,
// so a crash mid-write leaves the previous file whole. False when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents);

}  // namespace files
