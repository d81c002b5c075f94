#pragma once
// The real game, started in this process the way the executable starts it headless: its own
// start-up sequence on the virtual clock, with the development switches that open one level at
// once, a documents folder of a player who has finished the tutorial, and the same offscreen
// software renderer a headless run draws with. Benchmarks drive it frame by frame.
//   bench::PlayedGame game({.pathid = 5, .levelid = 23});
//   game.advance(4000);              // the slices slide in, the board is built and revealed
//   game.frame(); game.render();     // one whole frame, as a window runs it
//
// Everything that reaches into the engine's backends is in PlayedGame.cpp, nowhere else in bench/.
#include <SDL.h>

#include <filesystem>
#include <memory>

namespace game {
class Level;
class LevelScene;
}  // namespace game

namespace bench {

struct PlayedGameOptions {
    int pathid = 5;
    int levelid = 23;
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

    // The level scene on show and its board; null until the scene has made them.
    game::LevelScene* levelScene() const;
    game::Level* level() const;

  private:
    struct Session;
    std::filesystem::path documents_;
    std::unique_ptr<Session> session_;
};

}  // namespace bench
