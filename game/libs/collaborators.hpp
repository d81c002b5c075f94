#pragma once
// What start-up, system events, the game reset and the menus ask of game modules that live elsewhere (music,
// leaderboards, snow, push, rating prompt), and the alert they confirm with. Each is a slot of the
// game's wiring (game/wiring.hpp), filled by start-up; an empty slot is skipped, so the shell runs
// (and is tested) without them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/libs/globals.hpp"

namespace collaborators {

// What start-up hands to the rating prompt it creates.
struct RatingConfig {
    std::string appID;
    bool isApple = false;
    int askFrequency = globals::RATE_FREQUENCY;
    std::string title, caption;
    std::vector<std::string> buttons;  // rate, later, never
    std::function<void(const std::string& phase)> listener;
};

using AlertListener = std::function<void(int button)>;

struct Slots {
    // Music engine: set up, fade in on start and resume, quiet on suspend, fade out and reset.
    std::function<void()> musicInit, musicFadeIn, musicQuiet, musicReset;
    // Game services: sign in (at start, and on iOS at every resume).
    std::function<void()> leaderboardsInit;
    // Their screens: the boards (on a chapter's board with a score, or every board when both are
    // absent) and the achievements.
    std::function<void(std::optional<int> pathid, std::optional<int> score)> leaderboardsShow;
    std::function<void()> leaderboardsShowAchievements;
    // Seasonal snow on the overlay layer; after a stop, flakes already falling fall on.
    std::function<void()> startSnow, stopSnow;
    // Push client, with automatic registration off: the push-service id and the sender number.
    std::function<void(const std::string& serviceID, const std::string& senderID)> pushInit;
    // Makes the rating prompt start-up keeps in globals::RATING.
    std::function<std::shared_ptr<globals::RatingPrompt>(const RatingConfig&)> makeRatingPrompt;
    // Native alert with up to three buttons; the listener hears the button pressed, from 1.
    // Empty: the platform's own alert (native::showAlert).
    std::function<void(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, AlertListener listener)>
        showAlert;
};

// The slots in use (the wiring's).
Slots& slots();

// Calls a slot when it is filled.
template <class F, class... Args>
void call(const F& slot, Args&&... args) {
    if (slot) slot(std::forward<Args>(args)...);
}

// Shows an alert through the slot, or the platform's alert when the slot is empty.
void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertListener listener);

}  // namespace collaborators
