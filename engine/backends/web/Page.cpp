#ifdef __EMSCRIPTEN__
#include "engine/backends/web/Page.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/backends/sdl/DeferredAudio.hpp"
#include "engine/backends/sdl/SdlAudio.hpp"
#include "engine/backends/sdl/Window.hpp"
#include "engine/backends/web/BrowserNative.hpp"
#include "engine/backends/web/FetchedTracks.hpp"
#include "engine/display/Display.hpp"
#include "engine/display/Letterbox.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "engine/system/SystemEvents.hpp"

namespace web {
namespace {

// The bodies are JavaScript, kept from the C++ formatter.
// clang-format off
// The viewport in CSS pixels.
EM_JS(double, viewportWidth, (), { return window.innerWidth; });
EM_JS(double, viewportHeight, (), { return window.innerHeight; });
// The canvas's size on the page in CSS pixels (SDL sizes its pixels, the page its place).
EM_JS(void, sizeCanvas, (int width, int height), {
    Module.canvas.style.width = width + 'px';
    Module.canvas.style.height = height + 'px';
});
// Copies the documents folder to the browser's storage (the shell queues overlapping calls).
EM_JS(void, syncDocuments, (), { Module.tessivaShell.syncDocuments(); });
// The player has something to lose: the page asks for the browser's storage to be kept.
EM_JS(void, keepDocuments, (), { Module.tessivaShell.keepDocuments(); });
EM_JS(void, pageReady, (), { Module.tessivaShell.ready(); });
// After a back gesture the game handled, the page keeps an entry to go back from; after one that
// asked to leave, the browser goes back for real.
EM_JS(void, afterBack, (int leave), { Module.tessivaShell.afterBack(leave !== 0); });
EM_JS(void, fetchResource, (const char* path, void* done), {
    Module.tessivaShell.fetchResource(
        UTF8ToString(path), function(ok) { Module._tessiva_web_fetched(done, ok ? 1 : 0); });
});
// clang-format on

struct Page {
    std::unique_ptr<sdl::Window> window;
    bool backPending = false;  // a back gesture waits for its frame
    sdl::DeferredAudio* sound = nullptr;
    FetchedTracks* tracks = nullptr;
    int cssWidth = 0, cssHeight = 0;
    double shapeWidth = 1, shapeHeight = 1;  // the device's screen at launch
};

Page* page = nullptr;

// The canvas as large as the viewport allows at the shape the game was laid out for, centred by
// the page: a turned or resized window letterboxes the whole screen anew, and every scene keeps
// the layout it was built with. The device's pixels follow the canvas's output.
void fitToViewport() {
    const double width = viewportWidth(), height = viewportHeight();
    if (width <= 0 || height <= 0) return;
    const double fit = std::min(width / page->shapeWidth, height / page->shapeHeight);
    const int cssWidth = std::max(1, static_cast<int>(std::floor(page->shapeWidth * fit)));
    const int cssHeight = std::max(1, static_cast<int>(std::floor(page->shapeHeight * fit)));
    if (cssWidth == page->cssWidth && cssHeight == page->cssHeight) return;
    page->cssWidth = cssWidth;
    page->cssHeight = cssHeight;
    sizeCanvas(cssWidth, cssHeight);
    SDL_SetWindowSize(page->window->window(), cssWidth, cssHeight);
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(page->window->window()), &pixelWidth, &pixelHeight);
    if (pixelWidth <= 0 || pixelHeight <= 0) return;
    sys::Facts facts = sys::facts();
    facts.pixelWidth = pixelWidth;
    facts.pixelHeight = pixelHeight;
    sys::setFacts(facts);
    display::setScreenSize(pixelWidth, pixelHeight);
    display::setScaleFactor(
        std::min(pixelWidth / display::contentWidth(), pixelHeight / display::contentHeight()));
    runtime::invalidate();
}

// Sees events as the browser delivers them, inside its handlers: the only moment a page may
// start its sound.
int watch(void*, SDL_Event* event) {
    bool gesture =
        event->type == SDL_FINGERDOWN || event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_KEYDOWN;
    if (gesture && page && page->sound) page->sound->startOpening();
    return 0;
}

// A page is not closed by its game: the back gesture that asks to leave goes back in the
// browser's history, and any other request to exit (Escape on the home menu) is let go.
void frame(void*) {
    fitToViewport();
    page->tracks->update();
    page->window->step();
    bool back = std::exchange(page->backPending, false);
    if (back) afterBack(native::exitRequested() ? 1 : 0);
    if (native::exitRequested()) native::reset();
}

void fetch(const std::filesystem::path& path, std::function<void(bool)> done) {
    auto relative = path.lexically_relative(files::directory(files::Directory::Resource));
    fetchResource(relative.string().c_str(), new std::function<void(bool)>(std::move(done)));
}

}  // namespace

int runPage(const std::string& title, const std::function<void()>& start) {
    static Page state;
    page = &state;
    const auto& facts = sys::facts();
    state.shapeWidth = std::max(1, facts.pixelWidth);
    state.shapeHeight = std::max(1, facts.pixelHeight);
    state.window = std::make_unique<sdl::Window>(facts.pixelWidth, facts.pixelHeight, title, true);
    if (!state.window->isOpen()) {
        std::cerr << "tessiva3: cannot open the canvas (" << state.window->error() << ")\n";
        return 1;
    }
    runtime::setClock(std::make_unique<runtime::RealClock>());
    engine::resetWorld();
    auto sound = std::make_unique<sdl::DeferredAudio>(
        [] { return std::unique_ptr<audio::Backend>(sdl::SdlAudio::create()); },
        [] { return std::make_unique<headless::HeadlessAudio>(); });
    state.sound = sound.get();
    auto tracks = std::make_unique<FetchedTracks>(std::move(sound), fetch);
    state.tracks = tracks.get();
    audio::setBackend(std::move(tracks));
    native::setBackend(std::make_unique<BrowserNative>());
    files::setReplacedListener([](const std::filesystem::path&) { syncDocuments(); });
    files::setWorthKeepingListener([] { keepDocuments(); });
    SDL_AddEventWatch(watch, nullptr);
    start();
    fitToViewport();
    state.window->begin();
    pageReady();
    // Never returns: the browser calls frame() before each repaint from here on.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
    return 0;
}

}  // namespace web

// The page's side of the bargain: the back gesture, fetched files, the connection, a take-over by
// another tab and a read-only look at the game for the page's own tests.
extern "C" {

EMSCRIPTEN_KEEPALIVE void tessiva_web_back() {
    input::queueKey("back", input::KeyPhase::Down);
    input::queueKey("back", input::KeyPhase::Up);
    if (web::page) web::page->backPending = true;
}

// Another tab has taken the player's files over: the game goes quiet, as when hidden, and stands
// still for good (the page writes nothing more; taking the game back reloads the page).
EMSCRIPTEN_KEEPALIVE void tessiva_web_stop() {
    if (!web::page) return;
    sys::sendSystemEvent("applicationSuspend");
    emscripten_pause_main_loop();
}

// The browser's connection, at the start and on each change: tracks that failed are asked for
// again when it is back.
EMSCRIPTEN_KEEPALIVE void tessiva_web_online(int online) {
    if (web::page && web::page->tracks) web::page->tracks->setOnline(online != 0);
}

EMSCRIPTEN_KEEPALIVE void tessiva_web_fetched(void* done, int ok) {
    std::unique_ptr<std::function<void(bool)>> callback(static_cast<std::function<void(bool)>*>(done));
    (*callback)(ok != 0);
}
}

namespace web {
namespace {
// The texts that show on the stage, as a player reads them: every object up the tree visible, at
// an alpha above 0 all the way.
void collectVisibleTexts(const display::ObjectPtr& object, std::vector<std::string>& out) {
    if (!object || !object->isVisible || object->alpha <= 0) return;
    if (auto text = std::dynamic_pointer_cast<display::Text>(object)) out.push_back(text->text());
    if (auto group = std::dynamic_pointer_cast<display::Group>(object))
        for (const auto& child : group->children()) collectVisibleTexts(child, out);
}
}  // namespace
}  // namespace web

extern "C" {

// The scene on show (and whether a change to it is still fading in), the content area and where
// it lies on the canvas, the channels whose play is heard and the texts on show, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tessiva_web_state() {
    static std::string text;
    const auto& facts = sys::facts();
    auto box = display::letterbox({facts.pixelWidth, facts.pixelHeight});
    std::vector<int> sounding;
    for (int channel = 1; channel <= audio::kChannelCount; ++channel)
        if (audio::isChannelPlaying(channel) && audio::backend().isSounding(channel))
            sounding.push_back(channel);
    std::vector<std::string> texts;
    web::collectVisibleTexts(display::stage(), texts);
    nlohmann::json state = {{"scene", composer::getSceneName()},
                            {"changing", composer::isChanging()},
                            {"content", {display::contentWidth(), display::contentHeight()}},
                            {"pixels", {facts.pixelWidth, facts.pixelHeight}},
                            {"model", facts.model},
                            {"sounding", sounding},
                            {"texts", texts},
                            {"letterbox", {{"scale", box.scale}, {"x", box.offsetX}, {"y", box.offsetY}}}};
    text = state.dump();
    return text.c_str();
}
}
#endif
