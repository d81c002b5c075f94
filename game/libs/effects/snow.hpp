#pragma once
// The holiday snow: flakes fall over every scene, on one layer in front of everything. While it
// runs, a repeating timer adds a flake each period and a per-frame update moves every flake,
// removing those that have left the screen. Stopping ends the timer only; the flakes in the air
// fall out, and the per-frame update goes with the last of them, so a stopped snow keeps no
// frames coming.
//   snow::start();  // the holiday chapter is on show
//   snow::stop();   // any other chapter
#include <memory>

#include "engine/display/Display.hpp"
#include "game/classes/effects/Snowflake.hpp"

namespace snow {

// Flake scales, in tenths.
inline constexpr int MIN_SCALE = 2;
inline constexpr int MAX_SCALE = 8;
// Where each flake starts: just above the top edge.
inline constexpr double START_Y = -10;
// How far below the screen's bottom edge a flake goes before it is removed.
inline constexpr double REMOVAL_MARGIN = 20;

// Milliseconds between two new flakes: 65 on a retina iPad, 85 on the other newer devices,
// otherwise a whole number from 150 to 200 drawn once for the run.
int TIMER_ITERATION();

// Creates the layer when needed, brings it to the front, shows it and starts making flakes. Does
// nothing under the build switch DEBUG_HIDE_EFFECTS.
void start();
// No new flakes; those falling go on until they leave the screen.
void stop();
// Makes the layer visible.
void show();

bool isEnabled();
void enable();
void disable();
// Whether the layer exists.
bool isCreated();
// Makes the layer on the overlay, in front of what is there.
void create();
// Stops everything and removes the layer with its flakes.
void destroy();

// A new flake at a random place along the top edge, on the layer.
game::SnowflakePtr newFlake();
// One frame: removes the flakes past the screen and moves the others.
void update();

// The layer (null until created), and whether the timer and the per-frame update run.
display::GroupPtr getLayer();
bool isTimerRunning();
bool isUpdating();

// Forgets the layer, the timer, the flags and the period (the engine's reset has dropped the
// stage, the timers and the per-frame listeners already).
void reset();

}  // namespace snow
