#pragma once
// The game in a desktop window: the device's screen scaled down to fit the desktop, frames at
// 60 fps on the real clock while anything moves, the stage drawn letterboxed only when its
// picture changed, mouse and fingers as touches, Escape and Backspace as the back key (Enter and
// the digits 1 to 3 for alerts), and the app's suspend and resume events. With nothing to do the
// window sleeps until input, a due timer or a wake-up (wakeEventLoop) comes.
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.hpp"

namespace sdl {

class Window {
  public:
    // Opens a window for a screen of pixelWidth × pixelHeight; check isOpen() and error().
    // Drivers that show nothing (dummy, offscreen) are refused unless a test allows them.
    Window(int pixelWidth, int pixelHeight, const std::string& title, bool allowInvisible = false);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool isOpen() const { return renderer_ != nullptr; }
    // Why the window could not open.
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }

    // Runs frames until the window closes or the game asks to exit; returns the exit code.
    int run();
    // For a loop that the host drives (a browser's animation frames): begin() once, then step()
    // once a frame, which handles the queued events, runs the frame and draws when needed; false
    // once the window closed or the game asked to exit.
    void begin();
    bool step();
    // Runs once, right after the first frame is on the screen (work the first frame can do without).
    void afterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }
    // Runs after every frame put on the screen, with the ms since the process started.
    void afterEachFrame(std::function<void(double)> work) { afterEachFrame_ = std::move(work); }

  private:
    void handle(const SDL_Event& event);
    void present();
    void wait(double& nextTick, double frequency);
    void pointer(display::TouchPhase phase, double windowX, double windowY, int id);
    void foreground(bool active);
    int fingerId(SDL_FingerID finger);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
    bool quit_ = false;
    bool shown_ = false;
    std::function<void()> afterFirstFrame_;
    std::function<void(double)> afterEachFrame_;
    std::optional<std::vector<double>> presentTimes_;  // ms of each present, when pacing is recorded
    bool active_ = true;
    bool mouseDown_ = false;
    SDL_FingerID fingers_[8] = {};
    bool fingerUsed_[8] = {};
};

// Whether a GL that names itself so draws on the CPU (Mesa's llvmpipe, softpipe or swrast,
// SwiftShader): the window then draws with SDL's software renderer instead.
bool rasterisesOnCpu(const std::string& glRenderer);

// A window-size scale that fits a screen of pixels into the usable desktop, never above 1.
double fitScale(int pixelWidth, int pixelHeight, int desktopWidth, int desktopHeight);

// How the loop waits after a frame, given the time to the next 60 fps tick and the time until
// the engine next has work (both ms; infinity: no work waiting).
struct Wait {
    int ms = 0;                // -1: until an event comes
    bool wakeOnEvent = false;  // an event ends the wait early (and the next frame runs at once)
};
Wait waitFor(double untilTickMs, double untilWorkMs);

// Whether the environment variable is set to "1".
bool isSet(const char* name);

// Ends the window's wait from any thread (the audio thread when a sound ends, for one).
void wakeEventLoop();

}  // namespace sdl
