#pragma once
// The first of the opening scenes: the maker's logo on white, then the splash. Also what the three
// opening scenes (default, splash, definition) share: their colour, their font, their registration.
//   game::registerOpeningScenes();
//   composer::gotoScene("default", {.effect = "fade", .time = 1000});
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"

namespace game {

// Every image and text of the opening scenes is drawn in this colour.
inline constexpr const char* OPENING_COLOR = "bb1b4c";

// Gives an image or a text the opening scenes' colour.
void colorOpening(const display::ObjectPtr& object);
// The opening scenes' font: "youreinvited" in English, the international font in other languages.
std::string openingFont();

class DefaultScene : public composer::Scene {
  public:
    // How long the logo stays once it has appeared, and the fade into the splash.
    static constexpr double HOLD = 500;
    static constexpr double FADE_TO_SPLASH = 2000;

    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;

    // The maker's logo.
    const display::ObjectPtr& getLogo() const { return logo_; }

  private:
    display::ObjectPtr logo_;
};

// Registers "default", "splash" and "definition".
void registerOpeningScenes();

}  // namespace game
