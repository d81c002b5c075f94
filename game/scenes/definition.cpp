#include "game/scenes/definition.hpp"

#include <tuple>

#include "game/classes/Menu.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/utils.hpp"
#include "game/scenes/default.hpp"

namespace game {
namespace {

// How far each line starts below its place before it rises.
constexpr double RISE = 3;

// A transparent text anchored at its top centre, its resting place at (x, top), drawn RISE lower.
display::TextPtr line(const display::GroupPtr& parent, const std::string& copy, double x, double top,
                      double size, double rise = RISE) {
    auto text = utils::createText({.parent = parent,
                                   .copy = copy,
                                   .x = x,
                                   .y = top,
                                   .font = openingFont(),
                                   .size = size,
                                   .color = OPENING_COLOR,
                                   .anchorX = 0.5,
                                   .anchorY = 0.0,
                                   .offsetX = 0.0,
                                   .offsetY = rise});
    text->alpha = 0;
    return text;
}

double bottomOf(const display::TextPtr& text) {
    return text->y + text->height;
}

// Where the word-mark stands at home: as the splash scene placed it, or, should the scene be
// entered without an intro, on the home logo's place, where it would have put it.
void markHome(double& x, double& y) {
    if (globals::logo) {
        x = globals::logo->x;
        y = globals::logo->originalY;
        return;
    }
    std::tie(x, y) = Menu::getLogoPlace();
}

}  // namespace

DefinitionScene::~DefinitionScene() {
    cancelTransitions();
}

void DefinitionScene::create(const nlohmann::json&) {
    double markX = 0, markY = 0;
    markHome(markX, markY);
    tilde_ = line(view, " ~ ", markX, markY + 5, 36, 0);
    createLines(!globals::isInternational());
    if (auto& logo = globals::logo) {
        logo->originalX = logo->x;
        logo->x += 17;
    }
}

// Each line is placed from the one before it as that one stands lowered, RISE below its place.
void DefinitionScene::createLines(bool english) {
    using globals::translate;
    const double size = english ? 22 : 14;
    // English opens with a spaced quote sign and closes with a separate one; the others quote tightly.
    const std::string first = translate("A consistent, orderly or");
    const std::string second = translate("pleasing arrangement of parts", english);
    first_ = line(view, english ? " \" " + first + " " : "\"" + first, tilde_->x - 4,
                  bottomOf(tilde_) - (english ? 12 : 10), size);
    second_ = line(view, english ? second : second + "\"", first_->x + 8,
                   bottomOf(first_) - (english ? 11 : 4), size);
    if (english) quote_ = line(view, " \" ", second_->x + second_->width / 2 - 3, second_->y, size);
}

void DefinitionScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase != composer::Phase::Did) return;
    auto rise = [this](const display::TextPtr& text, double delay) {
        if (!text) return;
        tweens.add(
            text,
            {.y = text->originalY, .alpha = 1, .time = 2000, .delay = delay, .easing = easing::outExpo});
    };
    rise(first_, 0);
    rise(second_, 250);
    rise(quote_, 250);
    tweens.add(tilde_,
               {.alpha = 1, .time = 3000, .delay = 250, .easing = easing::outQuad, .onComplete = [this] {
                    handOver();
                }});
}

// The marks' last moves run on the stage above every scene, on across the change to home.
void DefinitionScene::handOver() {
    if (auto& logo = globals::logo)
        transition::to(logo,
                       {.x = logo->originalX, .time = 2500, .delay = 1500, .easing = easing::inOutCubic});
    if (auto& companion = globals::logo3)
        transition::to(
            companion,
            {.x = companion->originalX, .alpha = 1, .time = 1000, .delay = 3000, .easing = easing::outQuad});
    composer::gotoScene("home", {.effect = "fade", .time = FADE_TO_HOME});
}

void DefinitionScene::hide(composer::Phase phase) {
    if (phase == composer::Phase::Did) composer::removeScene(name());
}

void DefinitionScene::destroy() {
    cancelTransitions();
}

void DefinitionScene::cancelTransitions() {
    tweens.cancelAll();
}

}  // namespace game
