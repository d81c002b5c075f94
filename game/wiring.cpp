#include "game/wiring.hpp"

namespace game {

Wiring& wiring() {
    static Wiring w;
    return w;
}

}  // namespace game
