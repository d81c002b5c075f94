#include "game/classes/level/Board.hpp"

namespace game {

Board::Board(std::shared_ptr<Data> data, bool editor) : data_(std::move(data)), editor_(editor) {
    huecount_ = static_cast<int>(data_->getHues().size());
    movecount_ = data_->getMoveCount();
    for (const auto& record : data_->getBlocks()) {
        auto block = std::make_shared<BlockState>();
        block->id = jsonInt(record, "id");
        block->hueid = jsonInt(record, "hueid");
        blocks_.push_back(std::move(block));
    }
    reset();
}

void Board::notify(void (Listener::*hook)()) {
    if (listener_) (listener_->*hook)();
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
    // A restart in the middle of a pair would otherwise leave half a report waiting.
    invalidated_.reset();
    currentmoveid_ = 1;
    startmoveid_ = movecount_;
    usermoved_ = false;
    steps_.clear();
    hintsenabled_ = true;
}

void Board::repositionThroughFromStart() {
    forwardreplay_ = true;
    repositionToStart();
    steps_.assign(1, Pair{nullptr, nullptr});
    for (int i = 2; i <= movecount_; ++i) {
        auto pair = findBlocksToMove(i - 1, i);
        if (!pair) continue;
        activate(*pair->first, true, false);
        activate(*pair->second, true, false);
        steps_.push_back(*pair);
    }
    forwardreplay_ = false;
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

Board::Activation Board::activate(BlockState& block, bool replay, bool user) {
    if (!first_) {
        first_ = &block;
        if (!editor_ && !replay && user) {
            disableBlocks();
            enableValidBlocks(block.row, block.column);
        }
        return {true, {}};
    }
    if (first_ == &block) return {false, {}};  // one block cannot swap with itself
    second_ = &block;
    return {false, swapBlocks(user)};
}

void Board::cancelSelection() {
    clearSwapBlocks();
    enableBlocks();
}

void Board::exchange(BlockState& a, BlockState& b) {
    std::swap(a.row, b.row);
    std::swap(a.column, b.column);
}

Board::Swap Board::swapBlocks(bool user) {
    if (!first_ || !second_) return {};
    BlockState& a = *first_;
    BlockState& b = *second_;
    exchange(a, b);
    Swap swap{SwapMode::None, &a, &b};
    if (editor_ || forwardreplay_) {
        swap.mode = SwapMode::Replay;
        a.incrementMoveCount();
        b.incrementMoveCount();
        incrementCurrentMoveID();
    } else if (hintreplay_) {
        swap.mode = SwapMode::HintReplay;
        a.decrementMoveCount();
        b.decrementMoveCount();
        decrementCurrentMoveID();
        update(a);
        update(b);
    } else if (user) {
        swap.mode = SwapMode::User;
        a.markupdate = b.markupdate = true;
        a.decrementMoveCount();
        b.decrementMoveCount();
        storeLastMove(&a, &b);
        decrementCurrentMoveID();
        if (!hintmove_) {
            enableUndo();
            disableHintsButton();
        }
    } else {
        swap.mode = SwapMode::Undo;
        a.markupdate = b.markupdate = true;
        a.incrementMoveCount();
        b.incrementMoveCount();
        for (BlockState* block : {&a, &b}) {
            block->unlock();
            block->invalidated = false;
        }
        incrementCurrentMoveID();
    }
    clearSwapBlocks();
    return swap;
}

void Board::update(BlockState& block) {
    if (block.isOutOfMoves()) {
        block.lock();
        block.invalidated = !isBlockCompleted(block);
        if (block.invalidated && listener_) listener_->blockInvalidated(block);
    }
    if (checkBoardForCompletion())
        showCompletion();
    else
        report(block);
    block.markupdate = false;
}

void Board::report(BlockState& block) {
    if (!invalidated_) {
        invalidated_ = block.invalidated;
        return;
    }
    stopHintMove();
    if (!usermoved_) updateStartMoveID();
    if (isMoveFirst()) usermoved_ = false;
    reenableHints();
    const bool invalid = *invalidated_ || block.invalidated;
    invalidated_.reset();
    // Hints re-applied while the board is rebuilt move the start along like any swap, but the
    // board stays shut (and shielded) until its reveal has ended: a block touched in the middle of
    // the reveal would be lifted, and the reveal's end would free blocks outside its row and column.
    if (hintreplay_) return;
    notify(&Listener::pairReported);
    if (invalid)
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
            if (!block || !block->locked || block->row != r) return false;
        }
    }
    return true;
}

void Board::showCompletion() {
    if (iscompleted_) return;
    iscompleted_ = true;
    disableBlocks();
    notify(&Listener::completionShown);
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

void Board::clearCompletionMarks() {
    iscompleted_ = false;
    incompleted_ = false;
}

int Board::getMoveProgress() const {
    if (movecount_ < 2) return 100;
    return (movecount_ - currentmoveid_) * 100 / (movecount_ - 1);
}

int Board::getHintCountApplied(int used) const {
    const int most = getMaxHintsAllowed();
    return used < most ? (used > 0 ? used : 0) : most;
}

Board::Hint Board::hint() {
    Hint result;
    result.selectionCleared = first_ != nullptr;
    clearSwapBlocks();
    // A put-down selection must not leave the blocks outside its row and column untouchable.
    if (result.selectionCleared) enableBlocks();
    if (!isHintsAllowed()) {
        result.answer = HintAnswer::NotAllowed;
        return result;
    }
    if (!hintsenabled_) {
        result.answer = HintAnswer::Warning;
        return result;
    }
    resetUserMoved();
    auto pair = findBlocksToMove(currentmoveid_, currentmoveid_ - 1);
    if (!pair) return result;
    result.answer = HintAnswer::Play;
    result.pair = *pair;
    startHintMove();
    disableHintsButton();
    return result;
}

void Board::processHints(int n) {
    hintreplay_ = true;
    for (int i = 1; i <= n && i < static_cast<int>(steps_.size()); ++i) {
        const Pair pair = steps_[steps_.size() - i];
        activate(*pair.first, true, false);
        activate(*pair.second, true, false);
    }
    hintreplay_ = false;
}

void Board::enableHintsButton() {
    if (hintsenabled_) return;
    hintsenabled_ = true;
    notify(&Listener::hintsButtonEnabled);
}

void Board::disableHintsButton() {
    hintsenabled_ = false;
    notify(&Listener::hintsButtonDisabled);
}

void Board::reenableHints() {
    if (isHintsAllowed() && (isMoveFirst() || !usermoved_)) enableHintsButton();
}

std::optional<Board::Swap> Board::undo() {
    if (!undoenabled_) return std::nullopt;
    incompleted_ = false;
    clearSwapBlocks();
    auto pair = getLastMove();
    if (!pair) return std::nullopt;
    activate(*pair->first, false, false);
    auto activation = activate(*pair->second, false, false);
    disableUndo();
    return activation.swap;
}

std::optional<Board::Pair> Board::getLastMove() {
    if (undostack_.empty()) return std::nullopt;
    Pair pair = undostack_.back();
    undostack_.pop_back();
    return pair;
}

std::vector<Board::Pair> Board::getDemoMoves() const {
    std::vector<Pair> moves;
    for (size_t i = steps_.size(); i >= 2; --i) moves.push_back(steps_[i - 1]);
    return moves;
}

}  // namespace game
