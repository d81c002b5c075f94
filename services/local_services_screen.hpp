#pragma once
// The local game services' own screen over the game: a dimmed stage with a white panel listing
// rows of a label and a value (the boards with the player's best, or the achievements). It sits on
// the overlay layer above every scene, swallows every touch while it is up, and closes on a tap
// or the back key.
//   auto screen = LocalServicesScreen::open({.title = "Leaderboards", .rows = {{"Embrace", "42"}}});
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "engine/input/Touch.hpp"

namespace game_services {

struct ScreenStyle {
    std::string font = "SanFranciscoText-Regular";
    std::string boldFont = "SanFranciscoText-Semibold";
};

struct ScreenRow {
    std::string label{};
    std::string value{};
    bool highlighted = false;  // the row the screen was opened on
};

struct ScreenContent {
    std::string title{};
    std::string subtitle{};
    std::vector<ScreenRow> rows{};
    ScreenStyle style{};
};

class LocalServicesScreen : public std::enable_shared_from_this<LocalServicesScreen> {
  public:
    // Draws the screen on the overlay layer; it stays until closed or destroyed.
    static std::shared_ptr<LocalServicesScreen> open(const ScreenContent& content);
    ~LocalServicesScreen();
    LocalServicesScreen(const LocalServicesScreen&) = delete;
    LocalServicesScreen& operator=(const LocalServicesScreen&) = delete;

    // Takes the screen off the stage; nothing happens once it is closed.
    void close();
    bool isOpen() const;
    // The group drawn, while open (tests, shots).
    const display::GroupPtr& view() const { return view_; }

  private:
    LocalServicesScreen() = default;
    void build(const ScreenContent& content);
    void listen();

    display::GroupPtr view_;
    input::KeyHandle key_ = 0;
    uint64_t frame_ = 0;  // the per-frame listener that keeps it on top
};

}  // namespace game_services
