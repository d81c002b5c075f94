// Alerts in a real window, as a player meets them on the desktop: the game runs in its window on a
// private X server (Xvfb), is clicked through xdotool, and its screen is read from the server's
// frame buffer. An alert must be drawn inside the game's window while the game goes on presenting
// frames behind it; a click on its button answers it; and SIGTERM ends the game while one is up.
// "Send feedback" with an opener that takes no mail links shows the address. Skipped when Xvfb or
// xdotool is missing (./tessiva setup installs both).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/files/Files.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream in(path ? path : "");
    for (std::string dir; std::getline(in, dir, ':');) {
        fs::path candidate = fs::path(dir) / program;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Checks a condition until it holds or the limit passes; the limit only stops a hung run.
bool eventually(const std::function<bool()>& holds, std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return holds();
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A program started in the background, with its output in a file; killed if still running at the end.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
          const fs::path& output) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
        }
        for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Asked to end first, so that an X server removes its lock and socket; killed if it lingers.
    ~Child() {
        if (pid_ <= 0 || status_) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 40 && !ended(); ++i) ::usleep(50'000);
        if (!ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void signal(int number) { ::kill(pid_, number); }
    // Whether it has ended (and how), without waiting.
    bool ended() {
        if (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        }
        return status_.has_value();
    }
    std::optional<int> exitCode() const {
        return status_ && WIFEXITED(*status_) ? std::optional<int>(WEXITSTATUS(*status_)) : std::nullopt;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Pixel {
    uint8_t r, g, b;
};

// The X server's screen, read from the frame buffer file Xvfb keeps (XWD: a big-endian header,
// a colour map, then 32-bit pixels in the server's byte order).
struct Screenful {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t bigEndian(const std::string& bytes, size_t field) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[field * 4 + i]);
    return v;
}

Screenful grab(const fs::path& frameBuffer) {
    Screenful s;
    auto bytes = files::readFile(frameBuffer).value_or("");
    if (bytes.size() < 100) return s;
    const uint32_t header = bigEndian(bytes, 0), width = bigEndian(bytes, 4), height = bigEndian(bytes, 5),
                   perLine = bigEndian(bytes, 12), colours = bigEndian(bytes, 19);
    const size_t start = header + static_cast<size_t>(colours) * 12;
    if (bigEndian(bytes, 11) != 32 || bytes.size() < start + static_cast<size_t>(perLine) * height) return s;
    s.width = static_cast<int>(width), s.height = static_cast<int>(height);
    s.pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start + y * perLine + x * 4);
            s.pixels[static_cast<size_t>(y) * width + x] = {p[2], p[1], p[0]};
        }
    return s;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y), ++count;
    }
    bool empty() const { return x1 < 0; }
    int area() const { return empty() ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
    double cx() const { return (x0 + x1) / 2.0; }
    double cy() const { return (y0 + y1) / 2.0; }
};

// The alert's white panel within the window: a large, solid white box (snow is never solid).
std::optional<Box> panelIn(const Screenful& s, const Rect& w) {
    Box white;
    for (int y = w.y; y < w.y + w.h && y < s.height; ++y)
        for (int x = w.x; x < w.x + w.w && x < s.width; ++x) {
            Pixel p = s.at(x, y);
            if (p.r == 255 && p.g == 255 && p.b == 255) white.add(x, y);
        }
    if (white.area() < w.w * w.h / 10 || white.count < 0.6 * white.area()) return std::nullopt;
    return white;
}

// The button left or right of the panel's middle: the rows that its colour fills for the most
// part (the message, in a like colour, never does).
Box buttonIn(const Screenful& s, const Box& panel, bool right) {
    Box b;
    const int from = right ? static_cast<int>(panel.cx()) + 1 : panel.x0;
    const int to = right ? panel.x1 : static_cast<int>(panel.cx());
    for (int y = panel.y0; y <= panel.y1; ++y) {
        Box row;
        for (int x = from; x <= to; ++x) {
            Pixel p = s.at(x, y);
            if (std::abs(p.r - 0x40) < 4 && std::abs(p.g - 0x40) < 4 && std::abs(p.b - 0x40) < 4)
                row.add(x, y);
        }
        if (row.count > (to - from) / 3) {
            b.add(row.x0, y);
            b.add(row.x1, y);
        }
    }
    return b;
}

int differing(const Screenful& a, const Screenful& b, const Rect& w) {
    int count = 0;
    for (int y = w.y; y < w.y + w.h; ++y)
        for (int x = w.x; x < w.x + w.w; ++x) {
            Pixel p = a.at(x, y), q = b.at(x, y);
            count += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return count;
}

class WindowAlert : public ::testing::Test {
  protected:
    void SetUp() override {
        xvfb_ = onPath("Xvfb");
        xdotool_ = onPath("xdotool");
        if (!xvfb_ || !xdotool_) GTEST_SKIP() << "needs Xvfb and xdotool";
    }

    // A display is held while the process its lock names lives; a dead server's lock and socket
    // are cleared, as the X server itself would, so that waiting for the socket means this server.
    static bool displayHeld(int n) {
        const std::string lockFile = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const auto lock = files::readFile(lockFile);
        if (!lock) return fs::exists(socket);
        const int pid = std::atoi(lock->c_str());
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) return true;
        std::error_code ignored;
        fs::remove(lockFile, ignored);
        fs::remove(socket, ignored);
        return fs::exists(lockFile, ignored) || fs::exists(socket, ignored);
    }

    // A private X server on a free display, its screen kept in a file.
    bool startServer() {
        fs::create_directories(scratch_.path() / "fb");
        for (int n = 150; n < 400; ++n) {
            if (displayHeld(n)) continue;
            display_ = ":" + std::to_string(n);
            server_ = std::make_unique<Child>(
                std::vector<std::string>{xvfb_->string(), display_, "-screen", "0", "1080x1600x24", "-fbdir",
                                         (scratch_.path() / "fb").string(), "-nolisten", "tcp"},
                std::map<std::string, std::string>{}, scratch_.path() / "xvfb.log");
            if (eventually(
                    [&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || server_->ended(); },
                    std::chrono::seconds(10)) &&
                !server_->ended())
                return true;
        }
        return false;
    }

    std::string xdotool(const std::vector<std::string>& args) {
        return testsupport::runProcess(xdotool_->string(), args, {{"DISPLAY", display_}}).out;
    }

    // Clicks at a pixel of the screen.
    void click(double x, double y) {
        xdotool({"mousemove", std::to_string(static_cast<int>(x)), std::to_string(static_cast<int>(y))});
        xdotool({"mousedown", "1"});
        pause(100);
        xdotool({"mouseup", "1"});
    }
    // Clicks at a content point of the game's window.
    void clickContent(const std::pair<double, double>& at) {
        click(window_.x + at.first * scale_, window_.y + at.second * scale_);
    }

    std::string events() const { return files::readFile(scratch_.path() / "events.jsonl").value_or(""); }
    Screenful screen() const { return grab(scratch_.path() / "fb" / "Xvfb_screen0"); }
    std::optional<Box> panel() const { return panelIn(screen(), window_); }

    testsupport::TempFolder scratch_{"window-alert"};
    std::optional<fs::path> xvfb_, xdotool_;
    std::string display_;
    std::unique_ptr<Child> server_;
    Rect window_;
    double scale_ = 1;
};

TEST_F(WindowAlert, IsDrawnInTheWindowWhileTheGameRunsOnAnsweredByAClickAndQuittingStillWorks) {
    ASSERT_TRUE(startServer()) << files::readFile(scratch_.path() / "xvfb.log").value_or("");
    const testsupport::Screen device{"iPhone", 750, 1334};
    const testsupport::Places p(device);
    const fs::path documents = scratch_.path() / "documents", tools = scratch_.path() / "bin";
    fs::create_directories(documents);
    fs::create_directories(tools);
    // A returning player, on a desktop whose opener knows no mail program.
    std::ofstream(documents / "settings.json")
        << R"({"initialized": true, "introShown": true, "onboarded": true, "holidayInitiated": true,
              "musicVolume": 0, "effectsVolume": 0})";
    std::ofstream(tools / "xdg-open") << "#!/bin/sh\nexit 3\n";
    fs::permissions(tools / "xdg-open", fs::perms::owner_all);
    Child game(
        {TESSIVA_GAME_EXE, "--documents", documents.string(), "--date", "2026-06-15", "--device",
         device.model, "--pixels", "750x1334", "--events", (scratch_.path() / "events.jsonl").string()},
        {{"DISPLAY", display_},
         {"SDL_VIDEODRIVER", "x11"},
         {"SDL_AUDIODRIVER", "dummy"},
         {"PATH", tools.string() + ":/usr/bin:/bin"}},
        scratch_.path() / "game.log");
    ASSERT_TRUE(game.started());
    auto log = [&] { return files::readFile(scratch_.path() / "game.log").value_or(""); };
    ASSERT_TRUE(eventually([&] { return events().find("Scene:home") != std::string::npos; })) << log();

    std::string id;
    ASSERT_TRUE(eventually([&] {
        id = xdotool({"search", "--name", "^Tessiva 3$"});
        return !id.empty();
    }));
    id = id.substr(0, id.find('\n'));
    std::istringstream shell(xdotool({"getwindowgeometry", "--shell", id}));
    for (std::string line; std::getline(shell, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        int value = std::atoi(line.c_str() + eq + 1);
        std::string key = line.substr(0, eq);
        if (key == "X") window_.x = value;
        if (key == "Y") window_.y = value;
        if (key == "WIDTH") window_.w = value;
        if (key == "HEIGHT") window_.h = value;
    }
    ASSERT_GT(window_.w, 0);
    scale_ = window_.w / p.width;

    pause(5000);  // the home menu's reveal
    clickContent(p.settings);
    pause(2500);
    // Feedback: the opener fails, so the address shows, in the window; a click on OK answers it.
    clickContent(p.feedback);
    ASSERT_TRUE(eventually([&] { return panel().has_value(); }, std::chrono::seconds(10)))
        << "no alert in the window after send feedback";
    const Screenful feedback = screen();
    const Box ok = buttonIn(feedback, *panelIn(feedback, window_), false);
    ASSERT_FALSE(ok.empty());
    click(ok.cx(), ok.cy());
    ASSERT_TRUE(eventually([&] { return !panel(); }, std::chrono::seconds(10))) << "the click did not answer";

    clickContent(p.reset);
    ASSERT_TRUE(eventually([&] { return panel().has_value(); }, std::chrono::seconds(10)))
        << "no alert in the window after reset game";
    const Screenful first = screen();
    const Box box = *panelIn(first, window_);
    // Inside the window and centred on it.
    EXPECT_GT(box.x0, window_.x);
    EXPECT_LT(box.x1, window_.x + window_.w - 1);
    EXPECT_NEAR(box.cx(), window_.x + window_.w / 2.0, 0.01 * window_.w);
    EXPECT_NEAR(box.cy(), window_.y + window_.h / 2.0, 0.01 * window_.h);
    // The snow falls on behind the alert: the window keeps presenting frames.
    EXPECT_TRUE(
        eventually([&] { return differing(first, screen(), window_) > 50; }, std::chrono::seconds(10)));

    // Asked to end while the alert is up, the game ends cleanly, unanswered: nothing was reset.
    game.signal(SIGTERM);
    ASSERT_TRUE(eventually([&] { return game.ended(); }, std::chrono::seconds(10)))
        << "SIGTERM did not end it";
    EXPECT_EQ(game.exitCode(), 0) << log();
    EXPECT_EQ(events().find("Scene:splash", events().find("Scene:home")), std::string::npos);
}

}  // namespace
