#pragma once
// What the home menu's controls do that needs nothing of the menu's own state: the leaderboards,
// the about section's links, the settings' volumes, feedback, reset and clear marks. Each reports
// its design event. The section shown, when one is open, shows the new volume or clear-marks state.
//   if (!home_actions::run(*home_control::named(name), name, section.get())) ...
#include <optional>
#include <string>

#include "game/classes/menu/HomeControl.hpp"

namespace game {

class MenuSection;

namespace home_actions {

// Runs one of those controls and returns true; returns false, doing nothing, for the controls that
// open, close or leave the menu.
bool run(HomeControl control, const std::string& name, MenuSection* section);

// Steps "musicVolume" or "effectsVolume" 0, 1, 2, 0... and returns the new level.
int toggleVolume(const std::string& which, MenuSection* section);

void designEvent(const std::string& id, const std::string& area,
                 const std::optional<std::string>& value = std::nullopt);

}  // namespace home_actions

}  // namespace game
