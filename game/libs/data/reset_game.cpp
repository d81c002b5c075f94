/*
 * Asks the player to confirm, then resets the player files and the music and fades to the splash
 * scene.
 */
#include "game/libs/data/reset_game.hpp"

#include "engine/scene/Composer.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"

namespace userdata {

void reset() {
    using globals::translate;
    collaborators::showAlert(translate("Reset Game"), translate("Are you sure you want to reset the game?"),
                             {translate("No"), translate("Yes")}, [](int button) {
                                 // Button 2 is Yes, counting from 1; other answers change nothing.
                                 if (button == 2) resetGame();
                             });
}

void resetGame() {
    // Files go first, so the later steps start from reset data.
    resetPlayerFiles();
    collaborators::call(collaborators::slots().musicReset);
    composer::gotoScene("splash", {.effect = "fade", .time = 1000});
}

}  // namespace userdata
