#include "services/game_services.hpp"

#include "services/local_game_services.hpp"

namespace game_services {
namespace {

std::unique_ptr<Client>& installed() {
    static std::unique_ptr<Client> c;
    return c;
}

}  // namespace

Client& client() {
    if (!installed()) installed() = std::make_unique<LocalGameServices>();
    return *installed();
}

void setClient(std::unique_ptr<Client> client) {
    installed() = std::move(client);
}

void reset() {
    installed().reset();
}

}  // namespace game_services
