/*
 * Drives the game with no window and no sound: input is queued by calls, and time moves when one
 * of them advances the virtual clock. Building a session installs that clock and the audio and
 * native backends, and destroying it takes the backends out again. Touches and keys each queue one
 * event and then run a frame, and tap and drag are built from touches. Faults reported by the
 * native backend gather in the session until the script runner collects them.
 */
#include "engine/backends/headless/Session.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/audio/Audio.hpp"
#include "engine/backends/Platform.hpp"
#include "engine/backends/ScriptCommand.hpp"
#include "engine/backends/SdlHandles.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/display/PngFile.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/System.hpp"

namespace headless {

struct Session::Offscreen {
    Offscreen(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            // The reason is copied first, as later SDL calls may change it; the surface is freed
            // by hand because a constructor that throws never reaches its destructor.
            std::string reason = SDL_GetError();
            if (surface) SDL_FreeSurface(surface);
            throw std::runtime_error("cannot make an offscreen renderer: " + reason);
        }
    }
    ~Offscreen() {
        display::releaseRenderer(sdl::handleOf(renderer));
        SDL_DestroyRenderer(renderer);
        // The software renderer draws into this surface, so the surface must outlive it.
        SDL_FreeSurface(surface);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Session::Session() : width_(sys::facts().pixelWidth), height_(sys::facts().pixelHeight) {
    app::connectPlatform();
    runtime::setClock(std::make_unique<runtime::VirtualClock>());
    auto audio = std::make_unique<HeadlessAudio>();
    // Ownership moves to the audio module on the next line; this plain pointer keeps the
    // HeadlessAudio calls within reach.
    audio_ = audio.get();
    audio::setBackend(std::move(audio));
    auto recording = std::make_unique<native::Recording>();
    native_ = recording.get();
    native_->setFaultHook([this](const std::string& message) { faults_.push_back(message); });
    native::setBackend(std::move(recording));
}

Session::~Session() {
    // Fresh backends, so nothing installed keeps a pointer into this session.
    native::setBackend(nullptr);
    audio::setBackend(nullptr);
}

void Session::advance(double ms) {
    runtime::advance(ms);
}

void Session::frame() {
    runtime::advance(runtime::kFrameMs);
}

void Session::touch(display::TouchPhase phase, double x, double y, int id) {
    input::queueTouch(phase, x, y, id);
    frame();
}

void Session::tap(double x, double y) {
    touch(display::TouchPhase::Began, x, y);
    touch(display::TouchPhase::Ended, x, y);
}

void Session::drag(double x1, double y1, double x2, double y2, double ms) {
    // At least one step, so a drag of 0 ms still moves once, straight to its end. With 4 steps
    // from x 0 to 100 the moves land on 25, 50, 75 and 100, then the release takes a frame of its
    // own.
    int steps = std::max(1, static_cast<int>(std::lround(ms / runtime::kFrameMs)));
    touch(display::TouchPhase::Began, x1, y1);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        touch(display::TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    touch(display::TouchPhase::Ended, x2, y2);
}

void Session::key(const std::string& name) {
    input::queueKey(name, input::KeyPhase::Down);
    frame();
    input::queueKey(name, input::KeyPhase::Up);
    frame();
}

void Session::answer(int button) {
    native_->answer(button);
}

display::RgbaPixels Session::draw() {
    // Made on the first drawing: most scripts never draw, and a phone's surface costs a launch
    // a good part of its time to make, clear and free.
    if (!offscreen_) offscreen_ = std::make_unique<Offscreen>(width_, height_);
    SDL_Surface* surface = offscreen_->surface;
    display::render(sdl::handleOf(offscreen_->renderer), {surface->w, surface->h});
    // SDL may batch draw calls; presenting flushes them into the surface before its pixels are
    // handed on.
    SDL_RenderPresent(offscreen_->renderer);
    return {surface->w, surface->h, surface->pitch, surface->pixels};
}

std::string Session::shot(const std::filesystem::path& file) {
    const auto pixels = draw();
    std::error_code ec;
    // The error code keeps this from throwing; the result comes from writePng alone.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return display::writePng(pixels, file);
}

native::Recording& Session::native() {
    return *native_;
}

HeadlessAudio& Session::audio() {
    return *audio_;
}

std::vector<std::string> Session::takeFaults() {
    std::vector<std::string> taken;
    // Swapping empties the session's list, so a fault counts against one script line only.
    taken.swap(faults_);
    return taken;
}

void tap(Session& session, double x, double y) {
    session.tap(x, y);
}

}  // namespace headless
