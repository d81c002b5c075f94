#pragma once
// The help a level gives: a hint plays the next swap of the level's own solution (or says why
// none comes: all used, or a warning first), undo takes back the most recent own swap (or shows
// the undo callout when there is none to take), the demo plays the whole solution by itself, and
// the hints already used are applied again, at once, as a level opens or restarts.
//   Assist assist(level);  assist.hint();  if (!assist.undo()) ...;
//
// Ownership: a member of the level (the owner outlives it); its timers are the level's, and its
// steps do nothing once the level is gone.
#include <cstddef>

#include "game/classes/level/Board.hpp"

namespace game {
class Level;
}  // namespace game

namespace game::level {

class Assist {
  public:
    explicit Assist(Level& level) : level_(level) {}

    void hint();
    // False (and the undo callout) when there is no swap to take back.
    bool undo();
    // Plays the solution, one swap every 1.25 s.
    void demo();
    // How many of the hints used in this level are applied again as it opens or restarts; the
    // menu notes it while they are worked out.
    int announceReplay();
    // Applies that many of the used hints again, at once.
    void replayHints(int n);
    // Hints played in this sitting, over every attempt.
    int hintsTaken() const { return hintsTaken_; }

  private:
    void playDemoMove(const Board::Pair& pair);

    Level& level_;
    size_t demoStep_ = 0;
    int hintsTaken_ = 0;
};

}  // namespace game::level
