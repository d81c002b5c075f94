#pragma once
// A sitting on a level played again from its moves alone, with no display and no clock: the
// board is built and rebuilt as the game's level builds it, each swap is taken only if a
// player's two taps could have made it, and the end says whether the level was solved and with
// what score. The score server replays every submitted daily solve with this before it keeps it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/classes/level/Board.hpp"

namespace game {

// The level's score: the moves left over a whole sitting, twice the level's swaps less every
// swap the player spent (undone ones and those of earlier attempts too), never below zero.
int movesLeft(int levelSwaps, int spentSwaps);

struct ReplayMove {
    enum class Kind { Swap, Undo, Restart };
    Kind kind = Kind::Swap;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;  // a swap's two cells, as Board::findBlockAtPosition takes them
};

// The moves as the game writes them: a JSON array whose entries are [r1, c1, r2, c2] (integers),
// "undo" or "restart". Absent, with the reason in `why`, for anything else or more than `most`.
std::optional<std::vector<ReplayMove>> parseReplayMoves(const nlohmann::json& moves, std::string* why,
                                                        size_t most = 4096);

class Replay {
  public:
    struct Result {
        enum class Verdict { Complete, Illegal, Unfinished };
        Verdict verdict = Verdict::Unfinished;
        int score = 0;    // Complete: the level's score
        size_t move = 0;  // Illegal: the index of the refused move (from 0)
        std::string why;  // Illegal and Unfinished: what was wrong
    };

    // A playable level record (Data::problem is empty); throws std::invalid_argument otherwise.
    explicit Replay(const nlohmann::json& record);

    // Plays the moves from a fresh board and judges the end.
    Result play(const std::vector<ReplayMove>& moves);

  private:
    // The board as the level opens it or restarts it: rebuilt from the solved one, no hints
    // re-applied (a daily level keeps none), every block touchable.
    void begin();
    // Empty when the swap was made; otherwise why the board refuses it.
    std::string swap(const ReplayMove& move);

    std::shared_ptr<Data> data_;
    std::unique_ptr<Board> board_;
    std::vector<Board::Pair> rebuild_;  // the swaps that rebuild the start board, in order
    int spent_ = 0;
};

}  // namespace game
