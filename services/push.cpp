/*
 * Holds the program's one push client in a single slot, which client, setClient and reset all go
 * through.
 */
#include "services/push.hpp"

#include "services/InstalledClient.hpp"
#include "services/local_push.hpp"

namespace push {
namespace {

services::InstalledClient<Client, LocalPush>& installed() {
    // Built on first use, so start-up order does not matter.
    static services::InstalledClient<Client, LocalPush> slot;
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

}  // namespace push
