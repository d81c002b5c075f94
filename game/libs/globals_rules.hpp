#pragma once
// The part of `globals` that needs no display: the game's constants, the time stamp of installs
// and resets, and the run-time slots the player files touch when the game is reset. The rules and
// the player files' data layers include this header; the screens include globals.hpp, which brings
// it along with the display slots.
//   if (pathid < 1 || pathid > globals::PATH_COUNT) return;
//   if (globals::RATING) globals::RATING->reset();
#include <memory>
#include <string>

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

// The local date and time now as text, in the locale's "%c" form (install and reset stamps).
std::string localTimeStamp();

// The rating prompt as the rest of the game sees it (its own class fills the slot at start-up).
class RatingPrompt {
  public:
    virtual ~RatingPrompt() = default;
    // Counts an occasion and asks when it is time.
    virtual void askToRate() = 0;
    // Forgets the player's answers (game reset).
    virtual void reset() = 0;
};

// Run-time slots filled at start-up and by the scenes (the display slots are in globals.hpp).
inline bool ONBOARDED = false;
inline std::shared_ptr<RatingPrompt> RATING;

}  // namespace globals
