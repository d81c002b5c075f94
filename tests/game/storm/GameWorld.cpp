/*
 * Brings up the whole game, or the level editor alone, inside a headless world and takes it down
 * again. The constructor sets the world and the editor switch, and launch() then resets the
 * engine, registers scenes and sends the start event. launch() can be repeated on the same
 * documents.
 */
#include "tests/game/storm/GameWorld.hpp"

#include "engine/files/Files.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/SystemEvents.hpp"
#include "game/libs/globals.hpp"
#include "game/scenes/default.hpp"
#include "game/scenes/editor/scenes.hpp"
#include "game/scenes/home.hpp"
#include "game/scenes/level.hpp"
#include "game/startup.hpp"

namespace storm {
namespace {

testsupport::WorldOptions worldOptions(const GameOptions& options) {
    // The editor needs the simulator, so asking for it turns that on.
    return {.model = options.model,
            .pixelWidth = options.pixelWidth,
            .pixelHeight = options.pixelHeight,
            .simulator = options.simulator || options.editor,
            .date = testsupport::noonOn(options.year, options.month, options.day),
            .seed = options.seed};
}

}  // namespace

GameWorld::GameWorld(GameOptions options) : world(worldOptions(options)), options_(options) {
    if (options.editor) globals::setSwitch("USE_LEVEL_EDITOR", true);
}

GameWorld::~GameWorld() {
    // Switches are global and would otherwise reach the next world.
    globals::setSwitches({});
}

void GameWorld::launch() {
    ++launches_;
    engine::resetWorld();
    if (options_.editor) {
        // As main() starts the editor: its scenes only, from a fade.
        editor::registerEditorScenes();
        composer::gotoScene("initiate", {.effect = "fade", .time = 250});
        sys::sendSystemEvent("applicationStart");
        return;
    }
    // Wiring and scene registration come before the launch that uses them.
    startup::wire();
    game::registerOpeningScenes();
    game::registerHomeScene();
    game::registerLevelScenes();
    startup::launch();
    sys::sendSystemEvent("applicationStart");
}

}  // namespace storm
