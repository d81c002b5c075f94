/*
 * Carries out hints, undo, the demo and the replay of used hints. Hint and undo share a pattern:
 * stop the level's timers and transitions, raise the menu overlay against further input, ask the
 * board what happens, then let the level's moves show it. The board decides whether a swap is
 * allowed; this code handles the answer and the menu's messages. The demo goes through timers
 * instead, one step for each swap of the solution.
 */
#include "game/classes/level/Assist.hpp"

#include "engine/system/System.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/globals.hpp"

namespace game::level {

int Assist::announceReplay() {
    // Without a played record no hints count as used, so the board is asked with 0.
    const int used = level_.played_ ? level_.played_->hintsUsed() : 0;
    const int hints = level_.board_->getHintCountApplied(used);
    auto* menu = level_.getMenu();
    if (menu && hints > 0)
        menu->showHintsProcessing(globals::translate("processing") + " " + std::to_string(hints) + " " +
                                  globals::translate(hints == 1 ? "hint" : "hints"));
    return hints;
}

// Shows the outcomes in the order the board returns them, since each swap builds on the one
// before.
void Assist::replayHints(int n) {
    for (const auto& outcome : level_.board_->processHints(n)) level_.moves_.show(outcome);
}

void Assist::hint() {
    level_.cancelTimers();
    level_.cancelTransitions();
    level_.showMenuOverlay();
    for (auto& block : level_.blocks_) {
        block->toFront();
        // The transitions were just cancelled, so a block caught halfway through a scale change
        // would otherwise stay at that size.
        block->motion().revertScale();
    }
    auto* menu = level_.getMenu();
    const auto answer = level_.board_->hint();
    switch (answer.answer) {
        case Board::HintAnswer::NotAllowed:
            if (menu) menu->showHintsProcessing(globals::translate("go ahead and solve the puzzle!"));
            level_.hideMenuOverlay();
            level_.designEvent("Level:AllHintsUsed");
            break;
        case Board::HintAnswer::Warning:
            if (menu)
                menu->showHintsWarning();
            else
                level_.hideMenuOverlay();  // the warning's callout would have removed it
            break;
        case Board::HintAnswer::Play: {
            level_.fadeHintsButton();
            Block* a = level_.blockFor(answer.pair.first);
            Block* b = level_.blockFor(answer.pair.second);
            if (!a || !b) break;
            level_.moves_.play(*a, *b);
            // Counted after both blocks are found, so a hint that could not be played is not
            // charged. This counter is not reset here, while the played record keeps its own
            // count.
            ++hintsTaken_;
            if (level_.played_) level_.played_->useHint();
            level_.designEvent("Level:UseHint");
            break;
        }
        case Board::HintAnswer::None:
            level_.hideMenuOverlay();
            break;
    }
}

bool Assist::undo() {
    level_.cancelTimers();
    level_.cancelTransitions();
    level_.showMenuOverlay();
    // Asked before the blocks are put down, so a refused undo leaves them as they are.
    if (!level_.board_->isUndoEnabled()) {
        if (auto* menu = level_.getMenu())
            menu->showUndoCallout();
        else
            level_.hideMenuOverlay();  // the callout would have removed it
        return false;
    }
    // With its tweens cancelled, a block lifted or pressed when undo is tapped would stay half
    // lifted although nothing is selected any more: put every block down at once, as a hint does.
    for (auto& block : level_.blocks_) {
        block->cancelTransitions();
        block->motion().revertScale();
    }
    auto outcome = level_.board_->undo();
    // The board may still return nothing; the overlay has to come down again or the menu would
    // stay covered.
    if (!outcome) {
        level_.hideMenuOverlay();
        return false;
    }
    // One block is raised and the other lowered before the move is shown, so the first passes
    // above the second and the rest.
    if (auto* a = level_.blockFor(outcome->pair.first)) a->toFront();
    if (auto* b = level_.blockFor(outcome->pair.second)) b->toBack();
    level_.moves_.show(*outcome);
    return true;
}

void Assist::demo() {
    level_.showMenuOverlay();
    // Starts the solution from its first swap each time the demo is called.
    demoStep_ = 0;
    const auto moves = level_.board_->getDemoMoves();
    if (moves.empty()) return;
    // Repeats once for each move: three moves tick at 1250, 2500 and 3750 ms. The list is read
    // again at each tick, and the bounds check covers one that has become shorter.
    level_.work_.after(1250, level_.guarded([this](Level& level) {
        const auto steps = level.board_->getDemoMoves();
        if (demoStep_ < steps.size()) playDemoMove(steps[demoStep_++]);
    }),
                       static_cast<int>(moves.size()));
}

void Assist::playDemoMove(const Board::Pair& pair) {
    const BlockState* first = pair.first;
    const BlockState* second = pair.second;
    // A random delay of up to 250 ms makes the rhythm less even. It is far below the 1250 ms
    // between ticks, so the swaps keep their order. The blocks are looked up when the delay ends,
    // and the swap is skipped if either is gone.
    level_.work_.after(sys::random(1, 250), level_.guarded([first, second](Level& level) {
        Block* a = level.blockFor(first);
        Block* b = level.blockFor(second);
        if (a && b) level.moves_.play(*a, *b);
    }));
}

}  // namespace game::level
