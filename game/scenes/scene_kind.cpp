/*
 * Finds the current scene's kind by cast; null or a non-GameScene gives Other.
 */
#include "game/scenes/scene_kind.hpp"

namespace game {

SceneKind sceneKindOnShow() {
    const auto* scene = dynamic_cast<const GameScene*>(composer::getScene(composer::getSceneName()));
    return scene ? scene->kind() : SceneKind::Other;
}

}  // namespace game
