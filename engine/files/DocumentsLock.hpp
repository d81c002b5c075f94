#pragma once
// One running game per documents folder: two writers on the same files would each replace what
// the other saved with its own stale copy. The lock is advisory (flock on a file in the folder),
// held for the run and let go by the system when the process ends, however it ends.
#include <filesystem>
#include <string>

namespace files {

class DocumentsLock {
  public:
    enum class Outcome {
        Held,         // this run holds the folder
        HeldByOther,  // another running game holds it: this one must not start
        Unavailable,  // the folder cannot be locked (no such support): the run goes on unguarded
    };

    // The file's name inside the folder; a dot file, beside the player's files.
    static constexpr const char* kFileName = ".tessiva3.lock";

    explicit DocumentsLock(const std::filesystem::path& folder);
    ~DocumentsLock();
    DocumentsLock(const DocumentsLock&) = delete;
    DocumentsLock& operator=(const DocumentsLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // Why the folder could not be locked, for the log (Unavailable only).
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    std::string error_;
};

}  // namespace files
