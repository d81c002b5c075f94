/*
 * Scrambles a solved board by swapping pairs of blocks that share a row or column, and records the
 * board after each swap. generateMoves runs the steps; each step picks a first block by its move
 * count, then a partner from findValidBlocks, and passes both to swapPair. The board is held
 * twice, as positions in blocks_ and as ids in cells_, and swapBlocks keeps the two in agreement.
 * Choices among blocks draw from one random source, so the order of the draws decides the
 * resulting level.
 */
#include "game/classes/level/Generator.hpp"

#include <algorithm>
#include <string>

#include "engine/system/Log.hpp"

namespace generation {

// With 4 colours, block 6 gets row 5 / 4 + 1 = 2 and column 5 % 4 + 1 = 2. Blocks are stored in id
// order, so that id − 1 is the index used by getBlockByID and swapBlocks.
Generator::Generator(int colors) : colors_(colors) {
    for (int k = 1; k <= colors * colors; ++k) {
        int row = (k - 1) / colors + 1;
        blocks_.push_back({k, row, row, (k - 1) % colors + 1, 0});
        cells_.push_back(k);
    }
}

// The division rounds down: 5 colours give 25 / 5 = 5 swaps below difficulty 5, and 25 / 4 = 6
// from there on.
int Generator::swapsPerStep(int colors, int difficulty) {
    int divisor = difficulty >= 5 ? 4 : 5;
    return colors * colors / divisor;
}

// Step 1 swaps until no block is without a move; each later step makes a fixed number of swaps
// whose first block has at most step − 1 moves. With 5 colours and difficulty 3, steps 2 and 3
// make up to 5 swaps each. Difficulty 0 records the starting board alone and returns 0.
int Generator::generateMoves(int difficulty) {
    if (easy_) difficulty = 1;
    // The board as it stands is move 1; counts are swaps made since.
    for (auto& block : blocks_) block.moves = 0;
    moves_ = nlohmann::json::array();
    addMove();
    for (int step = 1; step <= difficulty; ++step) {
        int level = step - 1;
        if (level == 0) {
            // Ends because each successful swap takes at least one block off zero, and a failed
            // one breaks out.
            while (hasBlocksAtMoveLevel(0))
                if (!swapFirstStep()) break;
            continue;
        }
        for (int i = 0, n = swapsPerStep(colors_, difficulty); i < n; ++i)
            if (!swapUpTo(level)) break;
    }
    int highest = getHighestMoveCount();
    logging::print("     total moves: " + std::to_string(moves_.size()) +
                   " / block with highest moves: " + std::to_string(highest));
    // Partners are held below MAX_MOVES before a swap, but the first block is bound only by its
    // step's level, so a count above the maximum becomes possible from difficulty 7. It is logged,
    // not prevented.
    if (highest > MAX_MOVES) logging::print("     MOVE COUNT EXCEED MAXIMUM!!! ======================");
    return highest;
}

// A block without a move and its least-moved partner. A block whose row and column are all
// at the maximum cannot be paired; another is tried, and the step ends when none can be.
bool Generator::swapFirstStep() {
    auto candidates = blocksWhere(allBlocks(), [this](int id) { return getBlockByID(id).moves == 0; });
    while (!candidates.empty()) {
        // The optional always has a value here: the list is not empty and holds only blocks
        // without moves.
        int first = *findBlockAtMoveLevel(candidates, 0);
        const auto& block = getBlockByID(first);
        // Taking the least-moved partner favours another block without moves, so one swap often
        // serves two.
        if (auto second = findBlockAtLowestMoveLevel(findValidBlocks(block.row, block.column))) {
            swapPair(first, *second);
            return true;
        }
        // Dropping the failed block keeps it from being drawn again and makes the loop finite.
        std::erase(candidates, first);
    }
    logging::print("     no partner left for a block without moves");
    return false;
}

// A block with at most `level` moves and any partner that may still move.
bool Generator::swapUpTo(int level) {
    auto candidates = allBlocks();
    while (auto first = findBlockUpToMoveLevel(candidates, level)) {
        const auto& block = getBlockByID(*first);
        // Unlike the first step, the partner is drawn from all valid blocks whatever their counts,
        // which spreads the moves unevenly.
        if (auto second = getRandomBlock(findValidBlocks(block.row, block.column))) {
            swapPair(*first, *second);
            return true;
        }
        std::erase(candidates, *first);
    }
    logging::print("     no swap left at move level " + std::to_string(level));
    return false;
}

// The order is fixed: the swap listener sees both blocks in their new cells, and only then is the
// board recorded and handed to the move listener.
void Generator::swapPair(int first, int second) {
    swapBlocks(first, second);
    if (onSwap_) onSwap_(getBlockByID(first), getBlockByID(second));
    const auto& move = addMove();
    if (onMove_) onMove_(move);
}

bool Generator::hasBlocksAtMoveLevel(int level) const {
    return std::any_of(blocks_.begin(), blocks_.end(), [level](const auto& b) { return b.moves == level; });
}

std::optional<int> Generator::findBlockAtMoveLevel(const std::vector<int>& blocks, int level) const {
    return getRandomBlock(
        blocksWhere(blocks, [this, level](int id) { return getBlockByID(id).moves == level; }));
}

std::optional<int> Generator::findBlockUpToMoveLevel(const std::vector<int>& blocks, int level) const {
    return getRandomBlock(
        blocksWhere(blocks, [this, level](int id) { return getBlockByID(id).moves <= level; }));
}

std::optional<int> Generator::findBlockAtLowestMoveLevel(const std::vector<int>& blocks) const {
    // Goes up level by level and stops at the first that has a block. Levels without a match draw
    // no random number.
    for (int level = 0; level <= 100; ++level)
        if (auto found = findBlockAtMoveLevel(blocks, level)) return found;
    return std::nullopt;
}

std::optional<int> Generator::getRandomBlock(const std::vector<int>& blocks) const {
    if (blocks.empty()) return std::nullopt;
    // One draw per choice and none for an empty list; adding or reordering draws would change the
    // levels that a given seed produces.
    return blocks[random_->between(0, static_cast<int>(blocks.size()) - 1)];
}

std::vector<int> Generator::findValidBlocks(int row, int column) const {
    std::vector<int> valid;
    for (const auto& block : blocks_) {
        bool shares = block.row == row || block.column == column;
        bool itself = block.row == row && block.column == column;
        // On an untouched board of 5 colours, a cell has 4 + 4 = 8 valid partners. They come out
        // in id order, which the random index relies on for repeatable results.
        if (shares && !itself && block.moves < MAX_MOVES) valid.push_back(block.id);
    }
    return valid;
}

const nlohmann::json& Generator::addMove() {
    auto rows = nlohmann::json::array();
    for (int r = 1; r <= colors_; ++r) {
        auto ids = nlohmann::json::array();
        for (int c = 1; c <= colors_; ++c) ids.push_back(findBlockAtPosition(r, c));
        rows.push_back({{"id", r}, {"b", ids}});
    }
    // The id is computed before the append, so the first arrangement gets 1. The reference
    // returned holds only until the next one is added.
    moves_.push_back({{"id", moves_.size() + 1}, {"r", rows}});
    return moves_.back();
}

void Generator::swapBlocks(int first, int second) {
    auto& a = blocks_.at(first - 1);
    auto& b = blocks_.at(second - 1);
    std::swap(a.row, b.row);
    std::swap(a.column, b.column);
    // The positions are already exchanged, so each id is written to its block's new cell and both
    // old entries are overwritten.
    cells_[(a.row - 1) * colors_ + a.column - 1] = a.id;
    cells_[(b.row - 1) * colors_ + b.column - 1] = b.id;
    ++a.moves;
    ++b.moves;
}

int Generator::findBlockAtPosition(int row, int column) const {
    // Cells run row by row from index 0: with 4 colours, row 2, column 3 is index 4 + 3 − 1 = 6.
    return cells_.at((row - 1) * colors_ + column - 1);
}

int Generator::getHighestMoveCount() const {
    int highest = 0;
    for (const auto& block : blocks_) highest = std::max(highest, block.moves);
    return highest;
}

std::vector<int> Generator::allBlocks() const {
    std::vector<int> ids;
    for (const auto& block : blocks_) ids.push_back(block.id);
    return ids;
}

std::vector<int> Generator::blocksWhere(const std::vector<int>& blocks,
                                        const std::function<bool(int)>& keep) const {
    std::vector<int> kept;
    std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(kept), keep);
    return kept;
}

}  // namespace generation
