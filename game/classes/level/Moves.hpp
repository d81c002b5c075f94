#pragma once
// How a level shows one swap, whoever makes it (a tap, a hint, the demo, undo): the board swaps
// the pair and judges it at once, and the level shows the outcome in three beats. As the swap
// starts: the hint button fades, the shield rises and the blocks glide. When both glides and
// scale-backs have ended (about 400 ms): the veils of invalidated blocks start to close, then
// either the check marks start or the shield comes down with the hint button re-armed (the
// level's endMove). Later, from the blocks: the veil closed (750 ms) reports the failure, the last
// check mark (about 1500 ms) the completion. A replay (the file's, the editor's, used hints
// applied again) lands at once.
//   Moves moves(level);  moves.activate(block, false, true);
//
// Ownership: a member of the level (the owner outlives it); it keeps the animated move on screen
// and the blocks of it still gliding, and counts the swaps spent in this sitting.
#include <optional>
#include <vector>

#include "game/classes/level/Board.hpp"

namespace game {
class Block;
class Level;
}  // namespace game

namespace game::level {

class Moves {
  public:
    explicit Moves(Level& level) : level_(level) {}

    // A tap (or the editor) activates a block: it becomes the first of a pair or swaps with it.
    void activate(Block& block, bool replay, bool user);
    // Plays a swap as the player would (hints and the demo): press both, 100 ms later lift the
    // first and swap them.
    void play(Block& first, Block& second);
    // Shows what the board decided of a swap as it starts.
    void show(const Board::Outcome& outcome);
    // A block of the animated pair reports that its glide has ended; the second report ends the move.
    void updateBlock(Block& block);
    // Forgets a move whose glides were cut short, so that its blocks never report it.
    void abandon();
    // Whether the completing move is still on its way.
    bool isCompleting() const { return move_ && move_->complete; }
    // The player's and the hints' swaps, over every attempt of this sitting.
    int spentSwaps() const { return spentSwaps_; }

  private:
    // Swaps the pair in the mode given, sends the second block behind and, unless it is a
    // replay, raises the shield; then shows it.
    void swapPair(const Board::Pair& pair, Board::SwapMode mode, Block& second, bool shield);

    Level& level_;
    std::optional<Board::Outcome> move_;
    std::vector<Block*> moving_;
    int spentSwaps_ = 0;
};

}  // namespace game::level
