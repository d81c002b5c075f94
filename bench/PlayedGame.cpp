#include "bench/PlayedGame.hpp"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/backends/App.hpp"
#include "engine/backends/SdlHandles.hpp"
#include "engine/backends/headless/Session.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/files/Files.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "engine/system/SystemEvents.hpp"
#include "game/libs/data/settings.hpp"
#include "game/scenes/level.hpp"
#include "game/startup.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A player past the intro and the tutorial, so the level plays as it does from then on.
fs::path makeDocuments() {
    std::string pattern = (fs::temp_directory_path() / "tessiva3-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a documents folder");
    fs::path folder = pattern;
    std::ofstream(folder / settings::kDataFile) << nlohmann::json{
        {"initialized", true},
        {"onboarded", true},
        {"introShown", true},
        {"hintInstructionsShown", true}}.dump();
    return folder;
}

sys::Facts factsFor(const PlayedGameOptions& options) {
    sys::Facts facts;
    facts.pixelWidth = options.pixelWidth;
    facts.pixelHeight = options.pixelHeight;
    facts.simulator = true;  // the switches below are honoured only there
    facts.seed = 1;
    facts.switches = {{"DEBUG", "1"},
                      {"DEBUG_PLAY_LEVEL", "1"},
                      {"DEBUG_PATH", std::to_string(options.pathid)},
                      {"DEBUG_LEVEL", std::to_string(options.levelid)}};
    // These documents name no chapter, which counts as the holiday one: snow unless hidden.
    if (!options.snow) facts.switches.emplace("DEBUG_HIDE_EFFECTS", "1");
    return facts;
}

}  // namespace

// The headless session keeps its own offscreen target private, so the benchmark draws into one
// of its own of the same size, with the same software renderer.
struct PlayedGame::Session {
    headless::Session session;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;

    Session(int width, int height) {
        target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!target) throw std::runtime_error(SDL_GetError());
        renderer = SDL_CreateSoftwareRenderer(target);
        if (!renderer) throw std::runtime_error(SDL_GetError());
    }
    ~Session() {
        display::releaseRenderer(sdl::handleOf(renderer));
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
};

PlayedGame::PlayedGame(PlayedGameOptions options) : documents_(makeDocuments()) {
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    files::setDirectory(files::Directory::Documents, documents_);
    files::setDirectory(files::Directory::Caches, documents_ / ".caches");
    files::setDirectory(files::Directory::Temporary, documents_ / ".caches" / "tmp");
    sys::setFacts(factsFor(options));
    sys::seedRandomFromClock();
    session_ = std::make_unique<Session>(options.pixelWidth, options.pixelHeight);
    engine::resetWorld();
    logging::setPrinting(false);
    // What the executable's runner and main do before the first frame.
    app::Hooks hooks = startup::hooks();
    app::applyContentArea(hooks.contentArea(sys::facts()));
    startup::wire();
    game::registerLevelScenes();
    startup::launch();
    logging::setPrinting(false);
    sys::sendSystemEvent("applicationStart");
}

PlayedGame::~PlayedGame() {
    engine::resetWorld();
    session_.reset();
    settings::unload();
    std::error_code ec;
    fs::remove_all(documents_, ec);
}

void PlayedGame::frame() {
    session_->session.frame();
}

void PlayedGame::advance(double ms) {
    session_->session.advance(ms);
}

void PlayedGame::render() {
    SDL_Surface* target = surface();
    display::render(sdl::handleOf(session_->renderer), {target->w, target->h});
    SDL_RenderPresent(session_->renderer);
}

SDL_Surface* PlayedGame::surface() const {
    return session_->target;
}

game::LevelScene* PlayedGame::levelScene() const {
    return dynamic_cast<game::LevelScene*>(composer::getScene("level"));
}

game::Level* PlayedGame::level() const {
    auto* scene = levelScene();
    return scene ? scene->getLevel().get() : nullptr;
}

}  // namespace bench
