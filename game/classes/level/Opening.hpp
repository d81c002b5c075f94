#pragma once
// How a level comes into view. The slices close in from the screen's edges over a second while
// the hints already used are announced; then the board is built and, once the player has been
// onboarded, the start board is laid out, the used hints applied again and the blocks revealed
// one after another (30 ms apart, 20 from five hues on). When the last block has landed the
// slices part to the board's edges (a second later in the first chapter), and when the reveal has
// ended the blocks are enabled for the first time, the menu shows and the backdrop takes the
// chapter's colour. Before onboarding the level tutorial takes over instead, and opens the slices
// itself. A restart hides and disables the blocks, and a second later plays the same reveal.
//   Opening opening(level);  opening.begin();  ...  opening.again();
//
// Ownership: a member of the level (the owner outlives it). The reveal's steps run on the level's
// timers; the sequence timers it keeps itself (the end of a reveal, opening the slices) survive
// the level's cancelTimers and are cancelled by cancel (restart, destroy).
#include <functional>

#include "engine/timer/TimerList.hpp"

namespace game {
class Level;
}  // namespace game

namespace game::level {

class Opening {
  public:
    explicit Opening(Level& level) : level_(level) {}

    // The opening of a new level: slices, board, then the reveal or the level tutorial.
    void begin();
    // The opening again, after the level's restart has reset its board.
    void again();
    // Reveals the blocks one after another; returns the time after which the board counts as revealed.
    double reveal();
    // Opens the slices to the board's edges (force: even before onboarding).
    void revealSlices(bool force = false);
    // Rebuilds the start board from the solved one: cells and dots at once.
    void repositionThroughFromStart();
    // Cancels the sequence timers.
    void cancel() { sequence_.cancelAll(); }

  private:
    // The reveal and what follows it, once the player has been onboarded.
    void play(int hints);
    void hideAndDisableBlocks();
    bool playsOnboarded() const;
    void addSequenceTimer(double ms, std::function<void()> fn);

    Level& level_;
    timer::TimerList sequence_;
};

}  // namespace game::level
