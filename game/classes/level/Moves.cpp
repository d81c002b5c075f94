/*
 * Turns a pair of blocks into a swap on the board and shows the outcome. Taps come in through
 * activate and played swaps through play; both end in swapPair, which lets the board decide before
 * show moves anything. Replays land at once and leave no state behind. The other modes keep the
 * outcome and its two blocks until each has reported through updateBlock, and the second report
 * hands the outcome to the level.
 */
#include "game/classes/level/Moves.hpp"

#include <algorithm>
#include <tuple>

#include "game/classes/Level.hpp"

namespace game::level {

void Moves::activate(Block& block, bool replay, bool user) {
    if (level_.isFirstSwapBlock(block)) return;  // a block cannot swap with itself
    const bool lift = !level_.editor_ && !replay && user;
    // No pair means the block now waits as the first one, so it comes to the front and, for a
    // player's tap, lifts. A full pair goes straight on to the swap.
    auto pair = level_.board_->select(block.state(), lift);
    if (!pair) {
        block.toFront();
        if (lift) block.motion().release();
        return;
    }
    // The editor scrambles: every swap it makes gains moves, as the replay of a file does.
    const auto mode = level_.editor_ || replay ? Board::SwapMode::Replay : Board::SwapMode::User;
    swapPair(*pair, mode, block, !replay);
}

void Moves::swapPair(const Board::Pair& pair, Board::SwapMode mode, Block& second, bool shield) {
    const auto outcome = level_.board_->swap(*pair.first, *pair.second, mode);
    // Swaps started by play arrive in User mode too and so count here; replays do not.
    if (mode == Board::SwapMode::User) ++spentSwaps_;
    if (outcome.hintsDisabled) level_.fadeHintsButton();
    second.toBack();
    if (shield) level_.showMenuOverlay();
    show(outcome);
}

void Moves::show(const Board::Outcome& outcome) {
    Block* a = level_.blockFor(outcome.pair.first);
    Block* b = level_.blockFor(outcome.pair.second);
    if (!a || !b) return;
    // The board has already swapped the pair, so each block's row and column name the cell it must
    // go to.
    auto [ax, ay] = level_.getPositionAtCoordinate(a->getRow(), a->getColumn());
    auto [bx, by] = level_.getPositionAtCoordinate(b->getRow(), b->getColumn());
    if (outcome.mode == Board::SwapMode::Replay || outcome.mode == Board::SwapMode::HintReplay) {
        for (auto [block, px, py] : {std::tuple{a, ax, ay}, std::tuple{b, bx, by}}) {
            block->cancelTransitions();
            block->dots().updateMoveCount(true);
            block->motion().setTargetPosition(px, py);
            block->motion().snapToTargetPosition();
        }
        for (auto* state : outcome.invalidated)
            if (auto* block = level_.blockFor(state)) block->effects().showInvalidation();
        return;
    }
    // Drops a move still gliding first, so that a late report from its blocks is not taken for one
    // of the new move.
    abandon();
    move_ = outcome;
    moving_ = {a, b};
    a->motion().setMarkForUpdate();
    b->motion().setMarkForUpdate();
    if (outcome.mode == Board::SwapMode::User) {
        a->motion().moveToPosition(ax, ay);
        b->motion().moveToPosition(bx, by);
        return;
    }
    a->effects().hideInvalidation();
    b->effects().hideInvalidation();
    a->motion().raiseAndMoveToPosition(ax, ay);
    b->motion().dropAndMoveToPosition(bx, by);
}

void Moves::abandon() {
    for (auto* block : moving_) block->motion().clearMarkForUpdate();
    moving_.clear();
    move_.reset();
}

// With a and b gliding, the report of a leaves only b waiting; the report of b empties the list
// and ends the move. Reports from other blocks, or a second one from the same block, change
// nothing.
void Moves::updateBlock(Block& block) {
    auto it = std::find(moving_.begin(), moving_.end(), &block);
    if (!move_ || it == moving_.end()) return;
    moving_.erase(it);
    const auto& invalid = move_->invalidated;
    if (std::find(invalid.begin(), invalid.end(), &block.state()) != invalid.end())
        block.effects().showInvalidation();
    if (!moving_.empty()) return;
    // Taken out and cleared before endMove runs, so the level finds no move in progress there and
    // may start another.
    const auto outcome = std::move(*move_);
    move_.reset();
    level_.endMove(outcome);
}

void Moves::play(Block& first, Block& second) {
    first.toFront();
    first.motion().press();
    second.toFront();
    second.motion().press();
    // Held weakly over the 100 ms wait: if either block is gone by then, the swap is dropped.
    std::weak_ptr<Block> weakA = std::static_pointer_cast<Block>(first.shared_from_this());
    std::weak_ptr<Block> weakB = std::static_pointer_cast<Block>(second.shared_from_this());
    level_.work_.after(100, level_.guarded([this, weakA, weakB](Level&) {
        auto a = weakA.lock();
        auto b = weakB.lock();
        if (!a || !b) return;
        // What the player's two taps would do: the first lifts, the second swaps with it.
        a->toFront();
        a->motion().release();
        swapPair({&a->state(), &b->state()}, Board::SwapMode::User, *b, true);
    }));
}

}  // namespace game::level
