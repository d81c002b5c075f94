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
    std::tm date{};
    date.tm_year = options.year - 1900;
    date.tm_mon = options.month - 1;
    date.tm_mday = options.day;
    date.tm_hour = 12;
    return {.model = options.model,
            .pixelWidth = options.pixelWidth,
            .pixelHeight = options.pixelHeight,
            .simulator = options.simulator || options.editor,
            .date = date,
            .seed = options.seed};
}

}  // namespace

GameWorld::BuiltResources::BuiltResources() : previous(files::directory(files::Directory::Resource)) {
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
}

GameWorld::BuiltResources::~BuiltResources() {
    files::setDirectory(files::Directory::Resource, previous);
}

GameWorld::GameWorld(GameOptions options) : world(worldOptions(options)), options_(options) {
    if (options.editor) globals::setSwitch("USE_LEVEL_EDITOR", true);
}

GameWorld::~GameWorld() {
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
    startup::wire();
    game::registerOpeningScenes();
    game::registerHomeScene();
    game::registerLevelScenes();
    startup::launch();
    sys::sendSystemEvent("applicationStart");
}

}  // namespace storm
