/*
 * Keeps one process-wide client slot behind free functions; the local client is made by the first
 * client() call that finds the slot empty.
 */
#include "services/game_services.hpp"

#include "services/InstalledClient.hpp"
#include "services/local_game_services.hpp"

namespace game_services {
namespace {

services::InstalledClient<Client, LocalGameServices>& installed() {
    static services::InstalledClient<Client, LocalGameServices> slot;
    return slot;
}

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
