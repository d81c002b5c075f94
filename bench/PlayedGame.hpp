#pragma once
// The real game, started in this process the way the executable starts it headless: its own
// start-up sequence on the virtual clock, with the development switches that open one level at
// once (or none, for the home scene), a documents folder of a player who has finished the
// tutorial (or not yet begun it), and the same offscreen software renderer a headless run draws
// with. Benchmarks drive it frame by frame.
//   bench::PlayedGame game({.pathid = 5, .levelid = 23});
//   game.advance(4000);              // the slices slide in, the board is built and revealed
//   game.frame(); game.render();     // one whole frame, as a window runs it
//   bench::PlayedGame home({.opening = bench::Opening::Selector});   // splash, home, play tapped
//
// Everything that reaches into the engine's backends is in PlayedGame.cpp, nowhere else in bench/.
#include <SDL.h>

#include <filesystem>
#include <memory>

namespace display {
class DisplayObject;
}
namespace game {
class HomeScene;
class Level;
class LevelScene;
namespace level {
class Menu;
}
}  // namespace game

namespace bench {

// The first screen the game is taken to.
enum class Opening {
    Level,     // the level pathid-levelid at once, through the development switches
    Home,      // the splash, then the home menu, as a returning player starts
    Selector,  // the home menu, then its play control tapped: the chapter selector
};

struct PlayedGameOptions {
    Opening opening = Opening::Level;
    int pathid = 5;
    int levelid = 23;
    // False: a player who has not done the tutorial, so the level shows its first steps.
    bool onboarded = true;
    // The level plays itself to its completion page (the development demo).
    bool demo = false;
    int pixelWidth = 750;
    int pixelHeight = 1334;
    // The holiday snow over the level; off, so that the level benchmarks measure the level alone.
    bool snow = false;
};

class PlayedGame {
  public:
    explicit PlayedGame(PlayedGameOptions options = {});
    ~PlayedGame();
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    // The update half of a frame: input, timers, tweens, per-frame listeners.
    void frame();
    // Every frame in the next ms of virtual time, without drawing.
    void advance(double ms);
    // Draws the stage into the offscreen surface, as a window draws and presents it.
    void render();
    // What the last render drew, at the device's pixel size.
    SDL_Surface* surface() const;
    // Presses and releases at a content point, or at an object's origin, one frame apart.
    void tap(double x, double y);
    void tap(const display::DisplayObject& object);
    // One phase of a touch at a content point, delivered on the next frame, which it runs.
    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);

    // The level scene on show and its board; null until the scene has made them.
    game::LevelScene* levelScene() const;
    game::Level* level() const;
    game::level::Menu* levelMenu() const;
    // The home scene on show (menu and selector); null elsewhere.
    game::HomeScene* homeScene() const;

  private:
    void openHome(bool selector);

    struct Session;
    std::filesystem::path documents_;
    std::unique_ptr<Session> session_;
};

}  // namespace bench
