#pragma once
// What one sitting of a level writes down, and nothing else does: the solve (progress 100 and the
// next level opened in one write, then the score, the chapter and grid achievements; for a daily
// level its date solved and its score), written once, as soon as a move's outcome is complete;
// the partial progress the player leaves with; and each hint used. A daily level keeps no chapter
// progress and no hints: its chapter's record is not its own. A daily level also keeps the moves
// of its whole sitting (each of the player's swaps as the cells [r1, c1, r2, c2] of the board's
// numbering, "undo" and "restart", in order), which go to the daily scores with its solve.
//   LevelRecord record({.pathid = 2, .levelid = 7, .pathname = "embrace", .huecount = 5});
//   record.noteOutcome(outcome, level.getMovesLeft());  // after every move
//   record.storeProgress(level.getMoveProgress());      // when the player leaves or restarts
//   record.noteRestart();                               // when the board starts again
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "game/classes/level/Board.hpp"
#include "game/libs/calendar.hpp"

namespace game {

class LevelRecord {
  public:
    struct Facts {
        int pathid = 0, levelid = 0;
        std::string pathname{};
        std::string daily{};  // a daily level's date ("YYYY-MM-DD"); empty in a chapter
        int huecount = 0;
        calendar::Date openedOn = calendar::today();  // the local date the sitting began
    };

    explicit LevelRecord(Facts facts) : facts_(std::move(facts)) {}

    // A move's outcome: a complete board writes the solve (once). movesLeft is the daily score.
    void noteOutcome(const Board::Outcome& outcome, int movesLeft);
    // A new attempt at the board, in the same sitting.
    void noteRestart();
    // The daily moves so far (an empty list in a chapter).
    const nlohmann::json& moves() const { return moves_; }
    // Writes the solve unless it is written already; returns whether it was the chapter's last
    // level (always true for a daily level, after which there is no next one).
    bool complete(int movesLeft);
    // The progress of the board as the player leaves it (chapters only).
    void storeProgress(int progress) const;
    // A hint was used, and how many this level has used (chapters only; 0 on a daily level).
    void useHint() const;
    int hintsUsed() const;

  private:
    bool isDaily() const { return !facts_.daily.empty(); }
    void writeChapterSolve(bool isLastLevel) const;
    void writeDailySolve(int movesLeft) const;
    void noteMove(const Board::Outcome& outcome);

    Facts facts_;
    nlohmann::json moves_ = nlohmann::json::array();  // a daily sitting's, until its solve
    std::optional<bool> recordedLast_;  // set once the solve is written: whether it was the last level
};

}  // namespace game
