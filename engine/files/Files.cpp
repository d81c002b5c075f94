#include "engine/files/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/system/System.hpp"

namespace files {
namespace {

// temporaryFor builds names from this mark and digit count and isLeftoverTemporary recognises them
// by the same two, so the name format and these constants must change together.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempDigits = 16;

// Indexed by the value of Directory, so the entries must stay in the order of that enum.
std::array<std::filesystem::path, 4>& table() {
    static std::array<std::filesystem::path, 4> dirs{
        std::filesystem::path("res"), std::filesystem::temp_directory_path() / "tessiva3-documents",
        std::filesystem::temp_directory_path() / "tessiva3-caches",
        std::filesystem::temp_directory_path() / "tessiva3-tmp"};
    return dirs;
}

// write() may accept only part of the data, so the loop goes on from what is done. An interrupted
// call is repeated; a result of 0 counts as failure, since repeating it might never end.
bool writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes, flushes (when asked) and closes; false when any of it fails.
bool finish(int fd, const std::string& contents, bool flush = true) {
    bool ok = writeAll(fd, contents) && (!flush || ::fsync(fd) == 0);
    // close() stands first so that it runs even when writing failed; the other way round, && would
    // skip it and leak the descriptor.
    return (::close(fd) == 0) && ok;
}

// A new file that did not exist, never reached through a link; -1 when it exists or fails.
int createExclusive(const std::filesystem::path& path) {
    // O_EXCL makes an existing name fail with EEXIST, which replace and keepCopyAside take as the
    // sign to try another name.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Makes a rename in the folder survive a power loss. Some file systems cannot flush a folder;
// the rename has happened all the same, so that is not a failure of the write.
void syncFolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "save.json" has no parent path; its folder is the working directory.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id and a counter, eight hex digits each, make up the 16 digits. Process 4660 (hex
// 1234) with counter 0 turns "save.json" into "save.json.tmp-0000123400000000". The counter moves
// on with each call, so a retry gets a new name.
std::filesystem::path temporaryFor(const std::filesystem::path& path) {
    static unsigned counter = 0;
    char suffix[kTempDigits + 1];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", static_cast<unsigned>(::getpid()), counter++);
    std::filesystem::path temp = path;
    temp += std::string(kTempMark) + suffix;
    return temp;
}

// Lower case only, matching what %08x prints in temporaryFor.
bool isHexDigits(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string todayText() {
    std::tm today = sys::localTime();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &today);
    return text;
}

// Looks at the name itself without following a link, so a dangling link counts as taken. A name
// whose status cannot be read counts as taken too, which keeps the fallback rename from risking an
// overwrite.
bool isTaken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Renames without replacing anything already at `to`.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifndef __EMSCRIPTEN__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean that this kind of rename is not supported here, so the fallback below
    // may try. Any other error, such as the target existing, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // The file system has no such rename (nor has the browser's); brokenName has just checked that
    // `to` is free.
    return !isTaken(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::filesystem::path directory(Directory which) {
    const auto& dir = table()[static_cast<size_t>(which)];
    if (which != Directory::Resource) {
        std::error_code ec;
        // An error is not reported here; it shows when a file in the directory is opened.
        std::filesystem::create_directories(dir, ec);
    }
    return dir;
}

void setDirectory(Directory which, const std::filesystem::path& where) {
    table()[static_cast<size_t>(which)] = where;
}

std::filesystem::path pathFor(const std::string& name, Directory which) {
    return directory(which) / name;
}

std::optional<std::string> readFile(const std::filesystem::path& path, size_t maxBytes) {
    ReadResult result = read(path, maxBytes);
    if (result.status != ReadStatus::Ok) return std::nullopt;
    return std::move(result.text);
}

namespace {

// Why a file of this kind is not read, in the words of the log.
std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

}  // namespace

OpenedFile openForReading(const std::filesystem::path& path) {
    OpenedFile opened;
    // Non-blocking, so that a pipe with no writer answers at once instead of waiting for one; the
    // kind is checked on the descriptor, not the name, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        opened.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
        opened.error = std::strerror(errno);
        return opened;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        opened.error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        opened.error = notRegular(info.st_mode);
    } else {
        // Reads of the file itself block as usual (a slow disk is not an error).
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        opened.fd = fd;
        opened.status = ReadStatus::Ok;
        opened.size = info.st_size > 0 ? static_cast<unsigned long long>(info.st_size) : 0;
        return opened;
    }
    ::close(fd);
    opened.status = ReadStatus::Unreadable;
    return opened;
}

ReadResult read(const std::filesystem::path& path, size_t maxBytes) {
    ReadResult result;
    OpenedFile opened = openForReading(path);
    result.status = opened.status;
    result.error = std::move(opened.error);
    if (opened.fd < 0) return result;
    if (opened.size > maxBytes) {
        result.status = ReadStatus::TooLarge;
    } else {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(opened.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.status = ReadStatus::Unreadable;
                result.error = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            // A file that grows while it is read is cut off at the bound.
            if (result.text.size() + static_cast<size_t>(n) > maxBytes) {
                result.status = ReadStatus::TooLarge;
                break;
            }
            result.text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(opened.fd);
    if (result.status != ReadStatus::Ok) result.text.clear();
    return result;
}

bool appendToFile(const std::filesystem::path& path, const std::string& text) {
    // Non-blocking, as for reading: a pipe with no reader would hold the open for ever.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The writes themselves wait as usual (a slow reader is not an error).
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return finish(fd, text, false);
}

namespace {

bool replace(const std::filesystem::path& path, const std::string& contents, bool flush) {
    std::filesystem::path temp;
    int fd = -1;
    // Only a name already in use leads to another attempt; any other error would meet the next
    // name too. The temporary lies in the target's folder because rename() cannot cross file
    // systems.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryFor(path);
        fd = createExclusive(temp);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The rename comes only after the contents are written and closed without error. On failure
    // the temporary is removed and the target keeps its old contents.
    if (finish(fd, contents, flush) && std::rename(temp.c_str(), path.c_str()) == 0) {
        if (flush) syncFolderOf(path);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

namespace {

ReplacedListener& replacedListener() {
    static ReplacedListener listener;
    return listener;
}

bool replaceAndTell(const std::filesystem::path& path, const std::string& contents, bool flush) {
    if (!replace(path, contents, flush)) return false;
    // An empty std::function tests false, and calling one would throw.
    if (const auto& listener = replacedListener()) listener(path);
    return true;
}

}  // namespace

void setReplacedListener(ReplacedListener listener) {
    replacedListener() = std::move(listener);
}

namespace {

WorthKeepingListener& worthKeepingListener() {
    static WorthKeepingListener listener;
    return listener;
}

}  // namespace

void setWorthKeepingListener(WorthKeepingListener listener) {
    worthKeepingListener() = std::move(listener);
}

void markWorthKeeping() {
    if (const auto& listener = worthKeepingListener()) listener();
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents) {
    return replaceAndTell(path, contents, true);
}

bool replaceFileUnflushed(const std::filesystem::path& path, const std::string& contents) {
    return replaceAndTell(path, contents, false);
}

bool isLeftoverTemporary(std::string_view fileName) {
    constexpr std::string_view legacy = ".json.tmp";
    if (fileName.size() > legacy.size() && fileName.ends_with(legacy)) return true;
    // The tail is 5 + 16 = 21 characters, and a name must be longer, so the mark and digits alone
    // do not match. "save.json.tmp-0000123400000000" has 30 characters, so the last 21 are tested.
    const size_t tail = kTempMark.size() + kTempDigits;
    if (fileName.size() <= tail) return false;
    std::string_view end = fileName.substr(fileName.size() - tail);
    return end.starts_with(kTempMark) && isHexDigits(end.substr(kTempMark.size()));
}

int removeLeftoverTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    // With the error code passed in, a missing or unreadable folder yields an empty range and the
    // count stays 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!isLeftoverTemporary(entry.path().filename().string())) continue;
        std::error_code kind;
        if (entry.is_directory(kind)) continue;
        // A link in a temporary's place is removed itself, never what it points at.
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::filesystem::path brokenName(const std::filesystem::path& path) {
    const std::string base = path.string() + ".broken-" + todayText();
    std::filesystem::path candidate = base;
    // Each pass tests the previous candidate before making the next. With the plain name and "-2"
    // taken, k = 2 gives "-2", k = 3 gives "-3", and the loop ends there. The result is only free
    // at the moment of the test, so callers must still create or rename without replacing.
    for (int k = 2; isTaken(candidate) && k < 10000; ++k) candidate = base + "-" + std::to_string(k);
    return candidate;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path) {
    std::filesystem::path aside = brokenName(path);
    if (!renameNoReplace(path, aside)) return std::nullopt;
    // The new name only extends the old one, so both lie in the same folder and one flush covers
    // them.
    syncFolderOf(path);
    return aside;
}

std::optional<std::filesystem::path> keepCopyAside(const std::filesystem::path& path,
                                                   const std::string& text) {
    // Another writer may take the name between brokenName and the exclusive creation; the next
    // attempt then asks for a fresh one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::filesystem::path aside = brokenName(path);
        int fd = createExclusive(aside);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return std::nullopt;
        if (!finish(fd, text)) {
            ::unlink(aside.c_str());
            return std::nullopt;
        }
        syncFolderOf(path);
        return aside;
    }
    return std::nullopt;
}

}  // namespace files
