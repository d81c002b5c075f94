#include "engine/backends/sdl/Window.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/backends/SdlHandles.hpp"
#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/SystemEvents.hpp"

namespace sdl {
namespace {

constexpr int kMouseTouch = 1;   // the mouse is one finger
constexpr int kFirstFinger = 2;  // real fingers follow it

// Drivers that open no visible window; a window run on them would play to nobody.
bool isInvisibleDriver(const char* driver) {
    std::string name = driver ? driver : "";
    return name.empty() || name == "dummy" || name == "offscreen" || name == "evdev";
}

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// The engine's name of a key the game or an alert listens to; empty for the others.
std::string keyName(SDL_Keycode key) {
    if (isBackKey(key)) return "back";
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return "enter";
    if (key >= SDLK_1 && key <= SDLK_3) return std::string(1, static_cast<char>('1' + (key - SDLK_1)));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_3)
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    return {};
}

// In a browser the canvas is hidden and shown with its tab. A desktop window is also hidden and
// shown as it opens, which is no trip to the background.
bool isPutAway(Uint8 windowEvent) {
#ifdef __EMSCRIPTEN__
    return windowEvent == SDL_WINDOWEVENT_HIDDEN;
#else
    (void)windowEvent;
    return false;
#endif
}

bool isBroughtBack(Uint8 windowEvent) {
#ifdef __EMSCRIPTEN__
    return windowEvent == SDL_WINDOWEVENT_SHOWN;
#else
    (void)windowEvent;
    return false;
#endif
}

// The earliest moment the program's own code runs: static initialisation, just after the
// libraries are loaded. The first-frame mark counts from here.
const auto processStart = std::chrono::steady_clock::now();

}  // namespace

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

namespace {

// With TESSIVA_FIRST_FRAME_MARK=1, one line on stderr once the first frame is presented, for
// launch benchmarks.
void markFirstFrame() {
    if (!isSet("TESSIVA_FIRST_FRAME_MARK")) return;
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
    std::fprintf(stderr, "first frame %.1f\n", ms);
    std::fflush(stderr);
}

// With TESSIVA_FRAME_PACING=1, one line on stderr when the window closes: how many frames were
// presented and how far apart, for the benchmark of a level that animates.
void reportPacing(const std::vector<double>& times) {
    if (times.size() < 2) return;
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    double mean = (times.back() - times.front()) / static_cast<double>(gaps.size());
    std::fprintf(stderr, "frames %zu, interval mean %.2f ms, median %.2f ms, 95th percentile %.2f ms\n",
                 times.size(), mean, gaps[gaps.size() / 2], gaps[gaps.size() * 95 / 100]);
    std::fflush(stderr);
}

#ifndef __EMSCRIPTEN__
// The name the GL behind an SDL renderer gives itself; empty when the renderer draws with no GL.
// A browser's canvas is never replaced, so the browser build never asks.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
#endif

// SDL's own renderer drawing into the window's frame buffer. The hint keeps SDL from showing that
// buffer through a GL texture, which on a GL that rasterises on the CPU costs a full-screen
// shaded copy at every present.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The event a wake-up pushes: it carries nothing, a wait only has to end.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

}  // namespace

Wait waitFor(double untilTickMs, double untilWorkMs) {
    untilTickMs = std::max(0.0, untilTickMs);
    // Work due by the next tick: sleep to the tick, so animations keep their 60 fps beat.
    if (untilWorkMs <= untilTickMs) return {static_cast<int>(untilTickMs), false};
    if (untilWorkMs == std::numeric_limits<double>::infinity()) return {-1, true};
    // Rounded up, so a timer is due when the wait ends rather than a moment after it.
    constexpr double kLongest = std::numeric_limits<int>::max();
    return {static_cast<int>(std::min(kLongest, std::ceil(untilWorkMs))), true};
}

void wakeEventLoop() {
    SDL_Event event{};
    event.type = wakeEventType();
    if (event.type != static_cast<Uint32>(-1)) SDL_PushEvent(&event);
}

bool rasterisesOnCpu(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

double fitScale(int pixelWidth, int pixelHeight, int desktopWidth, int desktopHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || desktopWidth <= 0 || desktopHeight <= 0) return 1;
    // A margin keeps the window's frame on the desktop too.
    double fit = std::min(0.92 * desktopWidth / pixelWidth, 0.92 * desktopHeight / pixelHeight);
    return std::min(1.0, fit);
}

Window::Window(int pixelWidth, int pixelHeight, const std::string& title, bool allowInvisible) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    if ((!allowInvisible && isInvisibleDriver(SDL_GetCurrentVideoDriver())) ||
        SDL_GetNumVideoDisplays() < 1) {
        const char* driver = SDL_GetCurrentVideoDriver();
        error_ = std::string("the video driver \"") + (driver ? driver : "") + "\" shows no window";
        return;
    }
    SDL_Rect desktop{0, 0, pixelWidth, pixelHeight};
    SDL_GetDisplayUsableBounds(0, &desktop);
    double scale = fitScale(pixelWidth, pixelHeight, desktop.w, desktop.h);
    int width = std::max(1, static_cast<int>(std::lround(pixelWidth * scale)));
    int height = std::max(1, static_cast<int>(std::lround(pixelHeight * scale)));
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A GL without a graphics card (Mesa's llvmpipe on a virtual desktop or a remote session)
    // shades every pixel of every frame on as many threads as there are cores: a still screen with
    // snow falling cost a core, a cross-fade several. SDL's own renderer draws the same frames with
    // plain fills and blits for a fraction of that. A render driver the user named is kept, and
    // a browser's canvas is drawn by the browser's own choice.
#ifndef __EMSCRIPTEN__
    if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        std::string gl = glRendererName(renderer_);
        if (rasterisesOnCpu(gl)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = createSoftwareRenderer(window_);
            logging::print("window: the GL (" + gl + ") has no graphics card");
        }
    }
#endif
    if (!renderer_) renderer_ = createSoftwareRenderer(window_);
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    logging::print(std::string("window: drawing with SDL's ") + (info.name ? info.name : "?") + " renderer");
}

Window::~Window() {
    if (renderer_) {
        display::releaseRenderer(handleOf(renderer_));
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double next = static_cast<double>(SDL_GetPerformanceCounter());
    begin();
    if (isSet("TESSIVA_FRAME_PACING")) presentTimes_.emplace();
    while (step()) wait(next, frequency);
    if (presentTimes_) reportPacing(*presentTimes_);
    return native::exitRequested() ? native::exitCode() : 0;
}

void Window::begin() {
    wakeEventType();  // registered here, on the loop's thread, before any other thread asks
    runtime::invalidate();
}

bool Window::step() {
    if (quit_ || native::exitRequested()) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    runtime::frame();
    if (runtime::redrawNeeded()) present();
    return !quit_ && !native::exitRequested();
}

void Window::present() {
    display::render(handleOf(renderer_), {});
    SDL_RenderPresent(renderer_);
    runtime::drawn();
    const double presented =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
    if (presentTimes_) presentTimes_->push_back(presented);
    if (afterEachFrame_) afterEachFrame_(presented);
    if (shown_) return;
    shown_ = true;
    markFirstFrame();
    if (auto work = std::move(afterFirstFrame_)) work();
}

// Holds 60 fps while something moves, even where the display does not pace presents, and
// never banks lost time; with nothing to do it sleeps until input or the engine's next work.
void Window::wait(double& next, double frequency) {
    next += frequency / 60.0;
    double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (next < now) next = now;
    Wait plan = waitFor((next - now) * 1000.0 / frequency, runtime::nextWorkTime() - runtime::now());
    if (!plan.wakeOnEvent) {
        if (plan.ms > 0) SDL_Delay(static_cast<Uint32>(plan.ms));
        return;
    }
    // The event stays queued for the next frame; that frame runs as soon as it comes.
    SDL_WaitEventTimeout(nullptr, plan.ms);
    next = static_cast<double>(SDL_GetPerformanceCounter());
}

void Window::handle(const SDL_Event& event) {
    using display::TouchPhase;
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            pointer(TouchPhase::Began, event.button.x, event.button.y, kMouseTouch);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            pointer(TouchPhase::Moved, event.motion.x, event.motion.y, kMouseTouch);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            pointer(TouchPhase::Ended, event.button.x, event.button.y, kMouseTouch);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            int id = fingerId(event.tfinger.fingerId);
            if (id == 0) break;
            pointer(phase, event.tfinger.x * w, event.tfinger.y * h, id);
            if (phase == TouchPhase::Ended) fingerUsed_[id - kFirstFinger] = false;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            std::string name = keyName(event.key.keysym.sym);
            if (event.key.repeat || name.empty()) break;
            input::queueKey(name, event.type == SDL_KEYDOWN ? input::KeyPhase::Down : input::KeyPhase::Up);
            break;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            runtime::invalidate();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                runtime::invalidate();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED || isPutAway(event.window.event))
                foreground(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED || isBroughtBack(event.window.event))
                foreground(true);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            foreground(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            foreground(true);
            break;
        default:
            break;
    }
}

void Window::pointer(display::TouchPhase phase, double windowX, double windowY, int id) {
    int w = 0, h = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (w <= 0 || h <= 0) return;
    // Window points to output pixels (they differ on high-density screens), then to content.
    double px = windowX * outW / w, py = windowY * outH / h, cx = 0, cy = 0;
    display::letterbox({outW, outH}).toContent(px, py, cx, cy);
    input::queueTouch(phase, cx, cy, id);
}

void Window::foreground(bool active) {
    if (active == active_) return;
    active_ = active;
    sys::sendSystemEvent(active ? "applicationResume" : "applicationSuspend");
}

int Window::fingerId(SDL_FingerID finger) {
    for (int i = 0; i < 8; ++i)
        if (fingerUsed_[i] && fingers_[i] == finger) return i + kFirstFinger;
    for (int i = 0; i < 8; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = finger;
            return i + kFirstFinger;
        }
    return 0;  // more fingers than a phone tracks
}

}  // namespace sdl
