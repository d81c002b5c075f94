#pragma once
// The ways to the game's screens in a GameWorld, by the game's own controls and the touch queue,
// and the check that whatever screen is on show still answers: the way home, where the settings
// control still opens its section.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/classes/Level.hpp"
#include "game/classes/Menu.hpp"
#include "game/classes/Paths.hpp"
#include "game/classes/instructions/Level.hpp"
#include "game/classes/level/Menu.hpp"
#include "game/scenes/home.hpp"
#include "game/scenes/level.hpp"
#include "tests/game/storm/GameWorld.hpp"

namespace storm {

// Player files as a returning player leaves them, written before a launch.
struct Player {
    bool introShown = true;
    bool onboarded = true;
    bool hintsShown = true;  // the hint tutorial has been seen
    int lastPath = 2;
    int openLevels = 5;  // on every chapter, none solved
};
void writePlayer(const Player& player);

class Screens {
  public:
    explicit Screens(GameWorld& game) : game_(game) {}
    GameWorld& game() { return game_; }

    // Runs frames until that scene is on show and no change of scene is under way.
    ::testing::AssertionResult follow(const std::string& scene, double limitMs = 20000);
    // Runs frames until the condition holds.
    ::testing::AssertionResult until(const std::function<bool()>& condition, const std::string& what,
                                     double limitMs = 10000);

    game::HomeScene* home() const;
    game::Menu* menu() const;
    game::Paths* paths() const;
    game::LevelScene* levelScene() const;
    game::Level* level() const;
    game::level::Menu* levelMenu() const;
    game::instructions::Level* tutorial() const;

    // The home menu in its home state, its controls answering.
    ::testing::AssertionResult homeMenu();
    // A home control ("about", "settings", "play", "close", ...) or a control of the open section.
    void tapHome(const std::string& control);
    // The level on show from the home menu, as the selector opens it, ready for touches.
    ::testing::AssertionResult playLevel(int pathid, int levelid);
    // The level menu's pause control faded in and taking touches.
    bool pauseReady() const;
    void tapCell(int row, int column);
    // The next swap of the level's solution, played by taps.
    void playNextSwap();
    void tapObject(const display::ObjectPtr& object);
    // The first-play tutorial's step on show with its callouts ready, and the taps that move it on.
    ::testing::AssertionResult tutorialStep(game::instructions::Level::Step step);
    ::testing::AssertionResult walkTutorialTo(game::instructions::Level::Step step);

    // From whatever is on show, home by the game's ways out (taps, the back key); then the settings
    // control must open its section. A level asked first: its page closes, its pause control
    // opens the paused page.
    ::testing::AssertionResult answers();
    ::testing::AssertionResult levelAnswers();
    // The level editor still makes levels: it goes from scene to scene, or it has finished.
    ::testing::AssertionResult editorGoesOn();

  private:
    bool homeReady() const;
    bool actOnTutorial(game::instructions::Level::Step step);
    ::testing::AssertionResult tapCallout(const std::string& firstLine);
    std::string describe() const;

    GameWorld& game_;
};

}  // namespace storm
