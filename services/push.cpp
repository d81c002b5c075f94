/*
 * Hands client(), setClient() and reset() on to a single shared slot, and registers reset() under
 * "push".
 */
#include "services/push.hpp"

#include "engine/system/Resets.hpp"
#include "services/InstalledClient.hpp"
#include "services/local_push.hpp"

namespace push {
namespace {

services::InstalledClient<Client, LocalPush>& installed() {
    // A function-local static, so it is constructed on first use, whatever order the files' static
    // initialisers run in.
    static services::InstalledClient<Client, LocalPush> slot;
    return slot;
}

// A fresh client on next use.
[[maybe_unused]] const bool registered = resets::add("push", [] { reset(); });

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
