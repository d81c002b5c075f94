#pragma once
// The makers of what a level scene holds besides the board: the level menu and the two tutorials.
// Start-up keeps them in the game's wiring (tests set their own); an empty one is skipped.
//   game::wiring().menu = [](const display::GroupPtr& parent, int pathid, int levelid,
//                            const Data::RecordPtr& record, LevelHost* host) { ... };
#include <functional>
#include <memory>

#include "engine/display/Group.hpp"
#include "game/classes/instructions/Instructions.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"

namespace game {

class Level;

// The menu is made before the board, told its host (the scene, which outlives it).
using LevelMenuFactory =
    std::function<std::shared_ptr<LevelMenu>(const display::GroupPtr& parent, int pathid, int levelid,
                                             const Data::RecordPtr& record, LevelHost* host)>;
// A tutorial is made over a board on show; it reaches the scene through the level's host.
using InstructionsFactory = std::function<std::shared_ptr<Instructions>(const display::GroupPtr& parent,
                                                                        Level& level, LevelMenu* menu)>;

}  // namespace game
