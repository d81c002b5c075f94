/*
 * Drives the first-play lesson as a chain: a step method calls go, which fades the current group
 * out, records the next step and runs its build method. The build method puts up callouts and
 * arranges what moves the chain on: a button, an awaited tap on a block, a menu hook or the
 * level's report of a black block. Steps without a group of their own stop the passing of touches
 * before they lead on. Skipping and completing both end in finish, which stores the player as
 * onboarded and gives the level back.
 */
#include "game/classes/instructions/Level.hpp"

#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"

namespace game::instructions {

namespace {

constexpr double kControlBandWidth = 50;
// The undo touch band is centred here, so with a width of 50 it runs from 5 to 55.
constexpr double kUndoX = 30;
constexpr double kCalloutDelayMs = 500;
constexpr double kAfterRevealMs = 500;
constexpr double kAfterPauseMs = 1500;
constexpr double kEndingDelayMs = 1000;
// Around the resume control of the paused page.
constexpr double kResumeCalloutDrop = 50;
// The area is centred 40 below the resume position and is 80 high, so for a resume y of 200 it
// covers 200 to 280, with the callout's 250 inside.
constexpr double kResumeAreaDrop = 40;
constexpr double kResumeAreaSize = 80;

}  // namespace

std::shared_ptr<Level> Level::create(Properties properties) {
    std::shared_ptr<Level> tutorial(new Level());
    if (auto* level = properties.level) {
        level->repositionToStart();
        level->opening().reveal();
    }
    tutorial->attach(std::move(properties), kStepCount);
    tutorial->ask();
    return tutorial;
}

void Level::destroy() {
    Tutorial::destroy();
    failureAwaited_ = false;
}

// For example, go(kStep5) called in step 4 fades the group of kStep4. current_ keeps naming the
// old step until that fade is over, so getCurrentStep changes together with the build.
void Level::go(Step next, void (Level::*build)()) {
    // The step change runs the build only while the tutorial lives.
    changeStep(stepGroup(current_), [this, next, build] {
        current_ = next;
        (this->*build)();
    });
}

// ---- the question and the skip ----

void Level::ask() {
    current_ = kAsk;
    const auto& group = stepGroup(kAsk);
    addCallout(group, {.text = {"Show me how to play"},
                       .position = {display::contentWidth() / 2, 0.4 * display::contentHeight()},
                       .callback = action(&Level::step1),
                       .font = boldFace()});
    addCallout(group, {.text = {"I know how to play"},
                       .position = {display::contentWidth() / 2, 0.6 * display::contentHeight()},
                       .callback = action(&Level::skip),
                       .font = boldFace()});
}

void Level::skip() {
    // finish reads this to enable the blocks, which the full tutorial gets from its undo step.
    skipped_ = true;
    go(kSkip, &Level::buildSkip);
}

// The two timers are nested so that the changes follow one another: shrink, wait, reveal the
// slices, wait, then show the move counts and the button. The level may be absent in either
// callback; the button still appears.
void Level::buildSkip() {
    targets_.shrinkToStart();
    addTimer(Targets::kBoardChangeMs, [this] {
        if (props_.level) props_.level->opening().revealSlices(true);
        addTimer(Targets::kBoardChangeMs, [this] {
            if (props_.level) props_.level->showAllMoveCounts();
            addButton(stepGroup(kSkip), {"enjoy the game!"}, Targets::centre(), action(&Level::closeSkip),
                      true);
        });
    });
}

void Level::closeSkip() {
    close(stepGroup(kSkip));
}

// ---- the board ----

void Level::step1() {
    go(kStep1, &Level::buildStep1);
}

void Level::buildStep1() {
    addTimer(kCalloutDelayMs, [this] {
        addButton(stepGroup(kStep1),
                  {"each level contains a palette of colors", "that blend together in tessiva"},
                  {display::contentWidth() / 2, 0.2 * display::contentHeight()}, action(&Level::step2));
    });
}

void Level::step2() {
    go(kStep2, &Level::buildStep2);
}

void Level::buildStep2() {
    targets_.shrinkToStart();
    addTimer(kCalloutDelayMs, [this] {
        addButton(stepGroup(kStep2), {"your objective:", "put each palette back together"},
                  {display::contentWidth() / 2, 0.8 * display::contentHeight()}, action(&Level::step3));
    });
}

void Level::step3() {
    go(kStep3, &Level::buildStep3);
}

void Level::buildStep3() {
    if (auto* level = props_.level) {
        level->opening().revealSlices(true);
        level->showAllMoveCounts();
    }
    addButton(stepGroup(kStep3), {"each block shows how many", "times it must be moved"},
              {display::contentWidth() / 2, 0.8 * display::contentHeight()}, action(&Level::step4));
    targets_.pointAt(1, 2, "move once", "down");
    targets_.pointAt(2, 2, "move twice", "up");
}

// ---- the first swap ----

void Level::step4() {
    go(kStep4, &Level::buildStep4);
}

// The first half of the swap: this tap picks the block at row 1, column 2, and step 5 asks for its
// partner below. There is no button, so the chain waits for the tap.
void Level::buildStep4() {
    targets_.pointAt(1, 2, "tap this block", "up");
    targets_.awaitTap(1, 2, action(&Level::step5));
}

void Level::step5() {
    go(kStep5, &Level::buildStep5);
}

void Level::buildStep5() {
    addCallout(stepGroup(kStep5),
               {.text = {"important!", "blocks can only move", "vertically or horizontally"},
                .position = {display::contentWidth() / 2, 0.25 * display::contentHeight()},
                .font = boldFace(),
                .nobutton = true});
    targets_.pointAt(2, 2, "next, tap this block", "up");
    targets_.awaitTap(2, 2, action(&Level::step6));
}

void Level::step6() {
    go(kStep6, &Level::buildStep6);
}

void Level::buildStep6() {
    addButton(stepGroup(kStep6), {"notice how the blocks swap places"},
              {display::contentWidth() / 2, 0.8 * display::contentHeight()}, action(&Level::step7));
    // After the swap the block that needed two moves stands in row 1 with one left, and the one
    // that needed a single move stands in row 2, where it belongs.
    targets_.pointAt(1, 2, "still one move left", "down");
    const double quarter = props_.level ? props_.level->getSize() / 4 : 0;
    targets_.pointAt(2, 2, "placed correctly!", "up", quarter);
}

// ---- the palette and the menu ----

void Level::step7() {
    go(kStep7, &Level::buildStep7);
}

void Level::buildStep7() {
    addCallout(stepGroup(kStep7),
               {.text = {"need to view the palette?", "tap below and hold for a moment..."},
                .type = "down",
                .position = {display::contentWidth() / 2,
                             display::contentHeight() - Targets::kBandHeight / 2 - 10}});
    if (!props_.menu) return;
    // The touch goes to the menu's own reveal listener, so the palette really shows, and the hook
    // then calls step7a. With no menu the step ends at its callout.
    props_.menu->setHook(LevelMenu::Kind::Reveal, action(&Level::step7a));
    targets_.passToControl(display::contentWidth() / 2, display::contentHeight() - Targets::kBandHeight / 2,
                           display::contentWidth(), props_.menu->getListener(LevelMenu::Kind::Reveal));
}

void Level::step7a() {
    // Passing ends before the timer starts, so further touches during the wait cannot reach the
    // control and call this step again.
    stopPassing();
    addTimer(kAfterRevealMs, [this] { step8(); });
}

void Level::step8() {
    go(kStep8, &Level::buildStep8);
}

void Level::buildStep8() {
    addButton(stepGroup(kStep8), {"view each palette as often as needed"},
              {display::contentWidth() / 2, 0.8 * display::contentHeight()}, action(&Level::step9));
}

void Level::step9() {
    go(kStep9, &Level::buildStep9);
}

// The labels and the text just name the three controls; none of them is let through until step 9a
// opens the pause control.
void Level::buildStep9() {
    targets_.label("undo", Targets::leftLabelX());
    targets_.label("pause", display::contentWidth() / 2);
    targets_.label("restart", Targets::rightLabelX());
    addButton(stepGroup(kStep9),
              {"during gameplay you may", "undo your most recent move,", "pause or restart the level..."},
              Targets::centre(), action(&Level::step9a));
}

void Level::step9a() {
    // kStep9a has the value 14, after kStep12 at 13, though it plays between steps 9 and 10.
    // current_ therefore does not grow steadily and must not be compared for order.
    go(kStep9a, &Level::buildStep9a);
}

void Level::buildStep9a() {
    addCallout(stepGroup(kStep9a), {.text = {"for now, let's pause..."},
                                    .type = "up",
                                    .position = {display::contentWidth() / 2, Targets::kLabelY},
                                    .font = boldFace()});
    if (!props_.menu) return;
    props_.menu->setHook(LevelMenu::Kind::Pause, action(&Level::step9b));
    targets_.passToControl(display::contentWidth() / 2, Targets::kLabelY, kControlBandWidth,
                           props_.menu->getListener(LevelMenu::Kind::Pause));
}

void Level::step9b() {
    stopPassing();
    // The paused page has opened and placed its resume control by then.
    addTimer(kAfterPauseMs, [this] { step10(); });
}

void Level::step10() {
    go(kStep10, &Level::buildStep10);
}

void Level::buildStep10() {
    const auto& group = stepGroup(kStep10);
    addCallout(group, {.text = {"to exit to the main menu tap here"},
                       .type = "up",
                       .position = {display::contentWidth() / 2, 36},
                       .fontsize = 12});
    // The resume position is within the page content, which starts below the header band.
    const LevelMenu::Point resume = props_.menu ? props_.menu->getResumeButtonPosition() : LevelMenu::Point{};
    addCallout(group, {.text = {"tap here to continue tutorial"},
                       .type = "up",
                       .position = {resume.x, resume.y + kResumeCalloutDrop},
                       .font = boldFace()});
    // The area has a listener of its own instead of the menu's. It holds the tutorial weakly,
    // since a touch may arrive after the tutorial is gone, and acts on Began alone so that one
    // press counts once.
    setTargetArea(group, resume.x, resume.y + kResumeAreaDrop, kResumeAreaSize, kResumeAreaSize,
                  [weak = display::weakOf(this)](const display::TouchEvent& event) {
                      auto self = weak.lock();
                      if (self && event.phase == display::TouchPhase::Began) self->step10a();
                      return true;
                  });
}

void Level::step10a() {
    stopPassing();
    // The resume touch went to the tutorial's listener and not to the menu, so the paused page is
    // closed from here, before step 11 points at the board.
    if (props_.menu) props_.menu->close();
    step11();
}

// ---- the failing swap and the undo ----

void Level::step11() {
    go(kStep11, &Level::buildStep11);
}

void Level::buildStep11() {
    addCallout(stepGroup(kStep11),
               {.text = {"if a block's final move ends up", "in the wrong row in a palette,",
                         "you must undo or restart..."},
                .position = {display::contentWidth() / 2, 0.25 * display::contentHeight()},
                .nobutton = true});
    // The swap starts from row 3, and step 12 adds the block left in row 1 with one move. That
    // move ends in row 3, a wrong row, and so turns the block black.
    targets_.pointAt(3, 2, "tap this block", "down");
    targets_.awaitTap(3, 2, action(&Level::step12));
}

void Level::step12() {
    go(kStep12, &Level::buildStep12);
}

void Level::buildStep12() {
    targets_.pointAt(1, 2, "next, tap this block", "up");
    // The swap fails on its own: the level's report of the black block moves on.
    failureAwaited_ = true;
    // The tap's own callback is empty because incomplete moves the chain on. The flag is set
    // before the tap is awaited, so the report cannot come too early to count.
    targets_.awaitTap(1, 2, [] {});
}

// Reports outside step 12's swap are ignored, and clearing the flag first lets that swap start the
// failure step once, however many reports it brings.
void Level::incomplete() {
    if (!failureAwaited_) return;
    failureAwaited_ = false;
    go(kFailure, &Level::buildFailure);
}

void Level::buildFailure() {
    addButton(stepGroup(kFailure), {"blocks moved incorrectly turn black"}, Targets::centre(),
              action(&Level::undo));
}

void Level::undo() {
    go(kUndo, &Level::buildUndo);
}

void Level::buildUndo() {
    addCallout(stepGroup(kUndo),
               {.text = {"let's undo that last move..."}, .position = Targets::centre(), .nobutton = true});
    targets_.label("undo", Targets::leftLabelX());
    if (!props_.menu) return;
    props_.menu->setHook(LevelMenu::Kind::Undo, [weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (!self) return;
        self->stopPassing();  // one undo, whatever the finger does while the step fades
        self->complete();
    });
    targets_.passToControl(kUndoX, Targets::kLabelY, kControlBandWidth,
                           props_.menu->getListener(LevelMenu::Kind::Undo));
}

// ---- the end ----

void Level::complete() {
    go(kEnding, &Level::buildEnding);
}

void Level::buildEnding() {
    addTimer(kEndingDelayMs, [this] {
        toFront();
        const auto& group = stepGroup(kEnding);
        addButton(group, {"tutorial complete!", "go ahead and solve the puzzle..."}, Targets::centre(),
                  action(&Level::closeEnding), true);
        addCallout(group, {.text = {"replay tutorial anytime via settings"},
                           .position = {display::contentWidth() / 2, display::contentHeight() - 100},
                           .forcesize = 10,
                           .nobutton = true});
    });
}

void Level::closeEnding() {
    close(stepGroup(kEnding));
}

// The skip and the full tutorial meet here, so both run finish once their last group has faded.
void Level::close(const display::GroupPtr& group) {
    changeStep(group, action(&Level::finish));
}

void Level::finish() {
    // The global serves the running program and the setting is what stays stored; a skipped
    // tutorial counts as onboarded too.
    globals::ONBOARDED = true;
    settings::set(settings::keys::onboarded, true);
    if (auto* menu = props_.menu) {
        menu->enableNav();
    }
    // After the full tutorial the undo has already made every block active.
    if (skipped_ && props_.level) props_.level->getBoard().enableBlocks();
    // The scene destroys and removes the tutorial: nothing of it may run after this.
    if (auto* host = props_.level ? props_.level->getHost() : nullptr)
        host->destroyLevelInstructions();
    else
        destroy();
}

}  // namespace game::instructions
