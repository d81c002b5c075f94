#pragma once
// The whole game in this process, launched as the executable launches it: the built resource tree,
// the game's wiring, every scene registered, start-up's sequence and the application's start, on
// the virtual clock of a headless world with its own documents folder. Player files written before
// launch() are what the launch finds.
//   storm::GameWorld game({.month = 3});
//   settings::set("introShown", true);
//   game.launch();
//   game.world.advance(2000);
#include <string>

#include "tests/support/BuiltResources.hpp"
#include "tests/support/World.hpp"

namespace storm {

struct GameOptions {
    std::string model = "iPhone";
    int pixelWidth = 750, pixelHeight = 1334;
    int year = 2026, month = 3, day = 10;  // out of the holiday season
    bool simulator = false;
    bool editor = false;  // the level editor instead of the game (needs the simulator)
    uint64_t seed = 1;
};

class GameWorld {
  public:
    explicit GameWorld(GameOptions options = {});
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Starts the game from a clean engine on the documents as they are: a launch, or a relaunch
    // after the game asked to end.
    void launch();
    int launches() const { return launches_; }

  private:
    testsupport::BuiltResources resources_;  // before the world starts

  public:
    testsupport::World world;

  private:
    GameOptions options_;
    int launches_ = 0;
};

}  // namespace storm
