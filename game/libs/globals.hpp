#pragma once
// The game's constants, its chapter table, the build switches, the interface language with the
// text lookup, and a few small rules several parts of the game share.
//   std::string title = globals::translate("Reset Game");
//   int pathid = globals::getPathIDByName("embrace");   // 3
//   auto dots = globals::getMoveCountLayout(count, 4);  // offsets from the block's centre
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"

namespace globals {

// Chapters ("paths"), numbered from 1.
inline constexpr int PATH_COUNT = 5;
inline constexpr std::array<const char*, PATH_COUNT> PATH_NAMES{"holiday", "enlighten", "embrace",
                                                                "enrapture", "endurance"};
inline constexpr std::array<int, PATH_COUNT> LEVEL_COUNT{50, 30, 30, 30, 30};
inline constexpr int LAST_PATH_ID = 5;
inline constexpr int FIRST_DEFAULT_PATH_ID = 2;

inline constexpr int MAX_COLORS = 7;
inline constexpr int MAX_MOVES = 6;
inline constexpr double HEADER_SLICE_HEIGHT = 50;
inline constexpr double FOOTER_SLICE_HEIGHT = 7;
inline constexpr double PATH_CENTER_ROW_PADDING = 12;
inline constexpr double PATH_CENTER_ROW_Y_OFFSET = 40;
inline constexpr int MIN_HINT_LEVEL_ID = 12;
inline constexpr int RATE_MIN_LEVEL_ID = 15;
inline constexpr int RATE_FREQUENCY = 10;

inline constexpr const char* DEFAULT_LANGUAGE = "en";
inline constexpr std::array<const char*, 10> LOCALIZATIONS{"en", "fr", "de", "it", "ja",
                                                           "zh", "es", "ru", "ko", "pt"};

// Extra height of the music row in the menus' footers: a seventh of the content width less a band.
inline double FOOTER_SLICE_HEIGHT_MUSIC_OFFSET() {
    return display::contentWidth() / MAX_COLORS - FOOTER_SLICE_HEIGHT;
}

// Levels in a chapter by number; 0 for a number that is no chapter.
int levelCount(int pathid);
// A chapter's name by number; empty for a number that is no chapter.
std::string pathName(int pathid);

// Build switches as built or asked for on the command line (--switch NAME in the simulator).
struct Switches {
    bool DEBUG = false;
    bool DEBUG_PLAY_LEVEL = false;
    int DEBUG_PATH = 1;
    int DEBUG_LEVEL = 50;
    bool DEBUG_HIDE_EFFECTS = false;
    bool DEMO = false;
    bool USE_LEVEL_EDITOR = false;
    bool GENERATE_EASY_LEVELS = false;
    bool ENABLE_ALL_LEVELS = false;
    std::string TEST_LANGUGAGE;  // empty: off
};
// The switches in force: outside the simulator DEMO, DEBUG, DEBUG_HIDE_EFFECTS, ENABLE_ALL_LEVELS
// and USE_LEVEL_EDITOR are off whatever was asked; DEBUG_PLAY_LEVEL and TEST_LANGUGAGE need DEBUG.
Switches switches();
// Sets the switches as asked (the build's defaults, or the command line's).
void setSwitches(const Switches& asked);
// Turns one switch on by name ("DEMO", "USE_LEVEL_EDITOR", ...). False for an unknown name.
bool setSwitch(const std::string& name, bool on = true);

// Where chapter and level files are read: the resource tree, or the documents in editor mode.
files::Directory DATA_DIRECTORY();

// The store's numeric app id and the short link to the store page (build settings).
std::string APP_ID();
std::string APP_URL();

// Chapters.
// The chapter number of a name; 1 when no chapter has that name.
int getPathIDByName(const std::string& name);
// The chapter number in the setting "lastPathUsed"; 1 when absent or no chapter.
int getCurrentPathID();
// The name of the chapter in the setting "lastPathUsed".
std::string getCurrentPathName();
// 1 (holiday) from 20 November to the end of January by the local date, otherwise 2.
int getInitialPathID();

// Language.
// Reads the device's language preference, keeps a supported two-letter code (else "en"),
// stores it in the setting "language" and refreshes the cache.
void updateLanguage();
void setLanguage(const std::string& code);
// The setting "language"; empty when it is not a text (false right after a reset).
std::string getLanguage();
bool isLanguageValid(const std::string& code);
// Copies the setting "language" into the cache.
void setLanguageCache();
// The cached code (filled from the setting when empty); TEST_LANGUGAGE overrides it in debug.
std::string getLanguageCache();
// The cached language is not English.
bool isInternational();
// International and Korean, Japanese or Chinese (callers pick fonts with it).
bool isAsian();
// The text in the player's language; English texts found in the table may be padded with a blank
// on each side. Texts missing from the table pass through unchanged.
std::string translate(const std::string& text, bool pad = false);

// The local date and time now as text, in the locale's "%c" form (install and reset stamps).
std::string localTimeStamp();

// Shared rules.
// The colour of BACKGROUND during a level: white, or black with the setting "sleepMode".
display::Color getBackgroundColor(int pathid = 0);

struct DotOffset {
    double x = 0, y = 0;
};
using DotLayout = std::vector<DotOffset>;
// The six dot layouts (for 1 to 6 dots, at index count - 1) with the spacing for `count` dots;
// `size` is the base spacing (4 for the circle picture, 8 for the other pictures).
std::array<DotLayout, 6> getMoveCountPositions(int count, double size);
// The layout for `count` dots: getMoveCountPositions(count, size) at count; empty outside 1 to 6.
DotLayout getMoveCountLayout(int count, double size);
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

// Clears the language cache and the slots (tests, game reset of the run-time state).
void resetSlots();

}  // namespace globals
