#pragma once
// The hub of the game: the home menu and, above it, the chapter selector. In "home" mode the menu
// makes its entrance; in "paths" mode (back from a level) a white " loading... " screen clears to
// the chapter selector on the chapter last used. It is built afresh on every visit.
//   composer::gotoScene("home", {.time = 0, .params = {{"mode", "paths"}}});
#include <memory>
#include <string>

#include "engine/display/Display.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/HomeHost.hpp"
#include "game/classes/Menu.hpp"
#include "game/classes/Paths.hpp"

namespace game {

class HomeScene : public composer::Scene, public HomeHost {
  public:
    // Back from a level: how long the loading screen stays, and its fades.
    static constexpr double LOADING_HOLD = 500;
    static constexpr double CAPTION_FADE = 250;
    static constexpr double OVERLAY_FADE = 1000;
    // After the menu's entrance has begun, when the push prompt may be considered.
    static constexpr double PUSH_DELAY = 1000;

    ~HomeScene() override;
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;
    void destroy() override;

    // What the menu and the selector ask (HomeHost).
    void showPaths() override;
    void hidePaths() override;
    void destroyMenu() override;
    void playLevel(int pathid, int levelid) override;
    void playDaily(const std::string& date) override;
    void replayTutorial() override;

    const std::string& getMode() const { return mode_; }
    const std::shared_ptr<Menu>& getMenu() const { return menu_; }
    const std::shared_ptr<Paths>& getPaths() const { return paths_; }
    // The loading screen of "paths" mode (null once it has cleared, and in "home" mode).
    const display::RectPtr& getOverlay() const { return overlay_; }
    const display::TextPtr& getCaption() const { return caption_; }

  private:
    void createLoadingScreen();
    void clearLoadingScreen();
    void tearDown();
    void destroyPaths();

    std::string mode_ = "home";
    std::shared_ptr<Menu> menu_;
    std::shared_ptr<Paths> paths_;
    display::RectPtr overlay_;
    display::TextPtr caption_;
};

// Makes the home scene known to the scene manager.
void registerHomeScene();

}  // namespace game
