#pragma once
// The game's constants and a few small rules several modules of the game share, with the run-time
// slots start-up fills. The chapter table, the build switches and the interface language have
// modules of their own; they keep their names in `globals` and come with this header.
//   std::string title = globals::translate("Reset Game");
//   int pathid = globals::getPathIDByName("embrace");   // 3
#include <memory>
#include <string>

#include "engine/display/Display.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/language.hpp"
#include "game/libs/switches.hpp"

namespace globals {

inline constexpr int MAX_COLORS = 7;
inline constexpr int MAX_MOVES = 6;
inline constexpr double HEADER_SLICE_HEIGHT = 50;
inline constexpr double FOOTER_SLICE_HEIGHT = 7;
inline constexpr double PATH_CENTER_ROW_PADDING = 12;
inline constexpr double PATH_CENTER_ROW_Y_OFFSET = 40;
inline constexpr int MIN_HINT_LEVEL_ID = 12;
inline constexpr int RATE_MIN_LEVEL_ID = 15;
inline constexpr int RATE_FREQUENCY = 10;

// Extra height of the music row in the menus' footers: a seventh of the content width less a band.
inline double FOOTER_SLICE_HEIGHT_MUSIC_OFFSET() {
    return display::contentWidth() / MAX_COLORS - FOOTER_SLICE_HEIGHT;
}

// The store's numeric app id and the short link to the store page (build settings).
std::string APP_ID();
std::string APP_URL();

// The local date and time now as text, in the locale's "%c" form (install and reset stamps).
std::string localTimeStamp();

// The colour of BACKGROUND during a level: white, or black with the setting "sleepMode".
display::Color getBackgroundColor(int pathid = 0);
// Whether completing this level may offer the rating prompt; writes "ratingEnabled" once true.
bool isRatingEnabled(int levelid);

// The rating prompt as the rest of the game sees it (its own class fills the slot at start-up).
class RatingPrompt {
  public:
    virtual ~RatingPrompt() = default;
    // Counts an occasion and asks when it is time.
    virtual void askToRate() = 0;
    // Forgets the player's answers (game reset).
    virtual void reset() = 0;
};

// Run-time slots filled at start-up and by the scenes.
inline bool ONBOARDED = false;
inline display::RectPtr BACKGROUND;
inline std::shared_ptr<RatingPrompt> RATING;
inline display::ImagePtr logo;
inline display::ImagePtr logo3;

// Empties the slots and the language cache, as at launch.
void resetSlots();

}  // namespace globals
