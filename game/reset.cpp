#include "game/reset.hpp"

#include "engine/scene/Runtime.hpp"
#include "engine/system/Resets.hpp"

namespace game {

void resetModules() {
    // Each module registered its own reset beside its state; the wiring's runs first.
    resets::runAll();
}

void installReset() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::addResetStep(resetModules);
}

}  // namespace game
