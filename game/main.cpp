// The game's entry: the engine's runner with the game's start-up.
#include "game/libs/contact_sheet.hpp"
#include "game/scenes/level.hpp"
#include "game/startup.hpp"

int main(int argc, char** argv) {
    app::Hooks hooks = startup::hooks();
    hooks.options.push_back(contact_sheet::option());
    hooks.start = [start = hooks.start] {
        if (contact_sheet::isAsked()) return contact_sheet::run();
        game::registerLevelScenes();
        start();
    };
    return app::run(argc, argv, hooks);
}
