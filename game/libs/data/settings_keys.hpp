#pragma once
// The settings the game stores as numbers, each declared once with its range and its default, and
// the one reader that checks a stored number before the game uses it. A hand-edited or damaged
// file can hold anything under these keys (1e300, 2.5, "3", null); what is not a whole number in
// range reads as the default.
//   int level = settings::read(settings::keys::musicVolume);   // 0, 1 or 2, whatever is stored
//   settings::set(settings::keys::lastPathUsed, 3);
#include <nlohmann/json.hpp>

#include <optional>

#include "game/libs/data/settings.hpp"

namespace settings {

// A setting stored as a whole number from `low` to `high`; anything else reads as `fallback`.
struct WholeKey {
    const char* name;
    int low, high, fallback;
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
}  // namespace keys

// The value when it is a whole number in the key's range, else nullopt.
std::optional<int> checked(const WholeKey& key, const nlohmann::json& value);
// The stored value when it is a whole number in the key's range; otherwise the key's default, or
// the caller's `fallback` where the default depends on where it is read.
int read(const WholeKey& key);
int read(const WholeKey& key, int fallback);

}  // namespace settings
