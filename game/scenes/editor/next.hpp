#pragma once
// Moves the pass on to the chapter's next level, or back to load after its last.
#include "game/scenes/editor/EditorScene.hpp"

namespace editor {

class NextScene : public EditorScene {
  public:
    void show(composer::Phase phase, const nlohmann::json& params) override;
};

}  // namespace editor
