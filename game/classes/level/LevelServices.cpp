#include "game/classes/level/LevelServices.hpp"

namespace game {

LevelServices& levelServices() {
    static LevelServices services;
    return services;
}

}  // namespace game
