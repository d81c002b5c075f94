#pragma once
// A headless game world for one test: a clean engine on the virtual clock, a temporary
// documents folder (removed afterwards), audio that keeps time without sound and alerts answered
// from a queue. Drive it by time and touches, in content units and virtual ms.
//   testsupport::World world;
//   world.answer(2);           // the button for the next alert
//   world.tap(160, 240);
//   world.advance(1500);
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/backends/headless/Session.hpp"
#include "engine/native/Recording.hpp"
#include "tests/support/TempFolder.hpp"

namespace testsupport {

struct WorldOptions {
    std::string model = "iPhone";
    int pixelWidth = 750;
    int pixelHeight = 1334;
    std::string language = "en-US";
    bool simulator = false;
    std::optional<std::tm> date{};
    uint64_t seed = 1;
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Runs every frame in the next ms of virtual time.
    void advance(double ms);
    // Runs one frame.
    void frame();
    // Press and release at a content point, one frame apart.
    void tap(double x, double y);
    // One phase of a touch, delivered on the next frame (which runs).
    void touch(display::TouchPhase phase, double x, double y, int id = 1);
    // Press, move one step a frame over ms, release.
    void drag(double x1, double y1, double x2, double y2, double ms);
    // A key pressed and released ("back").
    void key(const std::string& name);
    // The button (from 1) for the alert that is up, or else the next one.
    void answer(int button);
    // Draws the stage into a PNG at the device's pixel size.
    bool shot(const std::filesystem::path& file);

    const std::filesystem::path& documents() const { return documents_.path(); }
    native::Recording& native() { return session_->native(); }
    headless::HeadlessAudio& audio() { return session_->audio(); }
    // Alert faults (an alert with no answer waiting, an answer that does not fit) so far.
    std::vector<std::string> takeFaults() { return session_->takeFaults(); }
    headless::Session& session() { return *session_; }

  private:
    TempFolder documents_{"world"};
    std::filesystem::path previousDocuments_, previousCaches_, previousTemporary_;
    std::unique_ptr<headless::Session> session_;
};

}  // namespace testsupport
