#pragma once
// The rules of one puzzle, without drawing: where every block is, how many moves it has left, the
// two-step swap selection, the four kinds of swap, the end-of-move rule, completion, hints, undo and
// the order of the demo. The level on screen drives it and animates what it decides; tests drive it
// directly. It never looks at the clock: every animated step is split into "start" (swapBlocks) and
// "the animation ended" (update), and the caller decides when the second happens.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/classes/level/BlockState.hpp"
#include "game/classes/level/Data.hpp"

namespace game {

class Board {
  public:
    // What the board tells whoever shows it. Every hook may be left alone.
    class Listener {
      public:
        virtual ~Listener() = default;
        // The hint button became live again.
        virtual void hintsButtonEnabled() {}
        // The hint button went dead.
        virtual void hintsButtonDisabled() {}
        // Both halves of a swap have reported: the touch shield may come down.
        virtual void pairReported() {}
        // A block has locked on a row where it does not belong (draw its veil).
        virtual void blockInvalidated(BlockState&) {}
        // Every block is home: the check marks should follow.
        virtual void completionShown() {}
    };

    enum class SwapMode { None, Replay, HintReplay, User, Undo };
    struct Swap {
        SwapMode mode = SwapMode::None;
        BlockState* first = nullptr;
        BlockState* second = nullptr;
    };
    using Pair = std::pair<BlockState*, BlockState*>;

    // The outcome of activating a block: it became the first of a pair, or the pair was swapped.
    struct Activation {
        bool first = false;
        Swap swap;
    };

    enum class HintAnswer { NotAllowed, Warning, Play, None };
    struct Hint {
        HintAnswer answer = HintAnswer::None;
        Pair pair{nullptr, nullptr};
        bool selectionCleared = false;  // a lifted first block was put down
    };

    // Builds the blocks of a valid level record (see Data::problem); editor mode swaps freely.
    explicit Board(std::shared_ptr<Data> data, bool editor = false);

    // Who hears of the board's events (nullptr: nobody), and the record the board plays.
    void setListener(Listener* listener) { listener_ = listener; }
    const std::shared_ptr<Data>& getLevelData() const { return data_; }
    // H: rows, columns and hues.
    int getHueCount() const { return huecount_; }
    // M: the number of arrangements in the file.
    int getMoveCount() const { return movecount_; }

    // Blocks in the order of the file's block list.
    const std::vector<BlockStatePtr>& getBlockRegistration() const { return blocks_; }
    BlockState* getBlockByID(int id) const;
    // The block in that cell, or null.
    BlockState* findBlockAtPosition(int row, int column) const;
    // The pair of blocks that differ between two arrangements, as blocks of this board.
    std::optional<Pair> findBlocksToMove(int from, int to) const;
    // Places every block at its cell in that arrangement.
    void repositionToMove(int moveID);
    // Places every block in the solved arrangement.
    void repositionToStart() { repositionToMove(1); }

    // Clears the selection and completion status; move id 1, start id M, empty step list, hints live.
    void reset();
    // Rebuilds the start board from the solved one, giving each block its moves and filling the steps.
    void repositionThroughFromStart();

    // Enables every block (locked ones stay disabled).
    void enableBlocks();
    void disableBlocks();
    // Enables the blocks in that row or column.
    void enableValidBlocks(int row, int column);

    // The two-step selection: the first block lifts, the second swaps with it.
    Activation activate(BlockState& block, bool replay, bool user);
    // Cancels a selection by touching the lifted block again: every unlocked block is touchable.
    void cancelSelection();
    BlockState* getFirstSwapBlock() const { return first_; }
    BlockState* getSecondSwapBlock() const { return second_; }
    void setFirstSwapBlock(BlockState* block) { first_ = block; }
    void setSecondSwapBlock(BlockState* block) { second_ = block; }
    bool isSwapReady() const { return first_ != nullptr; }
    void clearSwapBlocks() { first_ = second_ = nullptr; }
    // Swaps the selected pair in the mode the flags call for; user swaps go on the undo stack.
    Swap swapBlocks(bool user);

    // The end-of-move rule of one block: lock when out of moves, judge its row, then either show
    // completion or report.
    void update(BlockState& block);
    // Joins the two end-of-move reports of a swap.
    void report(BlockState& block);
    bool isReadyForInvalidationCheck() const { return invalidated_.has_value(); }
    // A block is on a right row when the solved arrangement lists it in its current row.
    bool isBlockCompleted(const BlockState& block) const;
    // Every block is locked on its own row.
    bool checkBoardForCompletion() const;
    // Marks the board complete and disables every block (the drawing follows through the listener).
    void showCompletion();
    bool isCompleted() const { return iscompleted_; }
    void setCompletionStatus(bool completed) { iscompleted_ = completed; }
    // True the first time only: the completion is to be recorded and announced.
    bool complete();
    // True once until the next undo or restart: the failure is to be announced.
    bool incomplete();
    // Clears the marks a restart clears (completion status and incompletion).
    void clearCompletionMarks();
    // Share of the level's swaps made so far, 0 to 100.
    int getMoveProgress() const;

    // The arrangement on show, as a move id of the record; stepping back stops at the first.
    int getCurrentMoveID() const { return currentmoveid_; }
    void setCurrentMoveID(int id) { currentmoveid_ = id; }
    void incrementCurrentMoveID() { ++currentmoveid_; }
    void decrementCurrentMoveID() {
        if (currentmoveid_ > 1) --currentmoveid_;
    }
    // The arrangement the player's own moves started from, and whether the board stands on it.
    int getStartMoveID() const { return startmoveid_; }
    void setStartMoveID(int id) { startmoveid_ = id; }
    void updateStartMoveID() { startmoveid_ = currentmoveid_; }
    bool isMoveFirst() const { return currentmoveid_ == startmoveid_; }
    void setUserMoved(bool moved) { usermoved_ = moved; }
    bool hasUserMoved() const { return usermoved_; }
    void resetUserMoved() { usermoved_ = false; }

    // The solution read backwards: entry i (from 1) is the pair swapped between moves i - 1 and i.
    const std::vector<Pair>& getSteps() const { return steps_; }

    // Hints: at least two swaps left.
    bool isHintsAllowed() const { return currentmoveid_ > 2; }
    int getMaxHintsAllowed() const { return movecount_ > 2 ? movecount_ - 2 : 0; }
    // How many of the stored hints are re-applied at the start.
    int getHintCountApplied(int used) const;
    // Decides a hint request; for Play the hint move is marked and the hint button disabled.
    Hint hint();
    // Re-applies n used hints at once, from the end of the step list.
    void processHints(int n);
    bool isHintsEnabled() const { return hintsenabled_; }
    void enableHints() { hintsenabled_ = true; }
    void disableHints() { hintsenabled_ = false; }
    void enableHintsButton();
    void disableHintsButton();
    void reenableHints();
    bool isHintMove() const { return hintmove_; }
    void startHintMove() { hintmove_ = true; }
    void stopHintMove() { hintmove_ = false; }

    // Undo: swaps the most recent pair back; nothing when undo is not live.
    std::optional<Swap> undo();
    bool isUndoEnabled() const { return undoenabled_; }
    void enableUndo() { undoenabled_ = true; }
    void disableUndo() { undoenabled_ = false; }
    void storeLastMove(BlockState* first, BlockState* second) { undostack_.emplace_back(first, second); }
    std::optional<Pair> getLastMove();
    bool hasMovesToUndo() const { return !undostack_.empty(); }
    void clearMoves() { undostack_.clear(); }

    // The pairs the demo plays, in order: the step list from its end back to its second entry.
    std::vector<Pair> getDemoMoves() const;

  private:
    void exchange(BlockState& a, BlockState& b);
    void notify(void (Listener::*hook)());

    std::shared_ptr<Data> data_;
    bool editor_;
    int huecount_ = 0;
    int movecount_ = 0;
    std::vector<BlockStatePtr> blocks_;
    Listener* listener_ = nullptr;

    int currentmoveid_ = 1;
    int startmoveid_ = 1;
    bool usermoved_ = false;
    BlockState* first_ = nullptr;
    BlockState* second_ = nullptr;
    std::optional<bool> invalidated_;
    bool iscompleted_ = false;
    bool completed_ = false;
    bool incompleted_ = false;
    std::vector<Pair> steps_;
    bool forwardreplay_ = false;
    bool hintreplay_ = false;
    bool hintsenabled_ = true;
    bool hintmove_ = false;
    bool undoenabled_ = false;
    std::vector<Pair> undostack_;
};

}  // namespace game
