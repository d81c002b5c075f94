#pragma once
// The rules of one puzzle, without drawing and without a clock: where every block is, how many
// moves it has left, the two-step swap selection, swaps with their end-of-move rule, completion,
// hints, undo and the order of the demo. A swap is decided whole when it is made: the board moves
// both blocks, judges them and joins their reports at once, and returns an Outcome that says
// everything there is to show. When each step appears on screen is the level's business; tests
// drive the board directly.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/classes/level/BlockState.hpp"
#include "game/classes/level/Data.hpp"

namespace game {

class Board {
  public:
    using Pair = std::pair<BlockState*, BlockState*>;

    // How a swap counts. The caller names it; the board never guesses.
    enum class SwapMode {
        Replay,      // rebuilding the start board, and every swap of the editor: both gain a move
        HintReplay,  // a used hint re-applied while the board is rebuilt: judged, but the board stays shut
        User,        // the player's swap, a hint's or the demo's: both spend a move; it can be undone
        Undo,        // the most recent swap taken back: both regain their move and are freed
    };

    // What one swap did. Replays fill in only the mode and the pair.
    struct Outcome {
        SwapMode mode = SwapMode::User;
        Pair pair{nullptr, nullptr};
        std::vector<BlockState*> locked;       // used their last move in this swap
        std::vector<BlockState*> invalidated;  // of those, the ones locked off their row (veiled)
        bool complete = false;                 // every block is home now; the check marks follow
        bool incomplete = false;               // a block of the pair is invalid: every block is disabled
        bool reported = false;                 // the pair was judged during play: the shield may come down
        bool hintsDisabled = false;            // the hint button went dead as the swap began
        bool hintsEnabled = false;             // the hint button came back to life with the judgement
        bool undoEnabled = false;              // undo is live after the swap
    };

    enum class HintAnswer { NotAllowed, Warning, Play, None };
    struct Hint {
        HintAnswer answer = HintAnswer::None;
        Pair pair{nullptr, nullptr};  // for Play: the swap to play, as a User swap
    };

    // Builds the blocks of a valid level record (see Data::problem).
    explicit Board(std::shared_ptr<Data> data);

    // H: rows, columns and hues.
    int getHueCount() const { return huecount_; }

    // Blocks in the order of the file's block list.
    const std::vector<BlockStatePtr>& getBlockRegistration() const { return blocks_; }
    BlockState* getBlockByID(int id) const;
    // The block in that cell, or null.
    BlockState* findBlockAtPosition(int row, int column) const;
    // The pair of blocks that differ between two arrangements, as blocks of this board.
    std::optional<Pair> findBlocksToMove(int from, int to) const;
    // Places every block in the solved arrangement.
    void repositionToStart() { repositionToMove(1); }

    // A fresh board: no selection, not complete, move id 1, start id M, no steps, hints live.
    void reset();
    // A new attempt at the same level: a fresh board, every block without moves, and no failure,
    // undo or hint under way.
    void restart();
    // Rebuilds the start board from the solved one, giving each block its moves and filling the steps.
    void repositionThroughFromStart();

    // Enables every block (locked ones stay disabled).
    void enableBlocks();
    // Enables the blocks in that row or column.
    void enableValidBlocks(int row, int column);

    // The two-step selection. The first block is held (lifted: only its row and column stay
    // touchable); a second block completes the pair, which is returned and no longer held.
    std::optional<Pair> select(BlockState& block, bool lift);
    // Puts the held block down: every unlocked block is touchable again.
    void cancelSelection();
    BlockState* getFirstSwapBlock() const { return first_; }
    bool isSwapReady() const { return first_ != nullptr; }
    void clearSwapBlocks() { first_ = nullptr; }

    // Swaps a and b as the mode says, with the end-of-move rule of both blocks and the joining of
    // their reports; the selection is cleared.
    Outcome swap(BlockState& a, BlockState& b, SwapMode mode);

    // A block is on a right row when the solved arrangement lists it in its current row.
    bool isBlockCompleted(const BlockState& block) const;
    // Every block is locked on its own row.
    bool checkBoardForCompletion() const;
    // A swap found the board complete.
    bool isCompleted() const { return iscompleted_; }
    // True the first time only: the completion is to be recorded and announced.
    bool complete();
    // True once until the next undo or restart: the failure is to be announced.
    bool incomplete();
    // Share of the level's swaps made so far, 0 to 100.
    int getMoveProgress() const;

    // The arrangement on show, as a move id of the record.
    int getCurrentMoveID() const { return currentmoveid_; }
    // The arrangement the player's own moves started from.
    int getStartMoveID() const { return startmoveid_; }
    // A touch ended on a block.
    void setUserMoved(bool moved) { usermoved_ = moved; }
    bool hasUserMoved() const { return usermoved_; }

    // The solution read backwards: entry i (from 1) is the pair swapped between moves i - 1 and i.
    const std::vector<Pair>& getSteps() const { return steps_; }

    // Hints: at least two swaps left.
    bool isHintsAllowed() const { return currentmoveid_ > 2; }
    int getMaxHintsAllowed() const { return movecount_ > 2 ? movecount_ - 2 : 0; }
    // How many of the stored hints are re-applied at the start.
    int getHintCountApplied(int used) const;
    // Answers a hint request and puts down a held block. For Play the hint move is marked and the
    // hint button goes dead; the caller then plays the pair as a User swap.
    Hint hint();
    // Re-applies n used hints at once, from the end of the step list.
    std::vector<Outcome> processHints(int n);
    // The hint button is live.
    bool isHintsEnabled() const { return hintsenabled_; }
    // A hint's swap is under way.
    bool isHintMove() const { return hintmove_; }

    // Swaps the most recent pair back; nothing when undo is not live.
    std::optional<Outcome> undo();
    bool isUndoEnabled() const { return undoenabled_; }
    bool hasMovesToUndo() const { return !undostack_.empty(); }

    // The pairs the demo plays, in order: the step list from its end back to its second entry.
    std::vector<Pair> getDemoMoves() const;

  private:
    // Places every block at its cell in that arrangement.
    void repositionToMove(int moveID);
    void disableBlocks();
    // Locks the blocks of the pair that are out of moves and judges their rows.
    void judge(Outcome& outcome);
    // Joins the pair's reports: moves the start along, re-arms hints, frees or shuts the board.
    void report(Outcome& outcome);
    // Makes the hint button live again where hints are allowed; true when it was dead.
    bool reenableHints();
    bool isMoveFirst() const { return currentmoveid_ == startmoveid_; }

    std::shared_ptr<Data> data_;
    int huecount_ = 0;
    int movecount_ = 0;
    std::vector<BlockStatePtr> blocks_;

    int currentmoveid_ = 1;
    int startmoveid_ = 1;
    bool usermoved_ = false;
    BlockState* first_ = nullptr;
    bool iscompleted_ = false;
    bool completed_ = false;
    bool incompleted_ = false;
    std::vector<Pair> steps_;
    bool hintsenabled_ = true;
    bool hintmove_ = false;
    bool undoenabled_ = false;
    std::vector<Pair> undostack_;
};

}  // namespace game
