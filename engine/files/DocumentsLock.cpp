#include "engine/files/DocumentsLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

DocumentsLock::DocumentsLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Never through a link: the lock file is ours and holds nothing, so a link there is refused.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        outcome_ = Outcome::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::HeldByOther;
    } else {
        error_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
}

DocumentsLock::~DocumentsLock() {
    // Closing lets the lock go; the file stays, so a waiting run never races its removal.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace files
