/*
 * Reaches the slots held in the game's wiring and routes each alert to the showAlert slot or the
 * platform, so just one of them receives the listener.
 */
#include "game/libs/collaborators.hpp"

#include "engine/native/Native.hpp"
#include "game/wiring.hpp"

namespace collaborators {

Slots& slots() {
    return game::wiring().slots;
}

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertListener listener) {
    if (slots().showAlert) {
        slots().showAlert(title, message, buttons, std::move(listener));
    } else {
        native::showAlert(title, message, buttons, std::move(listener));
    }
}

}  // namespace collaborators
