#pragma once
// Prepares the chapter at `current` (level range, chapter file) and, when shown, plans its levels
// and logs the plan.
#include "game/scenes/editor/EditorScene.hpp"

namespace editor {

class PrepScene : public EditorScene {
  public:
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;

  private:
    Params params_;
};

}  // namespace editor
