#pragma once
// What the five editor scenes share: the parameter record they hand on, and the hop to the next
// scene (a 10 ms transition, after a wait) with the timer it takes kept and cancelled with the scene.
#include <string>

#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"
#include "game/classes/level/LevelEditor.hpp"

namespace editor {

// The wait before leaving initiate, load, prep and generate.
constexpr double HOP_DELAY = 100;
// Every change of editor scene.
constexpr double HOP_TIME = 10;

class EditorScene : public composer::Scene {
  public:
    ~EditorScene() override;
    void destroy() override;

  protected:
    // Goes to the named scene with the record, after `wait` ms (at once for 0).
    void hop(const std::string& scene, const Params& params, double wait = HOP_DELAY);
    // Runs fn after ms unless the scene has gone by then.
    void later(double ms, std::function<void()> fn);
    // Throws away the scene shown before this one, so that each visit builds it afresh.
    void discardPrevious();
    void cancelTimers();
};

}  // namespace editor
