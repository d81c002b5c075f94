#pragma once
// Makes a level by scrambling its solved board with random swaps, recording every arrangement
// on the way. It keeps its own model of the board (cells and move counts) so the rules can be
// driven without a window; the editor mirrors each swap onto the displayed level through the
// swap listener and stores each recorded arrangement through the move listener.
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/classes/level/RandomSource.hpp"

namespace generation {

// The most moves a swap partner may have after its swap.
constexpr int MAX_MOVES = 6;

struct GeneratorBlock {
    int id = 0;
    int hueid = 0;  // also the block's home row
    int row = 0;
    int column = 0;
    int moves = 0;  // the move level: how often the block has been swapped so far
};

class Generator {
  public:
    using SwapListener = std::function<void(const GeneratorBlock& first, const GeneratorBlock& second)>;
    using MoveListener = std::function<void(const nlohmann::json& move)>;

    // A solved board of colors × colors blocks: block k on row ⌈k / colors⌉, from the left.
    explicit Generator(int colors);

    // Called after each swap with both blocks in their new cells.
    void setSwapListener(SwapListener listener) { onSwap_ = std::move(listener); }
    // Called with each arrangement recorded, the solved one included.
    void setMoveListener(MoveListener listener) { onMove_ = std::move(listener); }
    // Every level at difficulty 1, whatever is asked.
    void setEasy(bool easy) { easy_ = easy; }
    // Draws from this source from now on (the engine's numbers unless told otherwise).
    void setRandom(RandomSource& random) { random_ = &random; }

    // Scrambles the board from its current arrangement with swaps planned by the difficulty;
    // the solved arrangement is move 1. Returns the highest move count of any block.
    int generateMoves(int difficulty);

    // Whether any block has exactly that many moves.
    bool hasBlocksAtMoveLevel(int level) const;
    // A random block of the list with exactly that many moves.
    std::optional<int> findBlockAtMoveLevel(const std::vector<int>& blocks, int level) const;
    // A random block of the list with at most that many moves.
    std::optional<int> findBlockUpToMoveLevel(const std::vector<int>& blocks, int level) const;
    // A random block of the lowest move level that any block of the list has.
    std::optional<int> findBlockAtLowestMoveLevel(const std::vector<int>& blocks) const;
    // A uniformly random element of the list.
    std::optional<int> getRandomBlock(const std::vector<int>& blocks) const;
    // The blocks sharing the cell's row or column, the cell's own excepted, below MAX_MOVES.
    std::vector<int> findValidBlocks(int row, int column) const;
    // Records the board as it stands as the next move.
    const nlohmann::json& addMove();

    // Swaps two blocks in the editor's way: they exchange cells and each gains a move.
    void swapBlocks(int first, int second);

    // The recorded arrangements, move 1 first.
    const nlohmann::json& getMoves() const { return moves_; }
    // Every block, by id order.
    const std::vector<GeneratorBlock>& getBlocks() const { return blocks_; }
    // The block with that id (1 to colors²).
    const GeneratorBlock& getBlockByID(int id) const { return blocks_.at(id - 1); }
    // The id of the block in that cell (rows and columns from 1).
    int findBlockAtPosition(int row, int column) const;
    // The highest move count of any block.
    int getHighestMoveCount() const;
    // The swaps one step of the plan makes after the first: ⌊blocks / divisor⌋.
    static int swapsPerStep(int colors, int difficulty);

  private:
    std::vector<int> allBlocks() const;
    std::vector<int> blocksWhere(const std::vector<int>& blocks, const std::function<bool(int)>& keep) const;
    bool swapFirstStep();
    bool swapUpTo(int level);
    void swapPair(int first, int second);

    int colors_;
    bool easy_ = false;
    RandomSource* random_ = &SystemRandom::shared();
    std::vector<GeneratorBlock> blocks_;
    std::vector<int> cells_;  // block id per cell, row by row
    nlohmann::json moves_ = nlohmann::json::array();
    SwapListener onSwap_;
    MoveListener onMove_;
};

}  // namespace generation
