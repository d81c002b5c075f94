#include "services/push.hpp"

#include "services/local_push.hpp"

namespace push {
namespace {

std::unique_ptr<Client>& installed() {
    static std::unique_ptr<Client> c;
    return c;
}

}  // namespace

Client& client() {
    if (!installed()) installed() = std::make_unique<LocalPush>();
    return *installed();
}

void setClient(std::unique_ptr<Client> client) {
    installed() = std::move(client);
}

void reset() {
    installed().reset();
}

}  // namespace push
