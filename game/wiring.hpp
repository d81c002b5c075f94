#pragma once
// How the game's modules reach one another when they live in modules that must not know each
// other: the collaborators of start-up and the game reset, the game services a level reports to,
// and the makers of the level scene's menu and tutorials. Start-up fills it before launch (an
// empty entry is skipped, so each module also runs alone, as in tests); the engine's reset empties it.
//   game::wiring().services.postScore = [](int pathid, int score) { ... };
#include <string>
#include <vector>

#include "game/classes/level/LevelParts.hpp"
#include "game/classes/level/LevelServices.hpp"
#include "game/libs/collaborators.hpp"

namespace game {

struct Wiring {
    // Music, leaderboards, snow, push, the rating prompt and the alert (collaborators::slots()).
    collaborators::Slots slots;
    // Scores and achievements from a level (levelServices()).
    LevelServices services;
    // The level scene's menu and its two tutorials (LevelScene::set...Factory).
    LevelMenuFactory menu;
    InstructionsFactory levelInstructions, hintInstructions;
};

// The wiring in use.
Wiring& wiring();

// An entry of the wiring that nothing fills, and what the game goes without while it is empty.
struct Unfilled {
    std::string entry;  // as named in Wiring: "slots.startSnow", "services.postScore", "menu"
    std::string consequence;
};
// The entries of the wiring in use that are still empty. The alert is never one: without it the
// platform's own alert is shown.
std::vector<Unfilled> unfilled();

}  // namespace game
