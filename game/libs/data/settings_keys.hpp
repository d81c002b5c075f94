#pragma once
// Every setting the game stores, each declared once with its type, its range and its default, and
// the readers that check a stored value before the game uses it. A hand-edited or damaged file can
// hold anything under these keys (1e300, 2.5, "3", null): a number that is not whole and in range
// reads as the default, a flag that is not true reads as false, a text that is not a text reads as
// its default.
//   int level = settings::read(settings::keys::musicVolume);   // 0, 1 or 2, whatever is stored
//   settings::set(settings::keys::lastPathUsed, 3);
//   if (settings::read(settings::keys::introShown)) ...
//   settings::set(settings::keys::completed("embrace"), true);   // "embraceCompleted"
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "game/libs/data/settings.hpp"

namespace settings {

// A setting stored as a whole number from `low` to `high`; anything else reads as `fallback`.
struct WholeKey {
    const char* name;
    int low, high, fallback;
    operator Key() const { return Key(name); }
};

// A setting stored as true or false; absent, or anything but true, reads as false.
struct FlagKey {
    const char* name;
    operator Key() const { return Key(name); }
};

// A setting stored as a text; anything else (absent, or the false a reset writes) reads as `fallback`.
struct TextKey {
    const char* name;
    const char* fallback;
    operator Key() const { return Key(name); }
};

namespace keys {
// Music and tap-sound volume levels: 0 (off), 1, 2 (full).
inline constexpr WholeKey musicVolume{"musicVolume", 0, 2, 2};
inline constexpr WholeKey effectsVolume{"effectsVolume", 0, 2, 1};
// The chapter last shown, 1 to the chapter count.
inline constexpr WholeKey lastPathUsed{"lastPathUsed", 1, 5, 1};
// Written 0 by a reset, read by nobody; declared so that it is spelled in one place.
inline constexpr WholeKey ratePrompts{"ratePrompts", 0, 1000000, 0};
// Home-screen openings counted towards the notifications prompt; a count past the bound starts again.
inline constexpr WholeKey notificationsAppOpenings{"notificationsAppOpenings", 1, 999999, 1};

// The first run's settings were written.
inline constexpr FlagKey initialized{"initialized"};
// The install's time, in the locale's form; written again by a reset.
inline constexpr TextKey installStamp{"installStamp", ""};
// The interface language the player chose ("en", "ja", ...); empty: the system's. A reset writes false.
inline constexpr TextKey language{"language", ""};
// The opening's slides were seen, so a launch opens on the splash.
inline constexpr FlagKey introShown{"introShown"};
// The first-play tutorial, the chapter selector's first visit and the hint tutorial were seen.
inline constexpr FlagKey onboarded{"onboarded"};
inline constexpr FlagKey onboardedNav{"onboarded_nav"};
inline constexpr FlagKey hintInstructionsShown{"hintInstructionsShown"};
// The holiday chapter was set up as the first one shown this season.
inline constexpr FlagKey holidayInitiated{"holidayInitiated"};
// A game reset was done at least once.
inline constexpr FlagKey gameReset{"gameReset"};
// The rating prompt: its state set up, offered from this point on, and answered by rating.
inline constexpr FlagKey ratingInitialized{"ratingInitialized"};
inline constexpr FlagKey ratingEnabled{"ratingEnabled"};
inline constexpr FlagKey rated{"rated"};
// The player signed in to the game services (Game Center's flag, also kept on other systems).
inline constexpr FlagKey gamecenter{"gamecenter"};
// The notifications prompt was shown.
inline constexpr FlagKey notificationsPrompted{"notificationsPrompted"};
// The daily result was shared.
inline constexpr FlagKey tweeted{"tweeted"};
// Levels drawn on black.
inline constexpr FlagKey sleepMode{"sleepMode"};
// Clear marks: a glyph per hue row and larger dots (clearmarks.hpp).
inline constexpr FlagKey clearMarks{"clearMarks"};

// The achievement flags, one per chapter and one per board size, set once the achievement is
// unlocked: "embraceCompleted", "master5Completed".
std::string completed(const std::string& chapter);
std::string masterCompleted(int size);
}  // namespace keys

// The value when it is a whole number in the key's range, else nullopt.
std::optional<int> checked(const WholeKey& key, const nlohmann::json& value);
// The stored value when it is a whole number in the key's range; otherwise the key's default, or
// the caller's `fallback` where the default depends on where it is read.
int read(const WholeKey& key);
int read(const WholeKey& key, int fallback);
// Whether the flag is stored as true.
bool read(const FlagKey& key);
// The stored text, or the key's default when what is stored is no text.
std::string read(const TextKey& key);

}  // namespace settings
