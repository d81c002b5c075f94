// Times two programs' launches in turn (A B, B A, A B ...), after one warm-up pair, and prints the
// medians and the median of the pair-by-pair ratios A/B, so a drift in the machine's speed
// touches both sides alike.
//   bench_launch_timer [--runs N] --a COMMAND... --b COMMAND...
//       start to exit of each command, and the processor time each used (user + system), which
//       a machine busy with other work disturbs far less than the time to exit
//   bench_launch_timer [--runs N] --first-frame TITLE_A TITLE_B --a COMMAND... --b COMMAND...
//       start to the first frame shown in the window of that title (on $DISPLAY): the first time
//       the pixel at the window's centre is no longer the black the window opened on; the
//       program is then ended
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef TESSIVA_WITH_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLimitSeconds = 30;

struct Side {
    std::vector<char*> command;
    std::string title;  // first-frame mode only
};

pid_t start(const Side& side) {
    pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv = side.command;
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

double since(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double toMs(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_usec) / 1000;
}

// The processor time of the last command timed to its exit.
double lastCpuMs = 0;

std::optional<double> untilExit(const Side& side) {
    auto begin = Clock::now();
    pid_t child = start(side);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) return std::nullopt;
    double ms = since(begin);
    lastCpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", side.command[0], status);
        return std::nullopt;
    }
    return ms;
}

#ifdef TESSIVA_WITH_X11
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // a window can go or be unmapped between two calls
}

// Whether a viewable top-level window of that title shows anything but black at its centre.
bool showsFrame(Display* display, const std::string& title) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        char* name = nullptr;
        if (!XFetchName(display, children[i], &name) || !name) continue;
        bool match = title == name;
        XFree(name);
        XWindowAttributes attributes;
        if (!match || !XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        XImage* image = XGetImage(display, children[i], attributes.width / 2, attributes.height / 2, 1, 1,
                                  AllPlanes, ZPixmap);
        if (!image) continue;
        shown = (XGetPixel(image, 0, 0) & 0xffffff) != 0;
        XDestroyImage(image);
    }
    if (children) XFree(children);
    return shown;
}

std::optional<double> untilFirstFrame(const Side& side, Display* display) {
    auto begin = Clock::now();
    pid_t child = start(side);
    if (child < 0) return std::nullopt;
    std::optional<double> ms;
    while (since(begin) < kLimitSeconds * 1000) {
        if (showsFrame(display, side.title)) {
            ms = since(begin);
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before showing a frame\n", side.command[0]);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XSync(display, False);
    if (!ms) std::fprintf(stderr, "%s showed no frame in %.0f s\n", side.command[0], kLimitSeconds);
    return ms;
}
#endif

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& values) {
    std::printf("%-6s median %8.2f  min %8.2f  max %8.2f\n", what, median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--first-frame TITLE_A TITLE_B] --a COMMAND... --b COMMAND...\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 11;
    bool firstFrame = false;
    Side a, b;
    Side* filling = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!filling && arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!filling && arg == "--first-frame" && i + 2 < argc) {
            firstFrame = true;
            a.title = argv[++i];
            b.title = argv[++i];
        } else if (arg == "--a" && filling != &a) {
            filling = &a;
        } else if (arg == "--b" && filling == &a) {
            filling = &b;
        } else if (filling) {
            filling->command.push_back(argv[i]);
        } else {
            return usage(argv[0]);
        }
    }
    if (a.command.empty() || b.command.empty()) return usage(argv[0]);

    std::function<std::optional<double>(const Side&)> measure = untilExit;
    if (firstFrame) {
#ifdef TESSIVA_WITH_X11
        XSetErrorHandler(ignoreErrors);
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "no X display to watch (is DISPLAY set?)\n");
            return 1;
        }
        measure = [display](const Side& side) { return untilFirstFrame(side, display); };
#else
        std::fprintf(stderr, "built without Xlib: first frames cannot be watched\n");
        return 1;
#endif
    }
    std::vector<double> timesA, timesB, ratios, cpuA, cpuB, cpuRatios;
    for (int run = 0; run <= runs; ++run) {
        // Each in turn first, so neither always runs just after the other.
        const bool aFirst = run % 2 == 0;
        std::optional<double> ta, tb;
        double ca = 0, cb = 0;
        auto one = [&measure](const Side& side, std::optional<double>& time, double& cpu) {
            time = measure(side);
            cpu = lastCpuMs;
            return time.has_value();
        };
        if (!(aFirst ? one(a, ta, ca) && one(b, tb, cb) : one(b, tb, cb) && one(a, ta, ca))) return 1;
        if (run == 0) continue;  // warm-up: caches, the first mapping of the libraries
        timesA.push_back(*ta), timesB.push_back(*tb), ratios.push_back(*ta / *tb);
        if (!firstFrame && ca > 0 && cb > 0)
            cpuA.push_back(ca), cpuB.push_back(cb), cpuRatios.push_back(ca / cb);
    }
    std::printf("%d pairs, ms%s\n", runs, firstFrame ? " to the first frame" : " from start to exit");
    report("A", timesA);
    report("B", timesB);
    report("A/B", ratios);
    if (!cpuRatios.empty()) {
        std::printf("processor time (user + system), ms\n");
        report("A", cpuA);
        report("B", cpuB);
        report("A/B", cpuRatios);
    }
    return 0;
}
