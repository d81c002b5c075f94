#pragma once
// The game's step in the engine's reset: engine::resetWorld() leaves the game as at launch, so a
// run (or a test) starts from a clean world without resetting modules one by one.
//   game::installReset();   // once, before the first world is set up
//   engine::resetWorld();   // the engine, then every game module
namespace game {

// Puts every game module back as at launch, by the resets the modules register beside their state
// (engine/system/Resets.hpp): the wiring empty first; the run-time slots (ONBOARDED, BACKGROUND,
// RATING, logo, logo3) and the language cache empty; the settings, the player's progress, the
// translation table, the build settings and the font records read again on next use; the music
// engine and its cues stopped and forgotten; the device classified again from the machine's facts;
// analytics unconfigured; the game services and push clients fresh, with the leaderboards' flags
// and the push prompt's pending step cleared; no clear-marks listener left. The build switches and
// what the command line asked for stay: they are given before the world is set up.
void resetModules();

// Adds resetModules to every later engine::resetWorld; calling it again adds nothing.
void installReset();

}  // namespace game
