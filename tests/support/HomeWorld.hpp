#pragma once
// A headless world for the home menu: one device and language, a fixed local date, the built
// resource tree (shipped levels, art, fonts, sounds), analytics on, and a stand-in home scene on
// show that records what the menu asks of it. Touches go through the real queue.
//   HomeWorld w({.month = 12});          // in the holiday season
//   auto menu = w.revealed();            // built, revealed and ready for touches
//   w.tap(w.centreOf("settings"));
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Composer.hpp"
#include "game/classes/HomeHost.hpp"
#include "game/classes/Menu.hpp"
#include "tests/support/BuiltResources.hpp"
#include "tests/support/HomeStandIn.hpp"
#include "tests/support/World.hpp"

namespace testing_home {

using testsupport::HomeStandIn;

struct HomeOptions {
    std::string model = "iPhone";
    int pixelWidth = 750, pixelHeight = 1334;
    std::string language = "en";
    int year = 2026, month = 3, day = 10;  // out of the holiday season
    bool onboarded = true;
    bool introShown = true;
    bool simulator = false;
};

struct Point {
    double x = 0, y = 0;
};

class HomeWorld {
  public:
    explicit HomeWorld(HomeOptions options = {});
    ~HomeWorld();
    HomeWorld(const HomeWorld&) = delete;
    HomeWorld& operator=(const HomeWorld&) = delete;

    // Builds the menu in the scene's view.
    game::Menu& build();
    // Builds (if needed), reveals as the home scene does and waits until the controls answer.
    game::Menu& revealed();
    game::Menu* menu() const { return menu_.get(); }
    const game::MenuPtr& menuPtr() const { return menu_; }
    HomeStandIn& scene() const { return *scene_; }

    // Where a home control (or, when a section is open, a section control) stands on the stage.
    Point centreOf(const std::string& control) const;
    void press(Point at);
    void move(Point to);
    void release(Point at);
    void cancel(Point at);
    void tap(Point at);
    void tap(const std::string& control) { tap(centreOf(control)); }
    void advance(double ms) { world.advance(ms); }

    // Opens a section by its control and waits until its close control answers.
    void openSection(const std::string& control);

    // The design events sent, as "id area value".
    std::vector<std::string> events() const;
    int eventCount(const std::string& line) const;

  private:
    testsupport::BuiltResources resources_;  // before the world starts

  public:
    testsupport::World world;

  private:
    HomeStandIn* scene_ = nullptr;
    game::MenuPtr menu_;
};

testsupport::WorldOptions worldOptions(const HomeOptions& options);

}  // namespace testing_home
