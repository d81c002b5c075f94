#pragma once
// The native interface on a desktop: SDL message boxes, the system's URL opener, and a share
// sheet and photo library that put PNG files (and the shared text) into the user's pictures
// folder, "Tessiva 3" subfolder; the shared text also goes on the clipboard. SDL's message boxes
// are modal: the frame loop waits while one is up. File names are the backend's own (a time
// stamp), never taken from what is shared.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/native/Backend.hpp"

namespace sdl {

// Puts a text on the clipboard; false when it could not.
using Clipboard = std::function<bool(const std::string& text)>;
// The system clipboard, through SDL (it needs SDL's video to be up).
Clipboard systemClipboard();

class DesktopNative : public native::Backend {
  public:
    // With a window, alerts sit on top of it. Shared text goes to the clipboard given.
    DesktopNative(SDL_Window* window, std::filesystem::path picturesFolder, Clipboard clipboard);

    void showAlert(const native::Alert& alert, std::function<void(int button)> answer) override;
    bool openURL(const std::string& url) override;
    // The sheet can be shown while the pictures folder can be made and written into.
    bool canShare() override;
    // Sent only when the picture, the text beside it and the clipboard all took it.
    native::ShareResult share(const std::filesystem::path& picture, const std::string& text) override;
    bool savePicture(const std::filesystem::path& picture) override;

    // A file name in the pictures folder that nothing uses yet, such as "Tessiva 3 2024-12-01 10.00.00.png".
    std::filesystem::path freshName(const std::string& extension) const;

  private:
    SDL_Window* window_;
    std::filesystem::path folder_;
    Clipboard clipboard_;
};

// The folder shared and saved pictures go to: the user's pictures folder (XDG_PICTURES_DIR,
// from the environment or from user-dirs.dirs, else ~/Pictures), then "Tessiva 3".
std::filesystem::path picturesFolder();
// The same, from a home folder, an XDG_PICTURES_DIR value and the text of user-dirs.dirs.
std::filesystem::path picturesFolder(const std::string& home,
                                     const std::optional<std::string>& fromEnvironment,
                                     const std::optional<std::string>& userDirs);

}  // namespace sdl
