/*
 * Answers a few game-wide questions from the build settings, the player's settings and the clock,
 * and empties the start-up slots.
 */
#include "game/libs/globals.hpp"

#include <ctime>

#include "engine/system/System.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"

namespace globals {

std::string APP_ID() {
    return build_settings::get("APP_ID");
}

std::string APP_URL() {
    return build_settings::get("APP_URL");
}

std::string localTimeStamp() {
    std::tm now = sys::localTime();
    char text[128];
    size_t length = std::strftime(text, sizeof text, "%c", &now);
    return std::string(text, length);
}

display::Color getBackgroundColor(int) {
    if (settings::isTrue("sleepMode")) return {0, 0, 0, 1};
    return {1, 1, 1, 1};
}

bool isRatingEnabled(int levelid) {
    // With RATE_MIN_LEVEL_ID at 15, level 14 counts only if the setting is already true. Level 15
    // turns the setting on, and from then on level 3 passes too.
    bool enabled = settings::isTrue("ratingEnabled") || levelid >= RATE_MIN_LEVEL_ID;
    if (enabled && !settings::isTrue("ratingEnabled")) settings::set("ratingEnabled", true);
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

}  // namespace globals
