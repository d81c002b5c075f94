#include "game/scenes/restart.hpp"

namespace game {

void RestartScene::create(const nlohmann::json& params) {
    pathid_ = params.contains("pathid") && params["pathid"].is_number() ? params["pathid"].get<int>() : 1;
}

void RestartScene::show(composer::Phase phase, const nlohmann::json& params) {
    if (phase != composer::Phase::Did) return;
    // The scene's own list: a change away (the back key) cancels it before the level could open.
    timers.cancelAll();
    timers.add(100,
               [params] { composer::gotoScene("level", {.effect = "fade", .time = 10, .params = params}); });
}

void RestartScene::hide(composer::Phase phase) {
    if (phase == composer::Phase::Did) composer::removeScene(name());
}

}  // namespace game
