#include "engine/backends/sdl/Window.hpp"

#include <algorithm>
#include <cmath>

#include "engine/backends/SdlHandles.hpp"
#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Runtime.hpp"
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

}  // namespace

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
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) error_ = SDL_GetError();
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
    const double frameTicks = frequency / 60.0;
    double next = static_cast<double>(SDL_GetPerformanceCounter());
    while (!quit_ && !native::exitRequested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        runtime::frame();
        display::render(handleOf(renderer_), {});
        SDL_RenderPresent(renderer_);
        // Hold 60 fps even where the display does not pace presents; never bank lost time.
        next += frameTicks;
        double now = static_cast<double>(SDL_GetPerformanceCounter());
        if (next > now)
            SDL_Delay(static_cast<Uint32>((next - now) * 1000.0 / frequency));
        else
            next = now;
    }
    return native::exitRequested() ? native::exitCode() : 0;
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
        case SDL_KEYUP:
            if (event.key.repeat || !isBackKey(event.key.keysym.sym)) break;
            input::queueKey("back", event.type == SDL_KEYDOWN ? input::KeyPhase::Down : input::KeyPhase::Up);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                foreground(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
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
