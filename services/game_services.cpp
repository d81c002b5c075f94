/*
 * Routes client(), setClient() and reset() through one slot shared by the whole program, and
 * registers reset() under the name "game_services".
 */
#include "services/game_services.hpp"

#include "engine/system/Resets.hpp"
#include "services/InstalledClient.hpp"
#include "services/local_game_services.hpp"

namespace game_services {
namespace {

services::InstalledClient<Client, LocalGameServices>& installed() {
    // Built on the first call, so a caller running during static initialisation still finds it.
    static services::InstalledClient<Client, LocalGameServices> slot;
    return slot;
}

// A fresh client on next use.
[[maybe_unused]] const bool registered = resets::add("game_services", [] { reset(); });

}  // namespace

Client& client() {
    return installed().get();
}

void setClient(std::unique_ptr<Client> client) {
    installed().set(std::move(client));
}

void reset() {
    installed().reset();
}

}  // namespace game_services
