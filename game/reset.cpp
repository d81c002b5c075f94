#include "game/reset.hpp"

#include "engine/scene/Runtime.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/effects/snow.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/leaderboards.hpp"
#include "game/libs/music.hpp"
#include "game/libs/notifications.hpp"
#include "game/libs/translations.hpp"
#include "game/wiring.hpp"
#include "services/analytics.hpp"
#include "services/game_services.hpp"
#include "services/push.hpp"

namespace game {

void resetModules() {
    // The wiring first: nothing below may call into a collaborator of the old world.
    wiring() = Wiring{};
    // Nothing plays at launch; the channel is the engine's, so the track is stopped before it is
    // forgotten.
    music::stop();
    music::unload();
    globals::resetSlots();
    snow::reset();
    settings::unload();
    userdata::unload();
    translations::reload();
    build_settings::reload();
    fonts::reload();
    device::reload();
    analytics::resetClient();
    leaderboards::reset();
    notifications::reset();
    game_services::reset();
    push::reset();
}

void installReset() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::addResetStep(resetModules);
}

}  // namespace game
