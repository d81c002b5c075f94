/*
 * Redirects the global documents directory to a temporary folder and unloads settings and user
 * data on both sides of the test. Nothing cached earlier reaches the test, and nothing cached by
 * it outlives it.
 */
#pragma once
// A fresh documents folder for one test, removed afterwards; settings and progress start from it.
#include <filesystem>
#include <string>

#include "engine/files/Files.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "tests/support/TempFolder.hpp"

class TempDocuments {
  public:
    TempDocuments() : previous_(files::directory(files::Directory::Documents)) {
        // The directory changes before the unloads, so whatever is loaded next comes from the new
        // folder.
        files::setDirectory(files::Directory::Documents, folder_.path());
        settings::unload();
        userdata::unload();
    }
    ~TempDocuments() {
        settings::unload();
        userdata::unload();
        files::setDirectory(files::Directory::Documents, previous_);
    }
    TempDocuments(const TempDocuments&) = delete;
    TempDocuments& operator=(const TempDocuments&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path file(const std::string& name) const { return folder_.file(name); }

  private:
    // A member, so it is deleted only after the destructor body has restored the old directory.
    testsupport::TempFolder folder_{"docs"};
    std::filesystem::path previous_;
};
