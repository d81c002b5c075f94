#pragma once
// A game world without a window: the engine on the virtual clock, drawn on request by the same
// renderer into an offscreen software surface of the device's pixel size, with audio that only
// keeps time and native dialogs answered from a queue. Scripts and tests drive it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.hpp"
#include "engine/display/PngFile.hpp"
#include "engine/input/Touch.hpp"

namespace native {
class Recording;
}

namespace headless {

class HeadlessAudio;

class Session {
  public:
    // Takes the pixel size from sys::facts(), installs the virtual clock (at 0) and the
    // headless audio and native backends. No video driver is needed.
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs every frame that falls in the next ms of virtual time.
    void advance(double ms);
    // Runs one frame.
    void frame();
    // Delivers one phase of a touch at a content point on the next frame, and runs that frame.
    void touch(display::TouchPhase phase, double x, double y, int id = 1);
    // Presses and releases at one point, one frame apart.
    void tap(double x, double y);
    // Presses at one point and moves to another over ms, one step a frame, then releases.
    void drag(double x1, double y1, double x2, double y2, double ms);
    // Sends a key down, then up on the next frame.
    void key(const std::string& name);
    // Gives the button (from 1) for the alert that is up, or else the next one.
    void answer(int button);
    // Draws the stage and writes it as a PNG; why it could not be written, empty when it was.
    std::string shot(const std::filesystem::path& file);
    // Draws the stage and lends its pixels (RGBA), good until the next drawing.
    display::RgbaPixels draw();

    // What alerts, links, shares and pictures the game asked for.
    native::Recording& native();
    HeadlessAudio& audio();
    // Alert faults (no answer waiting, an answer that does not fit) since the last call.
    std::vector<std::string> takeFaults();

  private:
    struct Offscreen;  // the surface drawn into and its software renderer, made on first use
    int width_ = 0, height_ = 0;
    std::unique_ptr<Offscreen> offscreen_;
    native::Recording* native_ = nullptr;
    HeadlessAudio* audio_ = nullptr;
    std::vector<std::string> faults_;
};

}  // namespace headless
