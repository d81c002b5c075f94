#pragma once
// The directories the game reads and writes, and safe whole-file reads and writes.
// The backend sets the directories once at launch (from the command line or the platform).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace files {

enum class Directory { Resource, Documents, Caches, Temporary };

// Where a directory lives; Documents, Caches and Temporary are created on first use.
std::filesystem::path directory(Directory which);

// Points a directory somewhere else (command line, tests).
void setDirectory(Directory which, const std::filesystem::path& where);

// The full path of a file name inside a directory.
std::filesystem::path pathFor(const std::string& name, Directory which);

// What a bounded read found. A file that exists but cannot be read is not a missing one: the
// callers must never replace it.
enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;   // the whole file when Ok
    std::string error;  // why it could not be read, for the log
};

// The bound of readFile when the caller names none: far above any file the game keeps or ships.
inline constexpr size_t kDefaultMaxBytes = 16u << 20;

// The whole file, or nothing when it is missing, unreadable or longer than maxBytes.
std::optional<std::string> readFile(const std::filesystem::path& path, size_t maxBytes = kDefaultMaxBytes);

// Reads at most maxBytes; a longer file is TooLarge and its text is not kept. Only a regular file
// (or a link to one) is read: a pipe, a device, a socket or a folder is Unreadable, and a pipe
// with no writer never holds the caller up.
ReadResult read(const std::filesystem::path& path, size_t maxBytes);

// The one checked open behind every read: a descriptor of a regular file open for reading
// (close-on-exec), or -1 with the status and the reason, as read would give them.
struct OpenedFile {
    int fd = -1;
    ReadStatus status = ReadStatus::Missing;
    std::string error;
    unsigned long long size = 0;  // the file's size when it was opened
};
OpenedFile openForReading(const std::filesystem::path& path);

// Adds the text at the end of a file, creating it when missing: a log the person running the game
// named, which may be a device or a pipe being read (/dev/null, a terminal). A pipe that nobody
// reads is refused at once, never waited on. False when any of it fails.
bool appendToFile(const std::filesystem::path& path, const std::string& text);

// Replaces the file atomically: a temporary of a unique name beside it (created exclusively,
// never through a link) is written, flushed and renamed over it, and the folder is flushed, so
// a crash mid-write leaves the previous file whole. False when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents);
// As writeFileAtomically, but nothing is flushed to the disk: the file is always whole, the old
// one or the new, though a power loss may take the latest write back. For files that are cheap to
// lose and written often (the analytics archive, on every launch).
bool replaceFileUnflushed(const std::filesystem::path& path, const std::string& contents);

// Hears every file replaced whole by either of the two above, after the rename (a browser copies
// its files to lasting storage then); none by default, and an empty one removes it.
using ReplacedListener = std::function<void(const std::filesystem::path& path)>;
void setReplacedListener(ReplacedListener listener);

// Hears that the player's files now hold something worth keeping (a level solved for the first
// time): a browser then asks for its storage to be kept from eviction. None by default, and an
// empty one removes it.
using WorthKeepingListener = std::function<void()>;
void setWorthKeepingListener(WorthKeepingListener listener);
void markWorthKeeping();

// Whether a file name is one of writeFileAtomically's temporaries (or the ".json.tmp" of
// earlier versions).
bool isLeftoverTemporary(std::string_view fileName);
// Removes the temporaries a killed writer left in a folder (not its subfolders); the count removed.
int removeLeftoverTemporaries(const std::filesystem::path& folder);

// A free name beside a broken file to keep it under: NAME.broken-YYYY-MM-DD (today by the
// engine's date), then -2, -3, ... when that is taken.
std::filesystem::path brokenName(const std::filesystem::path& path);
// Moves a broken file aside under brokenName; where it went, or nothing when it could not.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);
// Keeps a copy of a broken file's text under brokenName, leaving the file itself for the caller
// to replace; where the copy went, or nothing when it could not be written.
std::optional<std::filesystem::path> keepCopyAside(const std::filesystem::path& path,
                                                   const std::string& text);

}  // namespace files
