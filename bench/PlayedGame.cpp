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
#include "game/classes/level/Menu.hpp"
#include "game/libs/data/settings.hpp"
#include "game/scenes/default.hpp"
#include "game/scenes/home.hpp"
#include "game/scenes/level.hpp"
#include "game/startup.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A player past the intro (and the tutorial, when onboarded), so the screens show as they do
// from then on.
fs::path makeDocuments(bool onboarded) {
    std::string pattern = (fs::temp_directory_path() / "tessiva3-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a documents folder");
    fs::path folder = pattern;
    std::ofstream(folder / settings::kDataFile) << nlohmann::json{
        {"initialized", true},
        {"onboarded", onboarded},
        {"introShown", true},
        {"holidayInitiated", true},  // else the holiday season shows the intro again
        {"hintInstructionsShown", true}}.dump();
    return folder;
}

sys::Facts factsFor(const PlayedGameOptions& options) {
    sys::Facts facts;
    facts.pixelWidth = options.pixelWidth;
    facts.pixelHeight = options.pixelHeight;
    facts.simulator = true;  // the switches below are honoured only there
    facts.seed = 1;
    // The music's cues change the home menu's showcase and pulse its controls; held, the home
    // screens stand still like the level does.
    facts.switches = {{"DEBUG", "1"}, {"DEBUG_HOLD_CUES", "1"}};
    if (options.opening == Opening::Level) {
        facts.switches.emplace("DEBUG_PLAY_LEVEL", "1");
        facts.switches.emplace("DEBUG_PATH", std::to_string(options.pathid));
        facts.switches.emplace("DEBUG_LEVEL", std::to_string(options.levelid));
    }
    if (options.demo) facts.switches.emplace("DEMO", "1");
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

PlayedGame::PlayedGame(PlayedGameOptions options) : documents_(makeDocuments(options.onboarded)) {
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
    game::registerOpeningScenes();
    game::registerHomeScene();
    game::registerLevelScenes();
    startup::launch();
    logging::setPrinting(false);
    sys::sendSystemEvent("applicationStart");
    if (options.opening != Opening::Level) openHome(options.opening == Opening::Selector);
}

// The splash moves on to the home menu, whose entrance is over by then; the selector slides in
// once play is tapped.
void PlayedGame::openHome(bool selector) {
    constexpr double kSplashMs = 2500, kEntranceMs = 6000, kSelectorMs = 3000;
    advance(kSplashMs + kEntranceMs);
    auto* home = homeScene();
    if (!home || !home->getMenu()) throw std::runtime_error("the game did not reach the home menu");
    if (!selector) return;
    const auto* play = home->getMenu()->getControl("play");
    if (!play || !play->group) throw std::runtime_error("the home menu has no play control");
    tap(*play->group);
    advance(kSelectorMs);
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

void PlayedGame::tap(double x, double y) {
    session_->session.tap(x, y);
}

void PlayedGame::tap(const display::DisplayObject& object) {
    double x = 0, y = 0;
    object.localToContent(0, 0, x, y);
    tap(x, y);
}

void PlayedGame::press(double x, double y) {
    session_->session.touch(display::TouchPhase::Began, x, y);
}

void PlayedGame::move(double x, double y) {
    session_->session.touch(display::TouchPhase::Moved, x, y);
}

void PlayedGame::release(double x, double y) {
    session_->session.touch(display::TouchPhase::Ended, x, y);
}

game::LevelScene* PlayedGame::levelScene() const {
    return dynamic_cast<game::LevelScene*>(composer::getScene("level"));
}

game::Level* PlayedGame::level() const {
    auto* scene = levelScene();
    return scene ? scene->getLevel().get() : nullptr;
}

game::level::Menu* PlayedGame::levelMenu() const {
    auto* scene = levelScene();
    return scene ? dynamic_cast<game::level::Menu*>(scene->getMenu()) : nullptr;
}

game::HomeScene* PlayedGame::homeScene() const {
    if (composer::getSceneName() != "home") return nullptr;
    return dynamic_cast<game::HomeScene*>(composer::getScene("home"));
}

}  // namespace bench
