#pragma once
// The launch of the game: the start-up sequence, the handlers for the application's system events
// and the back key, and what the game adds to the command line and to scripts.
//   int main(int argc, char** argv) { return app::run(argc, argv, startup::hooks()); }
#include <string>
#include <vector>

#include "engine/backends/App.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/AlertView.hpp"

namespace startup {

// Everything the game hands to the engine's runner: content area, start, options, script commands.
// It also adds the game's modules to the engine's reset (game/reset.hpp).
app::Hooks hooks();

// Fills the game's wiring (game/wiring.hpp) with the modules this build has: the music engine's
// start-up, system-event and game-reset slots, the level menu and the tutorials, the game services,
// push client and rating prompt with the level's scores and achievements. In the simulator it logs
// each entry left empty, once. Runs before launch, after the world's reset.
void wire();

// How alerts drawn in the window look: the game's faces (following the language) and colours.
native::AlertStyle alertStyle();

// The start-up sequence, in order; it ends by opening the first scene and starting analytics.
void launch();

// Writes the first-run settings when "initialized" is not true.
void writeFirstRunSettings();
// Makes the initial chapter current and shows the intro again on the first launch of a holiday season.
void applyHolidayRule();
// The name of the first scene: "default" until the intro has been shown, then "splash".
std::string firstSceneName();

// "applicationStart", "applicationResume" and "applicationSuspend"; true for start and resume.
bool onSystemEvent(const std::string& type);
// The back key: in a level (or between levels) back to home; anywhere else the app ends.
bool onKey(const std::string& name, input::KeyPhase phase);

// --events FILE.
std::vector<app::ExtraOption> options();
// expect-setting KEY JSON.
std::vector<headless::Command> commands();

}  // namespace startup
