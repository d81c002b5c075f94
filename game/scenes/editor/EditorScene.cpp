#include "game/scenes/editor/EditorScene.hpp"

namespace editor {

EditorScene::~EditorScene() {
    cancelTimers();
}

void EditorScene::destroy() {
    cancelTimers();
}

void EditorScene::cancelTimers() {
    timers.cancelAll();
}

void EditorScene::later(double ms, std::function<void()> fn) {
    // The scene's own list: cancelled as the scene starts to go, so fn never outlives it.
    timers.add(ms, std::move(fn));
}

void EditorScene::hop(const std::string& scene, const Params& params, double wait) {
    // Captures copies of the name and params, because a delayed call runs after hop() has returned
    // and its references are gone.
    auto go = [scene, params] {
        composer::gotoScene(scene, {.effect = "fade", .time = HOP_TIME, .params = params});
    };
    if (wait <= 0) {
        go();
        return;
    }
    // A waiting hop is one of the scene's timers: if the scene goes first, the hop is cancelled
    // with it.
    later(wait, go);
}

void EditorScene::discardPrevious() {
    const std::string previous = composer::getSceneName(composer::previous);
    // The name check keeps a scene that was entered from itself from removing itself.
    if (!previous.empty() && previous != name()) composer::removeScene(previous);
}

}  // namespace editor
