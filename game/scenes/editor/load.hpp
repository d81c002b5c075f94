#pragma once
// Moves the pass on to the next chapter, or ends the editor after the last one: the view fades
// out over 500 ms and the run quits cleanly.
#include "game/scenes/editor/EditorScene.hpp"

namespace editor {

// How long the editor takes to leave after the last chapter.
constexpr double FINISH_FADE = 500;

class LoadScene : public EditorScene {
  public:
    void show(composer::Phase phase, const nlohmann::json& params) override;

  private:
    void finish();
};

}  // namespace editor
