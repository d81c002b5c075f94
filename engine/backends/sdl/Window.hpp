#pragma once
// The game in a desktop window: the device's screen scaled down to fit the desktop, the stage
// drawn letterboxed every frame at 60 fps on the real clock, mouse and fingers as touches,
// Escape and Backspace as the back key, and the app's suspend and resume events.
#include <SDL.h>

#include <string>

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

  private:
    void handle(const SDL_Event& event);
    void pointer(display::TouchPhase phase, double windowX, double windowY, int id);
    void foreground(bool active);
    int fingerId(SDL_FingerID finger);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
    bool quit_ = false;
    bool active_ = true;
    bool mouseDown_ = false;
    SDL_FingerID fingers_[8] = {};
    bool fingerUsed_[8] = {};
};

// A window-size scale that fits a screen of pixels into the usable desktop, never above 1.
double fitScale(int pixelWidth, int pixelHeight, int desktopWidth, int desktopHeight);

}  // namespace sdl
