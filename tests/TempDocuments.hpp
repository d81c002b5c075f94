/*
 * Points the documents directory at a new temporary folder for the object's lifetime, then
 * restores the previous one and deletes the folder.
 */
#pragma once
// A fresh documents folder for one test, removed afterwards; settings start from it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/files/Files.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"

class TempDocuments {
  public:
    TempDocuments() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessiva-docs-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, so it needs a writable
        // buffer.
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? std::filesystem::path(made) : std::filesystem::path(pattern);
        previous_ = files::directory(files::Directory::Documents);
        files::setDirectory(files::Directory::Documents, path_);
        // Unloaded after the switch, so data held from the previous folder does not carry over
        // into the test.
        settings::unload();
        userdata::unload();
    }
    ~TempDocuments() {
        settings::unload();
        userdata::unload();
        files::setDirectory(files::Directory::Documents, previous_);
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time.
    TempDocuments(const TempDocuments&) = delete;
    TempDocuments& operator=(const TempDocuments&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
