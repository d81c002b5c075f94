#pragma once
// What the rules know of one block: its cell, its moves left and whether it still takes part.
// The board owns these; a drawn Block shows one of them.
#include <memory>

namespace game {

struct BlockState {
    int id = 0;
    int hueid = 0;             // the hue, which is also the row where the block belongs
    int row = 0, column = 0;   // 1-based; 0 until placed
    int moves = 0;             // moves left, shown as dots
    bool enabled = false;      // takes touches
    bool locked = false;       // used its last move; can no longer be enabled
    bool invalidated = false;  // locked on a row where it does not belong

    // Accepts touches again, unless locked.
    void enable() {
        if (!locked) enabled = true;
    }
    // Stops accepting touches.
    void disable() { enabled = false; }
    // Disables for good: the block has no moves left.
    void lock() {
        disable();
        locked = true;
    }
    // Frees a locked block; it stays disabled until enabled again.
    void unlock() {
        enable();
        locked = false;
    }
    // One move fewer, never below zero.
    void decrementMoveCount() {
        if (moves > 0) --moves;
    }
    // One move more.
    void incrementMoveCount() { ++moves; }
    // Whether the block has used every move.
    bool isOutOfMoves() const { return moves == 0; }
};

using BlockStatePtr = std::shared_ptr<BlockState>;

}  // namespace game
