/*
 * Hosts the menu and the selector in one view, gives both a pointer back to the scene, and opens
 * levels. In "paths" mode it starts under a white loading sheet that fades off the selector;
 * otherwise it reveals the menu. Leaving takes two steps: Will stops all movement and drops the
 * selector, Did clears the rest and removes the scene. Each teardown step tests and resets its
 * pointer, so hide, destroy and the destructor can follow one another.
 */
#include "game/scenes/home.hpp"

#include "game/libs/chapters.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/device.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_cues.hpp"
#include "game/libs/notifications.hpp"
#include "game/libs/utils.hpp"

namespace game {
HomeScene::~HomeScene() {
    tearDown();
}

void HomeScene::create(const nlohmann::json& params) {
    menu_ = Menu::create({.parent = view, .host = this});
    paths_ = Paths::create({.parent = view, .host = this});
    // The order of the tests matters: reading a missing key from a const record is undefined, so
    // contains comes first. Any other parameters leave mode_ as it was.
    if (params.is_object() && params.contains("mode") && params["mode"] == "paths") mode_ = "paths";
    if (mode_ != "paths") return;
    // Made after the menu and the selector, so the sheet lies over both while the menu snaps into
    // place.
    createLoadingScreen();
    menu_->snap();
    menu_->play();
}

void HomeScene::createLoadingScreen() {
    const double width = display::contentWidth(), height = display::contentHeight();
    // The sheet reaches the screen's edges, so a tall or wide screen shows no band of the
    // selector beside it.
    const auto screen = display::screenBounds();
    // Bounds from -40 to 360 give a centre of 160 and a width of 400; the caption is centred on
    // the content area instead.
    overlay_ = display::newRect(view, (screen.xMin + screen.xMax) / 2, (screen.yMin + screen.yMax) / 2,
                                screen.width(), screen.height());
    overlay_->setFillColor(1, 1, 1);
    caption_ = utils::createText({.parent = view,
                                  .copy = " loading... ",
                                  .x = width / 2,
                                  .y = height / 2,
                                  .font = fonts::families().youreinvited.at("regular"),
                                  .size = 24,
                                  .color = "eeeeee"});
}

void HomeScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase == composer::Phase::Will) music::enter(music::Place::Home);
    if (phase != composer::Phase::Did) return;
    // A repeated Did phase starts its wait afresh instead of adding a second timer.
    timers.cancelAll();
    if (mode_ == "paths") {
        timers.add(LOADING_HOLD, [this] { clearLoadingScreen(); });
        return;
    }
    // Reached once home is fully shown and outside "paths" mode, which has returned above.
    settings::set(settings::keys::introShown, true);
    if (menu_) {
        menu_->hideLogo(true);
        menu_->reveal();
    }
    // Leaving home before the delay is up cancels this timer, so notifications are not started
    // over another scene.
    if (!device::get().isAmazon) timers.add(PUSH_DELAY, [] { notifications::init(); });
}

// Caption and sheet fade side by side, each with its own time and easing, and each is removed when
// its own fade ends. The callbacks use the scene, which is why hide and tearDown cancel the
// tweens.
void HomeScene::clearLoadingScreen() {
    if (caption_) {
        tweens.add(caption_,
                   {.alpha = 0, .time = CAPTION_FADE, .easing = easing::inExpo, .onComplete = [this] {
                        if (caption_) caption_->removeSelf();
                        caption_.reset();
                    }});
    }
    if (overlay_) {
        tweens.add(overlay_,
                   {.alpha = 0, .time = OVERLAY_FADE, .easing = easing::outQuad, .onComplete = [this] {
                        if (overlay_) overlay_->removeSelf();
                        overlay_.reset();
                    }});
    }
}

void HomeScene::hide(composer::Phase phase) {
    if (phase == composer::Phase::Will) {
        music::leave(music::Place::Home);
        music::stopTimer();
        // None of the menu's or the selector's timers or tweens may run during the change. The
        // menu stays drawn for the fade out; the selector, which leaves under its white sheet,
        // goes at once.
        timers.cancelAll();
        tweens.cancelAll();
        if (menu_) menu_->stop();
        destroyPaths();
        return;
    }
    // The Did phase clears what the fade still needed, the menu above all; the selector is already
    // gone and is passed over.
    tearDown();
    composer::removeScene(name());
}

void HomeScene::destroy() {
    tearDown();
}

// Timers and tweens are cancelled before the objects go, so no callback runs on a menu or selector
// already taken down.
void HomeScene::tearDown() {
    timers.cancelAll();
    tweens.cancelAll();
    destroyMenu();
    destroyPaths();
}

void HomeScene::destroyPaths() {
    if (!paths_) return;
    paths_->destroy();
    paths_->removeSelf();
    paths_.reset();
}

// Does nothing once the selector has been dropped, as it is from the Will phase of hide on.
void HomeScene::showPaths() {
    if (paths_) paths_->reveal(globals::getCurrentPathID());
}

// Closing goes through the menu; the selector is not touched here.
void HomeScene::hidePaths() {
    if (menu_) menu_->close();
}

void HomeScene::destroyMenu() {
    if (!menu_) return;
    menu_->destroy();
    menu_->removeSelf();
    menu_.reset();
}

void HomeScene::playLevel(int pathid, int levelid) {
    composer::gotoScene("level",
                        {.effect = "", .time = 10, .params = {{"pathid", pathid}, {"levelid", levelid}}});
}

// The level scene gets either a date under "daily", as here, or a "pathid" and "levelid" pair, as
// from playLevel.
void HomeScene::playDaily(const std::string& date) {
    composer::gotoScene("level", {.effect = "", .time = 10, .params = {{"daily", date}}});
}

// The onboarded flag is cleared both in the stored settings and in the run-time slot, so the two
// agree. This comes before the scene change, so that the level scene starts with the flags already
// set back.
void HomeScene::replayTutorial() {
    settings::setAll({{"onboarded", false}, {settings::keys::lastPathUsed, 1}});
    globals::ONBOARDED = false;
    music::fadeToNextPath(1);
    composer::gotoScene("level", {.effect = "fade", .time = 1000, .params = {{"pathid", 1}, {"levelid", 1}}});
}

void registerHomeScene() {
    composer::registerScene("home", [] { return std::make_unique<HomeScene>(); });
}

}  // namespace game
