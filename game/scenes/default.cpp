/*
 * Shows the tinted logo centred, waits once the scene is fully on screen, then fades to the
 * splash; after leaving, the scene removes itself. The colour and font helpers and the
 * registration serve the other opening scenes too, each registered as a factory.
 */
#include "game/scenes/default.hpp"

#include "engine/display/Display.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/images.hpp"
#include "game/scenes/definition.hpp"
#include "game/scenes/splash.hpp"

namespace game {

void colorOpening(const display::ObjectPtr& object) {
    const auto c = colors::hexToRGB(OPENING_COLOR);
    object->setFillColor(c.r, c.g, c.b);
}

std::string openingFont() {
    // The decorative face has no glyphs beyond Western European Latin.
    return globals::isInternational() ? fonts::getInternationalFont()
                                      : fonts::families().youreinvited.at("regular");
}

void DefaultScene::create(const nlohmann::json&) {
    logo_ = display::newImage(view, images::MAKER_LOGO, 148, 44);
    logo_->x = display::contentWidth() / 2;
    logo_->y = display::contentHeight() / 2;
    colorOpening(logo_);
}

void DefaultScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase != composer::Phase::Did) return;
    // Clearing the list first leaves one pending hop even if this phase is reported again; two
    // would call gotoScene twice.
    timers.cancelAll();
    timers.add(HOLD, [] { composer::gotoScene("splash", {.effect = "fade", .time = FADE_TO_SPLASH}); });
}

// Removal waits for Did, so the logo stays drawn while the splash fades in over it.
void DefaultScene::hide(composer::Phase phase) {
    if (phase == composer::Phase::Did) composer::removeScene(name());
}

void registerOpeningScenes() {
    composer::registerScene("default", [] { return std::make_unique<DefaultScene>(); });
    composer::registerScene("splash", [] { return std::make_unique<SplashScene>(); });
    composer::registerScene("definition", [] { return std::make_unique<DefinitionScene>(); });
}

}  // namespace game
