#include "fuzz/Scratch.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/system/Log.hpp"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path& root() {
    static const fs::path made = [] {
        // Memory-backed where there is such a folder: thousands of inputs a second each write a file.
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto path = base / ("tessiva3-fuzz-" + std::to_string(::getpid()));
        std::atexit([] {
            std::error_code removeError;
            fs::remove_all(root(), removeError);
        });
        return path;
    }();
    return made;
}

// Removes every file under the folder but keeps its folders, which the next input most likely
// needs again: making and removing folders is what would cost the most.
void removeFiles(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_directory(ec)) found.push_back(it->path());
    for (const auto& file : found) fs::remove(file, ec);
}

}  // namespace

void freshFolders() {
    // Readers log every malformed file; at thousands of inputs a second that would bury the report.
    logging::setPrinting(false);
    std::error_code ec;
    const std::pair<files::Directory, const char*> folders[] = {{files::Directory::Documents, "documents"},
                                                                {files::Directory::Caches, "caches"},
                                                                {files::Directory::Temporary, "tmp"},
                                                                {files::Directory::Resource, "res"}};
    for (auto [directory, name] : folders) {
        fs::create_directories(root() / name, ec);
        removeFiles(root() / name);
        files::setDirectory(directory, root() / name);
    }
}

void put(files::Directory directory, const std::string& name, const uint8_t* data, size_t size) {
    fs::path file = files::directory(directory) / name;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
