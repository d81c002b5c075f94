#pragma once
// The native interface on a desktop: alerts drawn inside the game's window (the frame loop, and
// quitting, go on while one is up), the system's URL opener run without waiting for it, and a
// share sheet and photo library that put PNG files (and the shared text) into the user's pictures
// folder, "Tessiva 3" subfolder; the shared text also goes on the clipboard, and an alert tells the
// player where the picture went (a saved wallpaper too). A text shared alone goes on the clipboard
// only. File names are the backend's own (a time stamp), never taken from what is shared.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/Backend.hpp"

namespace sdl {

// Puts a text on the clipboard; false when it could not.
using Clipboard = std::function<bool(const std::string& text)>;
// The system clipboard, through SDL (it needs SDL's video to be up).
Clipboard systemClipboard();

class DesktopNative : public native::Backend {
  public:
    // Shared text goes to the clipboard given. `opener` is the program URLs are handed to.
    DesktopNative(std::filesystem::path picturesFolder, Clipboard clipboard, std::string opener = "xdg-open");

    void showAlert(const native::Alert& alert, std::function<void(int button)> answer) override;
    // True once the opener has started; whether it took the URL is known only later.
    bool openURL(const std::string& url) override;
    // Reports false when the opener is missing or exits with a failure (no handler for the kind
    // of link), true when it exits cleanly or is still running after a few seconds.
    void openURLAndReport(const std::string& url, std::function<void(bool opened)> report) override;
    // Looks after the openers started: reports their outcome and reaps them, never waiting.
    void update() override;
    bool busy() const override;
    // The sheet can be shown while the pictures folder can be made and written into.
    bool canShare() override;
    // Sent only when the picture, the text beside it and the clipboard all took it.
    native::ShareResult share(const std::filesystem::path& picture, const std::string& text) override;
    // A desktop has no share for text: the text goes on the clipboard, and a short notice says so
    // (or that the clipboard would not take it).
    native::ShareResult shareText(const std::string& text) override;
    // Saved or not, an alert tells the player so and names the folder.
    bool savePicture(const std::filesystem::path& picture) override;

    // A file name in the pictures folder that nothing uses yet, such as "Tessiva 3 2024-12-01 10.00.00.png".
    std::filesystem::path freshName(const std::string& extension) const;

  private:
    struct Opener {
        pid_t pid;
        std::chrono::steady_clock::time_point started;
        std::function<void(bool opened)> report;  // null once reported
    };
    bool spawn(const std::string& url, std::function<void(bool opened)> report);
    void tell(const std::string& title, const std::string& message);

    std::filesystem::path folder_;
    Clipboard clipboard_;
    std::string opener_;
    std::vector<Opener> openers_;
};

// The folder shared and saved pictures go to: the user's pictures folder (XDG_PICTURES_DIR,
// from the environment or from user-dirs.dirs, else ~/Pictures), then "Tessiva 3".
std::filesystem::path picturesFolder();
// The same, from a home folder, an XDG_PICTURES_DIR value and the text of user-dirs.dirs.
std::filesystem::path picturesFolder(const std::string& home,
                                     const std::optional<std::string>& fromEnvironment,
                                     const std::optional<std::string>& userDirs);

}  // namespace sdl
