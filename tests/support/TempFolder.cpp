/*
 * Makes a uniquely named folder and, unless it was marked to be kept, deletes it with its contents
 * on destruction.
 */
#include "tests/support/TempFolder.hpp"

#include <stdlib.h>

#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder(const std::string& purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tessiva3-" + purpose + "-XXXXXX")).string();
    // mkdtemp replaces the trailing X characters in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    if (kept_) return;
    // With an error code remove_all reports failure without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
