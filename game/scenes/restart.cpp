/*
 * Waits 100 ms once fully shown, then sends its own parameters on to the level scene, and removes
 * itself when hidden.
 */
#include "game/scenes/restart.hpp"

namespace game {

RestartScene::~RestartScene() {
    timer::cancel(timer_);
}

void RestartScene::create(const nlohmann::json& params) {
    pathid_ = params.contains("pathid") && params["pathid"].is_number() ? params["pathid"].get<int>() : 1;
}

void RestartScene::show(composer::Phase phase, const nlohmann::json& params) {
    if (phase != composer::Phase::Did) return;
    timer::cancel(timer_);
    // The parameters are captured by copy because the callback runs after show has returned.
    timer_ = timer::performWithDelay(
        100, [params] { composer::gotoScene("level", {.effect = "fade", .time = 10, .params = params}); });
}

void RestartScene::hide(composer::Phase phase) {
    if (phase == composer::Phase::Did) composer::removeScene(name());
}

void RestartScene::destroy() {
    timer::cancel(timer_);
}

}  // namespace game
