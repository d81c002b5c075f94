#pragma once
// The first-play tutorial: on the first level a player opens before being onboarded, a fixed chain
// of steps teaches the rules on the real board and the real menu. Each step shows its callouts and
// waits for a tap on a "»" or for the taught touch, which a target area lets through the shield to
// one block or one menu control. At the end the player is onboarded ("onboarded" stored true) and
// the menu's controls react; leaving the level before that stores nothing.
//   auto tutorial = instructions::Level::create({.parent = view, .level = &level, .menu = menu});
//
// The steps rely on the start board of the first levels of chapters 1 and 2: the block at row 1,
// column 2 needs one move and belongs to row 2, the one below it needs two, and swapping the second
// with the block at row 3, column 2 afterwards ends its last move on a wrong row.
//
// Ownership: as every tutorial (Tutorial.hpp); the callouts at cells and the target areas are made
// by its Targets (Targets.hpp). The blocks' one-shot callbacks and the menu's hooks hold the
// tutorial weakly.
#include <memory>

#include "game/classes/instructions/Targets.hpp"
#include "game/classes/instructions/Tutorial.hpp"

namespace game::instructions {

class Level : public Tutorial {
  public:
    // The step groups, in the order they are made; steps 7a, 9b and 10a have none.
    enum Step : size_t {
        kAsk,
        kSkip,
        kStep1,
        kStep2,
        kStep3,
        kStep4,
        kStep5,
        kStep6,
        kStep7,
        kStep8,
        kStep9,
        kStep10,
        kStep11,
        kStep12,
        kStep9a,
        kFailure,
        kUndo,
        kEnding,
        kStepCount
    };

    // Puts the solved palette on the board, raises the shield and asks how to go on.
    static std::shared_ptr<Level> create(Properties properties);
    void destroy() override;
    // A block turned black: after the failing swap of step 12, the failure step.
    void incomplete() override;

    void ask();
    void skip();
    void step1();
    void step2();
    void step3();
    void step4();
    void step5();
    void step6();
    void step7();
    void step7a();
    void step8();
    void step9();
    void step9a();
    void step9b();
    void step10();
    void step10a();
    void step11();
    void step12();
    void undo();
    void complete();
    // Fades the last step's group out, then onboards the player and hands the level back.
    void close(const display::GroupPtr& group);

    // For tests and shots: the step on show.
    Step getCurrentStep() const { return current_; }

  private:
    Level() : Tutorial("level tutorial shield") {}
    // Fades the step on show out, then builds the next one.
    void go(Step next, void (Level::*build)());
    void buildSkip();
    void buildStep1();
    void buildStep2();
    void buildStep3();
    void buildStep4();
    void buildStep5();
    void buildStep6();
    void buildStep7();
    void buildStep8();
    void buildStep9();
    void buildStep9a();
    void buildStep10();
    void buildStep11();
    void buildStep12();
    void buildFailure();
    void buildUndo();
    void buildEnding();
    void closeSkip();
    void closeEnding();
    void finish();

    // Where the steps point and what they let through reach into the steps on show.
    friend class Targets;

    Step current_ = kAsk;
    bool skipped_ = false;
    bool failureAwaited_ = false;
    Targets targets_{*this};
};

}  // namespace game::instructions
