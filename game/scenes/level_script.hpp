#pragma once
// A script command for headless runs: taps a block of the level on show by its cell, so scripts
// need not know where the board sits on a given screen.
//   tap-block 2 3      # the centre of row 2, column 3 (both from 1, row 1 at the top)
#include "engine/backends/ScriptCommand.hpp"

namespace game {

// "tap-block ROW COLUMN": presses and releases at the centre of that cell of the current level;
// fails when no level is on show or the cell is off its board.
headless::Command tapBlockCommand();

}  // namespace game
