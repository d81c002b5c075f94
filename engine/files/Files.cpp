#include "engine/files/Files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace files {
namespace {

std::array<std::filesystem::path, 4>& table() {
    static std::array<std::filesystem::path, 4> dirs{
        std::filesystem::path("res"), std::filesystem::temp_directory_path() / "tessiva3-documents",
        std::filesystem::temp_directory_path() / "tessiva3-caches",
        std::filesystem::temp_directory_path() / "tessiva3-tmp"};
    return dirs;
}

bool writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path directory(Directory which) {
    const auto& dir = table()[static_cast<size_t>(which)];
    if (which != Directory::Resource) {
        std::error_code ec;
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

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

}  // namespace files
