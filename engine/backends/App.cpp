#include "engine/backends/App.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/audio/Audio.hpp"
#include "engine/backends/Platform.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/backends/headless/Script.hpp"
#include "engine/backends/headless/Session.hpp"
#include "engine/backends/sdl/DeferredAudio.hpp"
#include "engine/backends/sdl/DesktopNative.hpp"
#include "engine/backends/sdl/SdlAudio.hpp"
#include "engine/backends/sdl/Window.hpp"
#include "engine/backends/web/Page.hpp"
#include "engine/display/Display.hpp"
#include "engine/files/DocumentsLock.hpp"
#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/SystemEvents.hpp"

namespace app {
namespace {

const char* kProgram = "tessiva3";

std::filesystem::path fromEnvironment(const char* variable, const std::filesystem::path& otherwise) {
    const char* value = std::getenv(variable);
    return value && *value == '/' ? std::filesystem::path(value) : otherwise;
}

std::filesystem::path home() {
    const char* value = std::getenv("HOME");
    return value && *value ? std::filesystem::path(value) : std::filesystem::temp_directory_path();
}

std::filesystem::path defaultDocuments() {
    if (char* pref = SDL_GetPrefPath("", "tessiva3")) {
        std::filesystem::path path = pref;
        SDL_free(pref);
        return path;
    }
    return fromEnvironment("XDG_DATA_HOME", home() / ".local" / "share") / "tessiva3";
}

std::filesystem::path resourceFolder() {
    std::filesystem::path base = ".";
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    }
    return base / "res";
}

// Documents, caches, temporary and resource folders; false when the documents cannot be made.
bool setDirectories(const Options& options) {
    std::filesystem::path documents = options.documents.empty() ? defaultDocuments() : options.documents;
    std::filesystem::path caches = options.documents.empty()
                                       ? fromEnvironment("XDG_CACHE_HOME", home() / ".cache") / "tessiva3"
                                       : documents / ".caches";
    std::error_code ec;
    std::filesystem::create_directories(documents, ec);
    if (!std::filesystem::is_directory(documents, ec)) {
        std::cerr << kProgram << ": cannot make the documents folder " << documents << "\n";
        return false;
    }
    files::setDirectory(files::Directory::Documents, documents);
    files::setDirectory(files::Directory::Caches, caches);
    files::setDirectory(files::Directory::Temporary, caches / "tmp");
    files::setDirectory(files::Directory::Resource, resourceFolder());
    return true;
}

void setFacts(const Options& options) {
    sys::Facts facts;
    facts.model = options.model;
    facts.pixelWidth = options.pixelWidth;
    facts.pixelHeight = options.pixelHeight;
    // Scripts run the same everywhere, so a headless run does not ask the machine's locale.
    facts.language = options.language ? *options.language : options.headless ? "en-US" : platformLanguage();
    facts.simulator = options.simulator;
    facts.date = options.date;
    facts.seed = options.seed;
    facts.switches = options.switches;
    sys::setFacts(facts);
    sys::seedRandomFromClock();
    logging::setPrinting(options.simulator);
}

void startGame(const Hooks& hooks) {
    applyContentArea(hooks.contentArea ? hooks.contentArea(sys::facts()) : ContentArea{});
    if (hooks.start) hooks.start();
    sys::sendSystemEvent("applicationStart");
}

// Whether a scene's view took part in the frame just drawn.
bool showing(const std::string& name) {
    composer::Scene* scene = name.empty() ? nullptr : composer::getScene(name);
    return scene && scene->view && scene->view->isVisible && scene->view->alpha > 0;
}

// With TESSIVA_FIRST_FRAME_MARK=1, a line on stderr for each scene the window first shows
// ("scene NAME MS"), with the last frame the scene before it was seen in, so a launch benchmark
// can time the opening scenes and the blank between them (ms since the process started).
std::function<void(double)> sceneMarks() {
    struct Seen {
        std::string scene;    // the last scene seen on the screen
        double lastSeen = 0;  // when it was last seen
    };
    return [seen = Seen{}](double ms) mutable {
        const std::string& current = composer::getSceneName();
        if (!current.empty() && current != seen.scene && showing(current)) {
            if (seen.scene.empty()) {
                std::fprintf(stderr, "scene %s %.1f\n", current.c_str(), ms);
            } else {
                std::fprintf(stderr, "scene %s %.1f after %s last seen %.1f\n", current.c_str(), ms,
                             seen.scene.c_str(), seen.lastSeen);
            }
            std::fflush(stderr);
            seen.scene = current;
        }
        if (showing(seen.scene)) seen.lastSeen = ms;
    };
}

int runScriptFile(const Options& options, const Hooks& hooks, headless::Session& session) {
    std::string text;
    std::string problem = headless::readScriptFile(options.script, text);
    if (!problem.empty()) {
        std::cerr << kProgram << ": cannot read the script " << options.script << ": " << problem << "\n";
        return 2;
    }
    headless::Script script = headless::parseScript(text, hooks.commands);
    if (!script.error.empty()) {
        std::cerr << options.script.string() << ": " << script.error << "\n";
        return 1;
    }
    startGame(hooks);
    std::string failure;
    if (headless::runScript(script, session, hooks.commands, failure) != 0) {
        std::cerr << options.script.string() << ": " << failure << "\n";
        return 1;
    }
    return native::exitRequested() ? native::exitCode() : 0;
}

int runHeadless(const Options& options, const Hooks& hooks) {
    headless::Session session;
    engine::resetWorld();
    if (!options.script.empty()) return runScriptFile(options, hooks, session);
    // An option with work of its own: run until the game says it is done.
    // An alert nobody can answer would leave it waiting for ever, so that ends the run too.
    startGame(hooks);
    std::vector<std::string> faults;
    while (!native::exitRequested() && faults.empty()) {
        session.frame();
        faults = session.takeFaults();
    }
    for (const auto& fault : faults) std::cerr << kProgram << ": " << fault << "\n";
    return faults.empty() ? native::exitCode() : 1;
}

int runWindow(const Options& options, const Hooks& hooks) {
#ifdef __EMSCRIPTEN__
    // The page's canvas; the browser runs the frames from here on.
    (void)options;
    return web::runPage(hooks.title, [&hooks] { startGame(hooks); });
#endif
    sdl::Window window(options.pixelWidth, options.pixelHeight, hooks.title);
    if (!window.isOpen()) {
        std::cerr << kProgram << ": cannot open a window (" << window.error() << ").\n"
                  << "No display? Run without a window: " << kProgram << " --headless --script FILE\n";
        return 1;
    }
    runtime::setClock(std::make_unique<runtime::RealClock>());
    engine::resetWorld();
    // The sound device opens once the first frame is up, on a worker, so neither the first frame
    // nor any later one waits for it; what the game plays before is kept until it is open.
    auto sound = std::make_unique<sdl::DeferredAudio>(
        [] { return std::unique_ptr<audio::Backend>(sdl::SdlAudio::create()); },
        // No sound device: keep the music's timing all the same.
        [] { return std::make_unique<headless::HeadlessAudio>(); }, sdl::wakeEventLoop);
    // The audio module owns it from here until the backends are dropped after the run.
    window.afterFirstFrame([deferred = sound.get()] { deferred->startOpening(); });
    if (sdl::isSet("TESSIVA_FIRST_FRAME_MARK")) window.afterEachFrame(sceneMarks());
    audio::setBackend(std::move(sound));
    native::setBackend(std::make_unique<sdl::DesktopNative>(sdl::picturesFolder(), sdl::systemClipboard()));
    startGame(hooks);
    int code = window.run();
    engine::resetWorld();
    native::setBackend(nullptr);
    audio::setBackend(nullptr);
    return code;
}

// The usage text, listing the game's own options and script commands too.
std::string usageOf(const Hooks& hooks) {
    std::vector<std::string> commands;
    for (const auto& command : hooks.commands) commands.push_back(command.synopsis);
    return usage(kProgram, hooks.options, commands);
}

// A second game on the same documents folder would overwrite the first one's saves with its own
// stale copies: it says so (in an alert too where there is a screen) and does not start. A page
// in a browser guards its storage itself. The lock is kept in `held` for the run.
bool documentsAreFree(const Options& options, const Hooks& hooks,
                      std::unique_ptr<files::DocumentsLock>& held) {
#ifdef __EMSCRIPTEN__
    (void)options, (void)hooks, (void)held;
    return true;
#else
    const auto folder = files::directory(files::Directory::Documents);
    held = std::make_unique<files::DocumentsLock>(folder);
    switch (held->outcome()) {
        case files::DocumentsLock::Outcome::Held:
            return true;
        case files::DocumentsLock::Outcome::Unavailable:
            std::cerr << kProgram << ": " << held->error()
                      << "; another copy of the game could overwrite its files\n";
            return true;
        case files::DocumentsLock::Outcome::HeldByOther:
            break;
    }
    const std::string message = "The game is already open on the documents folder " + folder.string() +
                                ". Close it, then start again.";
    std::cerr << kProgram << ": " << message << "\n";
    if (!options.headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, hooks.title.c_str(), message.c_str(), nullptr);
    return false;
#endif
}

int fail(const std::string& message, const Hooks& hooks) {
    std::cerr << kProgram << ": " << message << "\n\n" << usageOf(hooks);
    return 2;
}

}  // namespace

void applyContentArea(const ContentArea& area) {
    const auto& facts = sys::facts();
    display::setContentSize(area.width, area.height);
    display::setScreenSize(facts.pixelWidth, facts.pixelHeight);
    // Letterbox: the content area fits whole, so the tighter of the two axes sets the scale.
    display::setScaleFactor(std::min(facts.pixelWidth / area.width, facts.pixelHeight / area.height));
}

std::string platformLanguage() {
    std::string language = "en-US";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            language = locales[0].language;
            if (locales[0].country) language += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return language;
}

int run(int argc, char** argv, const Hooks& hooks) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    ParseResult parsed = parseOptions(args, hooks.options, hooks.dates);
    const Options& options = parsed.options;
    if (!parsed.error.empty()) return fail(parsed.error, hooks);
    if (options.help) {
        std::cout << usageOf(hooks);
        return 0;
    }
    for (const auto& note : options.notes) std::cerr << kProgram << ": " << note << "\n";
    for (const auto& [option, value] : options.extras) {
        std::string error = option->apply ? option->apply(value) : "";
        if (!error.empty()) return fail(error, hooks);
    }
    if (!setDirectories(options)) return 1;
    std::unique_ptr<files::DocumentsLock> lock;
    if (!documentsAreFree(options, hooks, lock)) return 1;
    setFacts(options);
    connectPlatform();
    int code = 1;
    try {
        code = options.headless ? runHeadless(options, hooks) : runWindow(options, hooks);
    } catch (const std::exception& error) {
        std::cerr << kProgram << ": " << error.what() << "\n";
        code = 1;
    }
    engine::resetWorld();
    SDL_Quit();
    return code;
}

}  // namespace app
