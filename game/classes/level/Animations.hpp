#pragma once
// The animations a level runs every frame while it is played, by its chapter and number: the hue
// drift (each row's colour wanders, led by the row's first block, and the slices and the menu's
// palette follow) and the move adjustment (the blocks' dots are redrawn as their moves change).
// Neither runs in the first chapter.
//   Animations animations(level, slices);  animations.start();  ...  animations.stop();
//
// Ownership: a member of the level (the owner outlives it); its frame listener is removed by stop
// and with it, and does nothing once the level is gone.
#include <optional>
#include <vector>

#include "engine/scene/Runtime.hpp"
#include "game/libs/colors.hpp"

namespace game {
class Block;
class Level;
}  // namespace game

namespace game::level {

class Slices;

class Animations {
  public:
    Animations(Level& level, Slices& slices) : level_(level), slices_(slices) {}
    Animations(const Animations&) = delete;
    Animations& operator=(const Animations&) = delete;
    ~Animations() { stop(); }

    // Which animations a level of that chapter and number runs.
    static bool hasHueDrift(int pathid, int levelid);
    static bool hasMoveAdjustment(int pathid, int levelid);

    // Starts the level's animations afresh (after stopping any), when it has some.
    void start();
    void stop();
    bool isHueDriftRunning() const { return drift_; }
    bool isMoveAdjustmentRunning() const { return adjust_; }

  private:
    void changeHue();
    void adjustAllMoves();

    Level& level_;
    Slices& slices_;
    std::optional<runtime::ListenerHandle> frame_;
    bool drift_ = false, adjust_ = false;
    std::vector<Block*> rowLeaders_;  // the first block of each row of the solved board
    std::vector<colors::RGB> rowColors_;
};

}  // namespace game::level
