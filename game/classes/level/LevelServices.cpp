/*
 * Returns the wiring's own service slots, so changes there are shared.
 */
#include "game/classes/level/LevelServices.hpp"

#include "game/wiring.hpp"

namespace game {

LevelServices& levelServices() {
    return wiring().services;
}

}  // namespace game
