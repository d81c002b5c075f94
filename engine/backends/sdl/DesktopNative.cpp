/*
 * Acts as the desktop's alerts, link opener, share sheet and photo library. Links go to a child
 * process: spawn() starts it and puts it in openers_, and update() must then run regularly to
 * report its outcome and reap it, while busy() asks for more frames as long as a report is owed.
 * Pictures go under a name from freshName() by way of copyInto(), and tell() shows the player the
 * result. The free functions at the end work out which folder that is from the environment and
 * user-dirs.dirs.
 */
#include "engine/backends/sdl/DesktopNative.hpp"

#include <SDL.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/native/AlertView.hpp"
#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"

#ifndef __EMSCRIPTEN__
// Handed to posix_spawnp so that the opener inherits the game's environment; POSIX leaves
// declaring it to the program.
extern char** environ;
#endif

namespace sdl {
namespace {

// user-dirs.dirs is a handful of lines; anything far larger is not one.
constexpr size_t kUserDirsBytes = 64 << 10;

// A value of user-dirs.dirs: "$HOME/…" or an absolute path; anything else is not trusted.
std::optional<std::filesystem::path> userDirsPictures(const std::string& home, const std::string& text) {
    // The whole line has to match, so a line commented out with # is passed over, and trailing
    // white space, a carriage return included, does no harm.
    static const std::regex line(R"(^\s*XDG_PICTURES_DIR\s*=\s*"([^"]*)\"\s*$)");
    std::istringstream in(text);
    std::string each;
    std::optional<std::filesystem::path> found;
    // The last usable entry wins; a later one with a relative path leaves the earlier result
    // standing.
    while (std::getline(in, each)) {
        std::smatch match;
        if (!std::regex_match(each, match, line)) continue;
        std::string value = match[1];
        // "$HOME/Art" gives substr(6), "Art", under home: the slash is dropped because joining an
        // absolute path would replace home. A bare "$HOME" is 5 long, so min() keeps substr within
        // range and gives home itself. "$HOMEWORK" is refused, as its sixth character is no slash.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = std::filesystem::path(home) / value.substr(std::min<size_t>(value.size(), 6));
        else if (!value.empty() && value[0] == '/')
            found = std::filesystem::path(value);
    }
    return found;
}

#ifndef __EMSCRIPTEN__
// An opener still running after this long has handed the URL to a program that stays open.
constexpr auto kOpenerPatience = std::chrono::seconds(3);
#endif

// Never overwrites: with copy_options::none an existing target is an error and gives false. A
// folder that cannot be made is not checked for here, since the copy then fails too.
bool copyInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    if (!std::filesystem::is_regular_file(from, ec)) return false;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
}

}  // namespace

Clipboard systemClipboard() {
    // SDL returns 0 for success, so anything else is logged and becomes false.
    return [](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        logging::print(std::string("share: no clipboard: ") + SDL_GetError());
        return false;
    };
}

DesktopNative::DesktopNative(std::filesystem::path picturesFolder, Clipboard clipboard, std::string opener)
    : folder_(std::move(picturesFolder)), clipboard_(std::move(clipboard)), opener_(std::move(opener)) {}

void DesktopNative::showAlert(const native::Alert& alert, std::function<void(int button)> answer) {
    logging::print("alert: " + alert.title);
    native::alert_view::show(alert, std::move(answer));
}

// No answer callback is passed, so nothing here learns when the player dismisses the notice.
void DesktopNative::tell(const std::string& title, const std::string& message) {
    native::showAlert(title, message, {native::localized("OK")}, nullptr);
}

// With no report, busy() does not count this opener; update() still reaps it and logs a failure.
bool DesktopNative::openURL(const std::string& url) {
    return spawn(url, nullptr);
}

// spawn() gets a copy of report, so it can still be called here when nothing could be started. In
// that case no opener was recorded, and update() will not report a second time.
void DesktopNative::openURLAndReport(const std::string& url, std::function<void(bool opened)> report) {
    if (!spawn(url, report) && report) report(false);
}

// The URL is one argument of the opener, never read by a shell.
bool DesktopNative::spawn(const std::string& url, std::function<void(bool opened)> report) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs; this backend does not run there, but builds.
    (void)report;
    return SDL_OpenURL(url.c_str()) == 0;
#else
    // argv needs writable strings, hence the copies. They only have to last until posix_spawnp
    // returns, as the child has its own memory.
    std::string program = opener_, argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Looks the program up on PATH, and returns the error number itself instead of setting errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        logging::print("open: cannot run " + opener_ + ": " + std::strerror(error));
        return false;
    }
    openers_.push_back({pid, std::chrono::steady_clock::now(), std::move(report)});
    return true;
#endif
}

void DesktopNative::update() {
#ifndef __EMSCRIPTEN__
    auto now = std::chrono::steady_clock::now();
    // i moves on only past an opener that stays; erasing one shifts the next into the same place.
    for (size_t i = 0; i < openers_.size();) {
        Opener& each = openers_[i];
        int status = 0;
        // WNOHANG makes this return at once: 0 while the child runs, its pid once it has ended, -1
        // on an error.
        pid_t done = waitpid(each.pid, &status, WNOHANG);
        if (done == 0) {
            // Emptying report before calling it means it is told once only. The entry stays so the
            // child can be reaped: an opener still running after 3 seconds reports true, and if it
            // exits with 1 at 10 seconds that is only logged.
            if (each.report && now - each.started >= kOpenerPatience)
                std::exchange(each.report, nullptr)(true);
            ++i;
            continue;
        }
        // Death by a signal and a failed waitpid count as not opened, just like a non-zero exit
        // status.
        bool opened = done == each.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) logging::print("open: " + opener_ + " could not open the link");
        if (each.report) each.report(opened);
        openers_.erase(openers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
#endif
}

// Only an opener whose outcome is still to be told keeps the loop waking; one already told is
// reaped whenever frames run anyway.
bool DesktopNative::busy() const {
    for (const auto& each : openers_)
        if (each.report) return true;
    return false;
}

// Asking creates the folder if it is missing. The error from that is ignored because the checks
// after it decide: a plain file of that name, or a folder without write permission, gives false.
bool DesktopNative::canShare() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return std::filesystem::is_directory(folder_, ec) && ::access(folder_.c_str(), W_OK) == 0;
}

native::ShareResult DesktopNative::share(const std::filesystem::path& picture, const std::string& text) {
    auto target = freshName(".png");
    auto note = target;
    // Only the part after the last dot changes, so the dots in the time stamp survive. freshName()
    // has already checked that the .txt name is free as well.
    note.replace_extension(".txt");
    bool sent = false;
    // The clipboard comes last, so a failed file write leaves the player's clipboard as it was.
    if (!copyInto(picture, target))
        logging::print("share: cannot write " + target.string());
    else if (!files::writeFileAtomically(note, text + "\n"))
        logging::print("share: cannot write " + note.string());
    else
        sent = clipboard_ && clipboard_(text);
    if (sent) {
        tell(native::localized("Picture saved"), native::localized("The picture and its text are in") + "\n" +
                                                     folder_.string() + "\n" +
                                                     native::localized("The text is on the clipboard too."));
        return native::ShareResult::Sent;
    }
    // Not sent leaves nothing behind: a share is the picture, its text and the clipboard together.
    std::error_code ec;
    // Removing a file that was never written is no error, so both calls fit whichever step failed.
    std::filesystem::remove(target, ec);
    std::filesystem::remove(note, ec);
    tell(native::localized("Not shared"),
         native::localized("The picture could not be saved in") + "\n" + folder_.string());
    return native::ShareResult::NotSent;
}

native::ShareResult DesktopNative::shareText(const std::string& text) {
    // An empty clipboard function counts as a refusal.
    if (clipboard_ && clipboard_(text)) {
        tell(native::localized("Copied"),
             native::localized("Your result is on the clipboard, ready to paste."));
        return native::ShareResult::Sent;
    }
    tell(native::localized("Not copied"), native::localized("The clipboard would not take your result."));
    return native::ShareResult::NotSent;
}

// Copies the picture alone: no text file is written and the clipboard is not touched.
bool DesktopNative::savePicture(const std::filesystem::path& picture) {
    auto target = freshName(".png");
    // The desktop's photo library is a folder the player may not know: the notice names it.
    if (copyInto(picture, target)) {
        tell(native::localized("Picture saved"),
             native::localized("The picture is in") + "\n" + folder_.string());
        return true;
    }
    logging::print("photo library: cannot write " + target.string());
    tell(native::localized("Not saved"),
         native::localized("The picture could not be saved in") + "\n" + folder_.string());
    return false;
}

// Only picks a name and creates nothing, so two calls without a write between them can return the
// same path.
std::filesystem::path DesktopNative::freshName(const std::string& extension) const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 19 characters and a terminator, as in "2024-12-01 10.00.00".
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    std::string base = std::string("Tessiva 3 ") + stamp;
    std::error_code ec;
    // The stamp is only good to the second, so a second picture within it gets " (2)" before the
    // extension, then " (3)", and so on.
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        auto candidate = folder_ / (name + extension);
        auto note = folder_ / (name + ".txt");
        // The .txt name must be free too, whatever the extension asked for, as share() puts its
        // note there. If the folder cannot be examined, exists() gives false and the loop ends;
        // the write that follows then meets the error.
        if (!std::filesystem::exists(candidate, ec) && !std::filesystem::exists(note, ec)) return candidate;
    }
}

std::filesystem::path picturesFolder(const std::string& home,
                                     const std::optional<std::string>& fromEnvironment,
                                     const std::optional<std::string>& userDirs) {
    std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    // A relative or empty environment value is ignored and user-dirs.dirs gets its turn:
    // "/data/art" gives "/data/art/Tessiva 3", while "art" falls through.
    if (fromEnvironment && !fromEnvironment->empty() && (*fromEnvironment)[0] == '/') {
        pictures = *fromEnvironment;
    } else if (userDirs) {
        // Without a usable entry the default under home stays.
        if (auto found = userDirsPictures(home, *userDirs)) pictures = *found;
    }
    return pictures / "Tessiva 3";
}

std::filesystem::path picturesFolder() {
    const char* homeVariable = std::getenv("HOME");
    // Without HOME, paths are taken from the current directory.
    std::string home = homeVariable ? homeVariable : ".";
    std::optional<std::string> fromEnvironment;
    if (const char* value = std::getenv("XDG_PICTURES_DIR")) fromEnvironment = value;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
    std::filesystem::path configHome =
        config && *config ? std::filesystem::path(config) : std::filesystem::path(home) / ".config";
    return picturesFolder(home, fromEnvironment,
                          files::readFile(configHome / "user-dirs.dirs", kUserDirsBytes));
}

}  // namespace sdl
