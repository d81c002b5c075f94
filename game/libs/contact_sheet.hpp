#pragma once
// A picture of every drawing and every typographic theme on one sheet, so the set can be judged
// at a glance: each image tinted as the game tints it over a few of the game's hues, then a line
// of each theme's texts in their faces and sizes.
//   tessiva3 --headless --contact-sheet sheet.png [--pixels 320x480 for the 1x pictures]
#include <filesystem>

#include "engine/backends/Options.hpp"
#include "engine/display/Group.hpp"

namespace contact_sheet {

// The command-line option that asks for a sheet, with the file to write.
app::ExtraOption option();

// Whether a sheet was asked for on the command line.
bool isAsked();

// Draws the sheet into the file asked for and asks the run to end (exit code 1 when it fails).
void run();

// The sheet as an unattached group, in content units.
display::GroupPtr build();

}  // namespace contact_sheet
