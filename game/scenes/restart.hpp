#pragma once
// A short hand-over between two levels, so that the level scene is built afresh every time.
#include "engine/timer/Timer.hpp"
#include "game/scenes/scene_kind.hpp"

namespace game {

class RestartScene : public GameScene {
  public:
    SceneKind kind() const override { return SceneKind::Restart; }
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;

    // The chapter whose level is being started again.
    int getPathID() const { return pathid_; }

  private:
    int pathid_ = 1;
};

}  // namespace game
