/*
 * Holds the whole state of a swap puzzle and decides what each swap does to it. The record lists
 * arrangements by move id: id 1 is solved, the highest is the start, and neighbours differ by one
 * swap. reset and then repositionThroughFromStart walk from solved to start, handing out moves and
 * filling the step list. In play, select yields a pair, swap exchanges cells and adjusts counts,
 * judge locks spent blocks, and report settles hints and touchability. These steps share
 * currentmoveid_, startmoveid_ and usermoved_, so their order matters.
 */
#include "game/classes/level/Board.hpp"

namespace game {

Board::Board(std::shared_ptr<Data> data) : data_(std::move(data)) {
    huecount_ = static_cast<int>(data_->getHues().size());
    movecount_ = data_->getMoveCount();
    // Pairs, steps, the undo stack and first_ hold raw pointers into these blocks, so the list
    // must not lose a block while the board lives. No cells are set here; repositionToStart gives
    // them.
    for (const auto& record : data_->getBlocks()) {
        auto block = std::make_shared<BlockState>();
        block->id = jsonInt(record, "id");
        block->hueid = jsonInt(record, "hueid");
        blocks_.push_back(std::move(block));
    }
    reset();
}

BlockState* Board::getBlockByID(int id) const {
    for (const auto& block : blocks_)
        if (block->id == id) return block.get();
    return nullptr;
}

BlockState* Board::findBlockAtPosition(int row, int column) const {
    for (const auto& block : blocks_)
        if (block->row == row && block->column == column) return block.get();
    return nullptr;
}

// Scans row by row for the first cell that differs; the two ids found there are the swapped pair.
// Callers dereference both blocks, so ids in the move rows must exist in the block list.
std::optional<Board::Pair> Board::findBlocksToMove(int from, int to) const {
    for (int r = 1; r <= huecount_; ++r) {
        const auto* a = data_->getMoveRowByID(from, r);
        const auto* b = data_->getMoveRowByID(to, r);
        if (!a || !b) return std::nullopt;
        for (int c = 0; c < huecount_; ++c) {
            const int idA = (*a)["b"][c].get<int>(), idB = (*b)["b"][c].get<int>();
            if (idA != idB) return Pair{getBlockByID(idA), getBlockByID(idB)};
        }
    }
    return std::nullopt;
}

void Board::repositionToMove(int moveID) {
    for (int r = 1; r <= huecount_; ++r) {
        const auto* row = data_->getMoveRowByID(moveID, r);
        if (!row) return;
        // Columns count from 1 on the board but from 0 in the record's array.
        for (int c = 0; c < huecount_; ++c) {
            if (auto* block = getBlockByID((*row)["b"][c].get<int>())) {
                block->row = r;
                block->column = c + 1;
            }
        }
    }
}

void Board::reset() {
    clearSwapBlocks();
    iscompleted_ = false;
    currentmoveid_ = 1;
    // The rebuild raises currentmoveid_ from 1 by one per swap, so with 5 arrangements four swaps
    // bring it to 5, equal to this start id.
    startmoveid_ = movecount_;
    usermoved_ = false;
    steps_.clear();
    hintsenabled_ = true;
}

void Board::restart() {
    reset();
    // Overwrites each block in place, which keeps pointers to it valid; fields not named here
    // return to their defaults.
    for (auto& block : blocks_)
        *block =
            BlockState{.id = block->id, .hueid = block->hueid, .row = block->row, .column = block->column};
    incompleted_ = false;
    // A hint cut short by the restart must not make the player's next swap count as a hint.
    hintmove_ = false;
    undoenabled_ = false;
    undostack_.clear();
}

// Needs a board fresh from reset or restart, because the replayed swaps add to the existing move
// counts and to currentmoveid_.
void Board::repositionThroughFromStart() {
    repositionToStart();
    // The empty pair at index 0 stands for arrangement 1, which no swap leads to. It must not be
    // swapped; processHints and getDemoMoves both stop before it.
    steps_.assign(1, Pair{nullptr, nullptr});
    for (int i = 2; i <= movecount_; ++i) {
        auto pair = findBlocksToMove(i - 1, i);
        if (!pair) continue;
        swap(*pair->first, *pair->second, SwapMode::Replay);
        steps_.push_back(*pair);
    }
}

void Board::enableBlocks() {
    for (auto& block : blocks_) block->enable();
}

void Board::disableBlocks() {
    for (auto& block : blocks_) block->disable();
}

void Board::enableValidBlocks(int row, int column) {
    for (auto& block : blocks_)
        if (block->row == row || block->column == column) block->enable();
}

// The caller makes the swap. After a lift, the blocks outside the row and column stay disabled
// until report or cancelSelection enables them.
std::optional<Board::Pair> Board::select(BlockState& block, bool lift) {
    if (!first_) {
        first_ = &block;
        if (lift) {
            disableBlocks();
            enableValidBlocks(block.row, block.column);
        }
        return std::nullopt;
    }
    if (first_ == &block) return std::nullopt;  // one block cannot swap with itself
    const Pair pair{first_, &block};
    clearSwapBlocks();
    return pair;
}

void Board::cancelSelection() {
    clearSwapBlocks();
    enableBlocks();
}

Board::Outcome Board::swap(BlockState& a, BlockState& b, SwapMode mode) {
    clearSwapBlocks();
    // The cells change before judging, since isBlockCompleted reads the new row.
    std::swap(a.row, b.row);
    std::swap(a.column, b.column);
    Outcome outcome;
    outcome.mode = mode;
    outcome.pair = {&a, &b};
    switch (mode) {
        case SwapMode::Replay:
            a.incrementMoveCount();
            b.incrementMoveCount();
            ++currentmoveid_;
            break;
        case SwapMode::HintReplay:
            a.decrementMoveCount();
            b.decrementMoveCount();
            if (currentmoveid_ > 1) --currentmoveid_;
            judge(outcome);
            break;
        case SwapMode::User:
            a.decrementMoveCount();
            b.decrementMoveCount();
            undostack_.emplace_back(&a, &b);
            if (currentmoveid_ > 1) --currentmoveid_;
            // A hint's own swap neither opens undo nor spends the hints.
            if (!hintmove_) {
                undoenabled_ = true;
                // Must precede judge: report may re-arm the hints within the same swap, and then
                // the outcome carries both hint flags.
                hintsenabled_ = false;
                outcome.hintsDisabled = true;
            }
            judge(outcome);
            break;
        case SwapMode::Undo:
            // Unlocking comes before judge so that enableBlocks in report can free the pair again.
            for (BlockState* block : {&a, &b}) {
                block->incrementMoveCount();
                block->unlock();
                block->invalidated = false;
            }
            ++currentmoveid_;
            judge(outcome);
            break;
    }
    outcome.undoEnabled = undoenabled_;
    return outcome;
}

void Board::judge(Outcome& outcome) {
    for (BlockState* block : {outcome.pair.first, outcome.pair.second}) {
        if (!block->isOutOfMoves()) continue;
        block->lock();
        // Only the row counts. If row 2 of the solved arrangement lists ids 4, 5 and 6, block 5 is
        // valid in any column of row 2 and invalid in row 3.
        block->invalidated = !isBlockCompleted(*block);
        outcome.locked.push_back(block);
        if (block->invalidated) outcome.invalidated.push_back(block);
    }
    // A completing swap leaves its pair unreported: the level is over.
    if (checkBoardForCompletion()) {
        // Completion is put in one outcome only, until reset clears the flag.
        if (iscompleted_) return;
        iscompleted_ = true;
        disableBlocks();
        outcome.complete = true;
        return;
    }
    report(outcome);
}

void Board::report(Outcome& outcome) {
    hintmove_ = false;
    // Until the player moves, the start follows the board. Say a hint goes from 6 to 5: the start
    // becomes 5 and hints re-arm. The player's own swap to 4 leaves the start at 5, and undoing it
    // returns there, which clears usermoved_ and re-arms hints.
    if (!usermoved_) startmoveid_ = currentmoveid_;
    if (isMoveFirst()) usermoved_ = false;
    outcome.hintsEnabled = reenableHints();
    outcome.incomplete = outcome.pair.first->invalidated || outcome.pair.second->invalidated;
    // Hints re-applied while the board is rebuilt move the start along like any swap, but the
    // board stays shut (and shielded) until its reveal has ended: a block touched in the middle of
    // the reveal would be lifted, and the reveal's end would free blocks outside its row and column.
    if (outcome.mode == SwapMode::HintReplay) return;
    outcome.reported = true;
    if (outcome.incomplete)
        disableBlocks();
    else
        enableBlocks();
}

bool Board::isBlockCompleted(const BlockState& block) const {
    const auto* row = data_->getMoveRowByID(1, block.row);
    if (!row) return false;
    for (const auto& id : (*row)["b"])
        if (id.get<int>() == block.id) return true;
    return false;
}

bool Board::checkBoardForCompletion() const {
    for (int r = 1; r <= huecount_; ++r) {
        const auto* row = data_->getMoveRowByID(1, r);
        if (!row) return false;
        for (const auto& id : (*row)["b"]) {
            const BlockState* block = getBlockByID(id.get<int>());
            // A block on its row with moves left still fails, because it is not locked yet.
            if (!block || !block->locked || block->row != r) return false;
        }
    }
    return true;
}

bool Board::complete() {
    if (completed_) return false;
    completed_ = true;
    return true;
}

bool Board::incomplete() {
    if (incompleted_) return false;
    incompleted_ = true;
    return true;
}

int Board::getMoveProgress() const {
    if (movecount_ < 2) return 100;
    // With 6 arrangements and move id 4 this gives 2 * 100 / 5 = 40. The guard above avoids
    // dividing by zero for a single arrangement.
    return (movecount_ - currentmoveid_) * 100 / (movecount_ - 1);
}

int Board::getHintCountApplied(int used) const {
    const int most = getMaxHintsAllowed();
    return used < most ? (used > 0 ? used : 0) : most;
}

Board::Hint Board::hint() {
    // A put-down selection must not leave the blocks outside its row and column untouchable.
    if (first_) cancelSelection();
    if (!isHintsAllowed()) return {HintAnswer::NotAllowed};
    if (!hintsenabled_) return {HintAnswer::Warning};
    usermoved_ = false;
    // The pair comes from the record, not from the live cells, so it fits only while the board
    // shows arrangement currentmoveid_.
    auto pair = findBlocksToMove(currentmoveid_, currentmoveid_ - 1);
    if (!pair) return {};
    hintmove_ = true;
    hintsenabled_ = false;
    return {HintAnswer::Play, *pair};
}

std::vector<Board::Outcome> Board::processHints(int n) {
    std::vector<Outcome> outcomes;
    // The bound keeps the index at 1 or more. With 5 entries and n = 2 it swaps entries 4 and 3,
    // taking the move id from 5 to 3.
    for (int i = 1; i <= n && i < static_cast<int>(steps_.size()); ++i) {
        const Pair pair = steps_[steps_.size() - i];
        outcomes.push_back(swap(*pair.first, *pair.second, SwapMode::HintReplay));
    }
    return outcomes;
}

bool Board::reenableHints() {
    if (hintsenabled_ || !isHintsAllowed() || !(isMoveFirst() || !usermoved_)) return false;
    hintsenabled_ = true;
    return true;
}

std::optional<Board::Outcome> Board::undo() {
    if (!undoenabled_) return std::nullopt;
    // Lets incomplete announce the next failure.
    incompleted_ = false;
    clearSwapBlocks();
    if (undostack_.empty()) return std::nullopt;
    const Pair pair = undostack_.back();
    undostack_.pop_back();
    // One undo per swap: it stays off until the player's next own swap. Cleared before swap, so
    // the outcome reports undo as off.
    undoenabled_ = false;
    return swap(*pair.first, *pair.second, SwapMode::Undo);
}

std::vector<Board::Pair> Board::getDemoMoves() const {
    std::vector<Pair> moves;
    // Counting down to 2 skips the empty first entry and yields nothing for an empty list, without
    // the unsigned index wrapping.
    for (size_t i = steps_.size(); i >= 2; --i) moves.push_back(steps_[i - 1]);
    return moves;
}

}  // namespace game
