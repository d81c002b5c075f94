#pragma once
// Script commands for headless runs about levels: taps a block of the level on show by its cell,
// so scripts need not know where the board sits on a given screen, and opens a level as the game
// does between levels (development runs only: it skips the locks a player goes by).
//   tap-block 2 3      # the centre of row 2, column 3 (both from 1, row 1 at the top)
//   open-level 5 23    # chapter 5, level 23, through the restart scene
#include "engine/backends/ScriptCommand.hpp"

namespace game {

// "tap-block ROW COLUMN": presses and releases at the centre of that cell of the current level;
// fails when no level is on show or the cell is off its board.
headless::Command tapBlockCommand();

// "open-level PATH LEVEL": goes to that level through the restart scene, as the game does for the
// next level; the level is on show about 200 ms of virtual time later. Refused outside simulator
// or DEBUG runs, and for a chapter or level that does not exist.
headless::Command openLevelCommand();

}  // namespace game
