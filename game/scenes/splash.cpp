#include "game/scenes/splash.hpp"

#include <tuple>

#include "engine/input/Touch.hpp"
#include "game/classes/Menu.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/images.hpp"
#include "game/libs/music.hpp"
#include "game/libs/utils.hpp"
#include "game/scenes/default.hpp"

namespace game {
namespace {

constexpr const char* HEADPHONES = "assets/img/splash/headphones.png";
constexpr const char* WORD_MARK = "assets/img/home/logo-basic.png";
constexpr const char* COMPANION_MARK = "assets/img/home/logo-3.png";
constexpr double MARK_WIDTH = 212, MARK_HEIGHT = 53;

double centerX() {
    return display::contentWidth() / 2;
}
double centerY() {
    return display::contentHeight() / 2;
}

// A text of the splash in its colour and font, anchored as asked.
display::TextPtr caption(const display::GroupPtr& parent, const std::string& copy, double x, double y,
                         double size, double anchorX, double anchorY) {
    return utils::createText({.parent = parent,
                              .copy = copy,
                              .x = x,
                              .y = y,
                              .font = openingFont(),
                              .size = size,
                              .color = OPENING_COLOR,
                              .anchorX = anchorX,
                              .anchorY = anchorY});
}

// The intro mark in the slot, made on the overlay layer the first time and reused after that;
// the marks are never removed, so a second intro must not pile up a second pair.
display::ImagePtr& introMark(display::ImagePtr& slot, const char* path) {
    if (!slot || !slot->isOnStage())
        slot = display::newImage(display::overlayLayer(), path, MARK_WIDTH, MARK_HEIGHT);
    transition::cancel(slot);
    colorOpening(slot);
    slot->alpha = 0;
    return slot;
}

}  // namespace

void createIntroMarks() {
    auto& logo = introMark(globals::logo, WORD_MARK);
    std::tie(logo->x, logo->y) = Menu::getLogoPlace();
    logo->originalY = logo->y;
    logo->y -= 15;
    transition::to(
        logo, {.y = logo->originalY, .alpha = 1, .time = 4000, .delay = 3000, .easing = easing::outCubic});

    auto& companion = introMark(globals::logo3, COMPANION_MARK);
    companion->x = logo->x;
    companion->y = logo->originalY;
    companion->originalX = companion->x;
    companion->x += 5;
}

SplashScene::~SplashScene() {
    cancelTimers();
}

void SplashScene::create(const nlohmann::json&) {
    introShown_ = settings::read(settings::keys::introShown);
    const bool english = !globals::isInternational();
    createNotice(english);
    createCredit(english);
    if (!introShown_) createContinue(english);
}

// The headphones, centred 10 above the middle, with the caption above them.
void SplashScene::createNotice(bool english) {
    headphones_ = display::newImage(view, HEADPHONES, 105, 99);
    headphones_->x = centerX();
    headphones_->y = centerY() - 10;
    colorOpening(headphones_);
    const double top = headphones_->y - headphones_->height / 2;
    caption_ = caption(view, globals::translate("headphones recommended", true), centerX(),
                       top - (english ? 28 : 18), english ? 18 : 15, 0.5, 1);
}

// "music by" and the artist's logo 7 to its right, the pair centred, the logo's bottom 112 below
// the middle and the caption's bottom 10 above the logo's.
void SplashScene::createCredit(bool english) {
    const double bottom = centerY() + 112;
    credit_ = caption(view, globals::translate("music by"), 0, bottom - 10, english ? 15 : 12, 0, 1);
    artist_ = display::newImage(view, images::ARTIST_LOGO, 88, 47);
    utils::setAnchorBottomLeft(artist_);
    colorOpening(artist_);
    const double left = centerX() - (credit_->width + 7 + artist_->width) / 2;
    credit_->x = credit_->originalX = left;
    artist_->x = left + credit_->width + 7;
    artist_->y = bottom;
}

// "tap to continue", still transparent, and the area that waits for the tap.
void SplashScene::createContinue(bool english) {
    continue_ = caption(view, globals::translate("tap to continue", true), centerX(),
                        display::contentHeight() * 0.83, english ? 24 : 20, 0.5, 0);
    continue_->alpha = 0;
    touchArea_ = display::newRect(view, centerX(), centerY(), display::contentWidth() + 10,
                                  display::contentHeight() + 10);
    touchArea_->isVisible = false;
    touchArea_->isHitTestable = true;
    touchArea_->setTouchListener([this](const display::TouchEvent& event) { return touched(event); });
}

void SplashScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase != composer::Phase::Did) return;
    if (introShown_) {
        timers.cancelAll();
        timers.add(HOLD, [this] { proceed(); });
        return;
    }
    if (continue_) tweens.add(continue_, {.alpha = 1, .time = CONTINUE_FADE, .easing = easing::outQuad});
}

// A touch that begins on the area holds it wherever it goes; its end, however far it slid, moves on.
bool SplashScene::touched(const display::TouchEvent& event) {
    if (proceeded_) return false;
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(touchArea_, event.id);
            break;
        case display::TouchPhase::Moved:
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != touchArea_) break;
            input::setFocus(nullptr, event.id);
            proceed();
            break;
    }
    return true;
}

void SplashScene::proceed() {
    if (proceeded_) return;
    proceeded_ = true;
    // No more touches: the listener stays (it is running now) but the area takes none.
    if (touchArea_) touchArea_->isHitTestable = false;
    if (globals::switches().USE_LEVEL_EDITOR) {
        composer::gotoScene("initiate", {.effect = "fade", .time = FADE_TO_EDITOR});
        return;
    }
    music::init();
    if (introShown_) {
        composer::gotoScene("home", {.effect = "fade", .time = FADE_TO_HOME});
        return;
    }
    createIntroMarks();
    composer::gotoScene("definition", {.effect = "fade", .time = FADE_TO_DEFINITION});
}

void SplashScene::hide(composer::Phase phase) {
    if (phase == composer::Phase::Did) composer::removeScene(name());
}

void SplashScene::destroy() {
    cancelTimers();
    if (touchArea_) touchArea_->clearTouchListener();
}

void SplashScene::cancelTimers() {
    timers.cancelAll();
    tweens.cancelAll();
}

}  // namespace game
