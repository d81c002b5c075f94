// The game's entry: the engine's runner with the game's start-up (or the art contact sheet, or
// the level editor).
#include "game/libs/contact_sheet.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music_script.hpp"
#include "game/scenes/default.hpp"
#include "game/scenes/editor/scenes.hpp"
#include "game/scenes/home.hpp"
#include "game/scenes/level.hpp"
#include "game/scenes/level_script.hpp"
#include "game/startup.hpp"

int main(int argc, char** argv) {
    app::Hooks hooks = startup::hooks();
    hooks.options.push_back(contact_sheet::option());
    hooks.options.push_back(editor::editorOption());
    hooks.commands.push_back(music::expectMusicCommand());
    hooks.commands.push_back(game::tapBlockCommand());
    hooks.commands.push_back(game::openLevelCommand());
    hooks.start = [] {
        if (contact_sheet::isAsked()) return contact_sheet::run();
        if (editor::startEditor()) return;
        startup::wire();
        game::registerOpeningScenes();
        game::registerHomeScene();
        game::registerLevelScenes();
        // In the level editor the splash leads to the editor's first scene.
        if (globals::switches().USE_LEVEL_EDITOR) editor::registerEditorScenes();
        startup::launch();
    };
    return app::run(argc, argv, hooks);
}
