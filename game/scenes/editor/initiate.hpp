#pragma once
// The editor's first scene: reads the chapter list and starts the pass at chapter 0.
#include "game/scenes/editor/EditorScene.hpp"

namespace editor {

class InitiateScene : public EditorScene {
  public:
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;

  private:
    std::optional<Params> params_;
};

}  // namespace editor
