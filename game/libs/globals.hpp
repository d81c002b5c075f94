#pragma once
// The game's constants and a few small rules several modules of the game share, with the run-time
// slots start-up fills. The chapter table, the build switches and the interface language have
// modules of their own; they keep their names in `globals` and come with this header. What needs
// no display (the constants, the rating slot) is in globals_rules.hpp, which the rules include.
//   std::string title = globals::translate("Reset Game");
//   int pathid = globals::getPathIDByName("embrace");   // 3
#include <memory>
#include <string>

#include "engine/display/Display.hpp"
#include "game/libs/globals_rules.hpp"

namespace globals {

// Extra height of the music row in the menus' footers: a seventh of the content width less a band.
inline double FOOTER_SLICE_HEIGHT_MUSIC_OFFSET() {
    return display::contentWidth() / MAX_COLORS - FOOTER_SLICE_HEIGHT;
}

// The store's numeric app id and the short link to the store page (build settings).
std::string APP_ID();
std::string APP_URL();

// The colour of BACKGROUND during a level: white, or black with the setting "sleepMode".
display::Color getBackgroundColor(int pathid = 0);
// Whether completing this level may offer the rating prompt; writes "ratingEnabled" once true.
bool isRatingEnabled(int levelid);

// Run-time slots filled at start-up and by the scenes.
inline display::RectPtr BACKGROUND;
inline display::ImagePtr logo;
inline display::ImagePtr logo3;

// Empties the slots and the language cache, as at launch.
void resetSlots();

}  // namespace globals
