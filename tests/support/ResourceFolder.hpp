#pragma once
// A temporary resource tree for one test: the engine reads fonts and images from it while it
// lives. Test pictures are drawn by the test itself; fonts are links to faces installed on the
// machine, so nothing third-party is copied into the repository.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/TempFolder.hpp"

namespace testsupport {

// The face every text test uses (Debian fonts-noto-core).
inline const char* const kSystemSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const char* const kSystemSerif = "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf";

class ResourceFolder {
  public:
    ResourceFolder();
    ~ResourceFolder();
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // The folder the engine reads resources from while this lives.
    const std::filesystem::path& root() const { return folder_.path(); }
    // Links an installed face as fonts/<fileName>; false when the face is not installed.
    bool addFont(const std::string& fileName, const std::filesystem::path& face);
    // Writes a PNG of width × height whose pixels the function paints (RGBA).
    bool addImage(const std::string& path, int width, int height,
                  const std::function<SDL_Color(int x, int y)>& paint);

  private:
    TempFolder folder_{"res"};
    std::filesystem::path previous_;
};

}  // namespace testsupport
