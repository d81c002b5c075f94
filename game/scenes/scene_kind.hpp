#pragma once
// What a game scene is, for the parts that act on whichever scene is on show (the back key, the
// headless commands) instead of going by the name it was registered under. A scene that needs
// telling apart derives from GameScene and says its kind; every other scene reads as Other.
//   if (game::sceneKindOnShow() == game::SceneKind::Level) ...
#include "engine/scene/Composer.hpp"

namespace game {

enum class SceneKind {
    Other,
    Level,    // play
    Restart,  // the short hand-over between two levels
};

class GameScene : public composer::Scene {
  public:
    virtual SceneKind kind() const = 0;
};

// The kind of the scene on show; Other when there is none.
SceneKind sceneKindOnShow();

}  // namespace game
