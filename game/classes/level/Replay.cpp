/*
 * Replays a recorded sitting and judges it by its moves alone. parseReplayMoves checks only the
 * form of the list; whether a swap is possible is decided later by Replay::swap, which asks the
 * board. play makes a new board, lets begin bring it to the start position, applies the moves in
 * order and stops at the first illegal one. The level data is kept between calls, while play
 * resets the rebuild list and the spent count; a restart within a sitting resets neither.
 */
#include "game/classes/level/Replay.hpp"

#include <algorithm>
#include <stdexcept>

#include "game/classes/level/Data.hpp"

namespace game {

// For a level of 10 swaps, 13 spent leave 7, and 25 spent leave 0 rather than -5.
int movesLeft(int levelSwaps, int spentSwaps) {
    return std::max(0, 2 * levelSwaps - spentSwaps);
}

namespace {

bool cellNumber(const nlohmann::json& value, int& out) {
    // Whole numbers only: 1.5 or "1" is not a cell. Far-out numbers are kept as no cell at all.
    if (!value.is_number_integer()) return false;
    // Read as 64 bits and range-checked before narrowing; cast straight to int, 4294967297 would
    // typically turn into 1 and pass for a real cell.
    const auto n = value.get<int64_t>();
    if (n < -1000 || n > 1000) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

// One bad entry refuses the whole list. The reason counts moves from 0, may be left unasked for by
// passing null, and is not touched on success. A list of exactly `most` entries is accepted.
std::optional<std::vector<ReplayMove>> parseReplayMoves(const nlohmann::json& moves, std::string* why,
                                                        size_t most) {
    auto fail = [why](std::string text) -> std::optional<std::vector<ReplayMove>> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!moves.is_array()) return fail("moves is not a list");
    if (moves.size() > most) return fail("too many moves");
    std::vector<ReplayMove> out;
    out.reserve(moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto& entry = moves[i];
        const std::string at = "move " + std::to_string(i) + ": ";
        if (entry.is_string()) {
            const auto& word = entry.get_ref<const std::string&>();
            if (word == "undo")
                out.push_back({.kind = ReplayMove::Kind::Undo});
            else if (word == "restart")
                out.push_back({.kind = ReplayMove::Kind::Restart});
            else
                return fail(at + "unknown move");
            continue;
        }
        if (!entry.is_array() || entry.size() != 4) return fail(at + "a swap is [row, column, row, column]");
        ReplayMove swap;
        if (!cellNumber(entry[0], swap.r1) || !cellNumber(entry[1], swap.c1) ||
            !cellNumber(entry[2], swap.r2) || !cellNumber(entry[3], swap.c2))
            return fail(at + "a cell is a whole number");
        out.push_back(swap);
    }
    return out;
}

Replay::Replay(const nlohmann::json& record) {
    // Checked before Data is built, so nothing is constructed from a refused record. Data then
    // gets its own copy, independent of the caller's.
    if (auto problem = Data::problem(record); !problem.empty()) throw std::invalid_argument(problem);
    data_ = std::make_shared<Data>(this, std::make_shared<nlohmann::json>(record));
}

void Replay::begin() {
    if (rebuild_.empty()) {
        board_->repositionThroughFromStart();
        const auto& steps = board_->getSteps();
        // The first step is left out, so 6 steps give 5 swaps to repeat, in line with the move
        // count less one used for the score. The guard keeps an empty list from being read past
        // its end.
        rebuild_.assign(steps.begin() + (steps.empty() ? 0 : 1), steps.end());
    } else {
        // The same swaps from the solved board as the first rebuild found, without searching the
        // arrangements for them again: a sitting of nothing but restarts stays cheap to judge.
        board_->repositionToStart();
        for (const auto& [a, b] : rebuild_) board_->swap(*a, *b, Board::SwapMode::Replay);
    }
    board_->processHints(0);
    board_->enableBlocks();
}

// Follows the two taps in order, because the first one changes what the second may touch. A
// refusal after the first tap leaves that block selected, so the caller must not go on with this
// board, and play does not.
std::string Replay::swap(const ReplayMove& move) {
    BlockState* a = board_->findBlockAtPosition(move.r1, move.c1);
    BlockState* b = board_->findBlockAtPosition(move.r2, move.c2);
    if (!a || !b) return "no block in that cell";
    if (a == b) return "a block cannot swap with itself";
    if (!a->enabled) return "the first block cannot be touched";
    // The first tap lifts the block: only its row and column stay touchable.
    board_->select(*a, true);
    if (!b->enabled) return "the second block cannot be touched from the first";
    auto pair = board_->select(*b, true);
    if (!pair) return "the blocks do not make a pair";
    board_->setUserMoved(true);
    board_->swap(*pair->first, *pair->second, Board::SwapMode::User);
    ++spent_;
    return {};
}

Replay::Result Replay::play(const std::vector<ReplayMove>& moves) {
    board_ = std::make_unique<Board>(data_);
    board_->reset();
    // These pairs refer to blocks of the board just replaced, so they must be found anew for this
    // one.
    rebuild_.clear();
    spent_ = 0;
    begin();
    auto illegal = [](size_t i, std::string why) {
        return Result{.verdict = Result::Verdict::Illegal, .score = 0, .move = i, .why = std::move(why)};
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        // Tested before a move of any kind, so even an undo or a restart after the solving swap
        // makes the sitting illegal.
        if (board_->isCompleted()) return illegal(i, "the level was already solved");
        const auto& move = moves[i];
        switch (move.kind) {
            case ReplayMove::Kind::Swap:
                if (auto why = swap(move); !why.empty()) return illegal(i, why);
                break;
            case ReplayMove::Kind::Undo:
                // An undo with nothing to take back does nothing, as on the level's screen.
                board_->undo();
                break;
            case ReplayMove::Kind::Restart:
                board_->restart();
                begin();
                break;
        }
    }
    if (!board_->isCompleted())
        return {
            .verdict = Result::Verdict::Unfinished, .score = 0, .move = 0, .why = "the level is not solved"};
    // With a move count of 13 and 15 swaps spent, the score is 2 * 12 - 15 = 9.
    return {.verdict = Result::Verdict::Complete,
            .score = movesLeft(data_->getMoveCount() - 1, spent_),
            .move = 0,
            .why = {}};
}

}  // namespace game
