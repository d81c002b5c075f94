/*
 * Ties the editor to the command line and the scene manager. Parsing --editor sets a flag and asks
 * for the editor switch, and startEditor later reads both to decide whether to open the first
 * scene.
 */
#include "game/scenes/editor/scenes.hpp"

#include <iostream>

#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "game/libs/globals.hpp"
#include "game/scenes/editor/generate.hpp"
#include "game/scenes/editor/initiate.hpp"
#include "game/scenes/editor/load.hpp"
#include "game/scenes/editor/next.hpp"
#include "game/scenes/editor/prep.hpp"

namespace editor {
namespace {

// Set while options are parsed, so isEditorAsked and startEditor give a true answer only after
// that.
bool asked = false;

// The fade from the splash (or the start) into the editor.
constexpr double START_FADE = 250;

}  // namespace

void registerEditorScenes() {
    composer::registerScene("initiate", [] { return std::make_unique<InitiateScene>(); });
    composer::registerScene("load", [] { return std::make_unique<LoadScene>(); });
    composer::registerScene("prep", [] { return std::make_unique<PrepScene>(); });
    composer::registerScene("generate", [] { return std::make_unique<GenerateScene>(); });
    composer::registerScene("next", [] { return std::make_unique<NextScene>(); });
}

app::ExtraOption editorOption() {
    return {.name = "--editor",
            .valueName = "",
            .help = "generate every level into the documents folder (needs --simulator)",
            .apply =
                [](const std::string&) {
                    // Kept apart from the switch, which can stay off after being set. startEditor
                    // tells that case by finding this true and the switch false.
                    asked = true;
                    globals::setSwitch("USE_LEVEL_EDITOR", true);
                    return std::string();
                },
            .givesHeadlessWork = true};
}

bool isEditorAsked() {
    return asked;
}

bool startEditor() {
    if (!asked) return false;
    if (!globals::switches().USE_LEVEL_EDITOR) {
        std::cerr << "tessiva3: --editor works only with --simulator\n";
        native::requestExit(2);
        // True here too: the request has been dealt with, although no scene opens.
        return true;
    }
    // The scenes must be known by name before gotoScene asks for the first one.
    registerEditorScenes();
    composer::gotoScene("initiate", {.effect = "fade", .time = START_FADE});
    return true;
}

}  // namespace editor
