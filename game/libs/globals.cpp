/*
 * Answers a few questions the game shares from the build settings and the stored settings, and
 * empties the run-time slots both on a direct call and through the hook registered with resets.
 */
#include "game/libs/globals.hpp"

#include "engine/system/Resets.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"

namespace globals {

std::string APP_ID() {
    return build_settings::get("APP_ID");
}

std::string APP_URL() {
    return build_settings::get("APP_URL");
}

display::Color getBackgroundColor(int) {
    if (settings::read(settings::keys::sleepMode)) return {0, 0, 0, 1};
    return {1, 1, 1, 1};
}

bool isRatingEnabled(int levelid) {
    // Reaching level 15 turns the setting on, so a later call for level 3 also returns true while
    // it stays on. The write is skipped when the setting is already on.
    bool enabled = settings::read(settings::keys::ratingEnabled) || levelid >= RATE_MIN_LEVEL_ID;
    if (enabled && !settings::read(settings::keys::ratingEnabled))
        settings::set(settings::keys::ratingEnabled, true);
    return enabled;
}

void resetSlots() {
    clearLanguageCache();
    ONBOARDED = false;
    BACKGROUND.reset();
    RATING.reset();
    logo.reset();
    logo3.reset();
}

namespace {
// The run-time slots empty, as at launch.
[[maybe_unused]] const bool registered = resets::add("globals", [] { resetSlots(); });
}  // namespace

}  // namespace globals
