#include "engine/backends/sdl/DesktopNative.hpp"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"

namespace sdl {
namespace {

// user-dirs.dirs is a handful of lines; anything far larger is not one.
constexpr size_t kUserDirsBytes = 64 << 10;

// A value of user-dirs.dirs: "$HOME/…" or an absolute path; anything else is not trusted.
std::optional<std::filesystem::path> userDirsPictures(const std::string& home, const std::string& text) {
    static const std::regex line(R"(^\s*XDG_PICTURES_DIR\s*=\s*"([^"]*)\"\s*$)");
    std::istringstream in(text);
    std::string each;
    std::optional<std::filesystem::path> found;
    while (std::getline(in, each)) {
        std::smatch match;
        if (!std::regex_match(each, match, line)) continue;
        std::string value = match[1];
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = std::filesystem::path(home) / value.substr(std::min<size_t>(value.size(), 6));
        else if (!value.empty() && value[0] == '/')
            found = std::filesystem::path(value);
    }
    return found;
}

bool copyInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    if (!std::filesystem::is_regular_file(from, ec)) return false;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
}

}  // namespace

Clipboard systemClipboard() {
    return [](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        logging::print(std::string("share: no clipboard: ") + SDL_GetError());
        return false;
    };
}

DesktopNative::DesktopNative(SDL_Window* window, std::filesystem::path picturesFolder, Clipboard clipboard)
    : window_(window), folder_(std::move(picturesFolder)), clipboard_(std::move(clipboard)) {}

void DesktopNative::showAlert(const native::Alert& alert, std::function<void(int button)> answer) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        buttons.push_back({flags, static_cast<int>(i + 1), alert.buttons[i].c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = window_;
    data.title = alert.title.c_str();
    data.message = alert.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    // Modal: returns when the player has chosen. A box closed without a choice answers nothing.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        logging::print(std::string("alert: cannot show a message box: ") + SDL_GetError());
        return;
    }
    if (pressed >= 1 && pressed <= static_cast<int>(buttons.size())) answer(pressed);
}

bool DesktopNative::openURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    logging::print(std::string("open: ") + SDL_GetError());
    return false;
}

bool DesktopNative::canShare() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return std::filesystem::is_directory(folder_, ec) && ::access(folder_.c_str(), W_OK) == 0;
}

native::ShareResult DesktopNative::share(const std::filesystem::path& picture, const std::string& text) {
    auto target = freshName(".png");
    if (!copyInto(picture, target)) {
        logging::print("share: cannot write " + target.string());
        return native::ShareResult::NotSent;
    }
    auto note = target;
    note.replace_extension(".txt");
    if (!files::writeFileAtomically(note, text + "\n")) {
        logging::print("share: cannot write " + note.string());
        return native::ShareResult::NotSent;
    }
    if (!clipboard_ || !clipboard_(text)) return native::ShareResult::NotSent;
    return native::ShareResult::Sent;
}

bool DesktopNative::savePicture(const std::filesystem::path& picture) {
    auto target = freshName(".png");
    if (copyInto(picture, target)) return true;
    logging::print("photo library: cannot write " + target.string());
    return false;
}

std::filesystem::path DesktopNative::freshName(const std::string& extension) const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    std::string base = std::string("Tessiva 3 ") + stamp;
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        auto candidate = folder_ / (name + extension);
        auto note = folder_ / (name + ".txt");
        if (!std::filesystem::exists(candidate, ec) && !std::filesystem::exists(note, ec)) return candidate;
    }
}

std::filesystem::path picturesFolder(const std::string& home,
                                     const std::optional<std::string>& fromEnvironment,
                                     const std::optional<std::string>& userDirs) {
    std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    if (fromEnvironment && !fromEnvironment->empty() && (*fromEnvironment)[0] == '/') {
        pictures = *fromEnvironment;
    } else if (userDirs) {
        if (auto found = userDirsPictures(home, *userDirs)) pictures = *found;
    }
    return pictures / "Tessiva 3";
}

std::filesystem::path picturesFolder() {
    const char* homeVariable = std::getenv("HOME");
    std::string home = homeVariable ? homeVariable : ".";
    std::optional<std::string> fromEnvironment;
    if (const char* value = std::getenv("XDG_PICTURES_DIR")) fromEnvironment = value;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path configHome =
        config && *config ? std::filesystem::path(config) : std::filesystem::path(home) / ".config";
    return picturesFolder(home, fromEnvironment,
                          files::readFile(configHome / "user-dirs.dirs", kUserDirsBytes));
}

}  // namespace sdl
