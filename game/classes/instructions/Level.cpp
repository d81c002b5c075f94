#include "game/classes/instructions/Level.hpp"

#include <cmath>

#include "engine/input/Touch.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"

namespace game::instructions {

namespace {

// The bands that lead to the header and footer controls, and the header labels' line.
constexpr double kBandHeight = 1.25 * globals::HEADER_SLICE_HEIGHT;
constexpr double kLabelY = kBandHeight / 2;
constexpr double kControlBandWidth = 50;
constexpr double kUndoX = 30;
constexpr double kBoardChangeMs = 500;
constexpr double kCalloutDelayMs = 500;
constexpr double kAfterRevealMs = 500;
constexpr double kAfterPauseMs = 1500;
constexpr double kEndingDelayMs = 1000;
// Around the resume control of the paused page.
constexpr double kResumeCalloutDrop = 50;
constexpr double kResumeAreaDrop = 40;
constexpr double kResumeAreaSize = 80;

Callout::Point centre() {
    return {display::contentWidth() / 2, display::contentHeight() / 2};
}
// The labels of the undo and restart controls stand further in where the words are longer.
double leftLabelX() {
    return globals::isInternational() ? 35 : 30;
}
double rightLabelX() {
    return display::contentWidth() - leftLabelX();
}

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

void Level::go(Step next, void (Level::*build)()) {
    // The step change runs the build only while the tutorial lives.
    changeStep(stepGroup(current_), [this, next, build] {
        current_ = next;
        (this->*build)();
    });
}

Callout::Point Level::cell(int row, int column) const {
    if (!props_.level) return centre();
    auto [stageX, stageY] = props_.level->getStagePositionAtCoordinate(row, column);
    return {stageX, stageY};
}

CalloutPtr Level::pointAt(int row, int column, const std::string& text, const std::string& type, double dy) {
    auto at = cell(row, column);
    return addCallout(stepGroup(current_),
                      {.text = {text}, .type = type, .position = {at.x, at.y + dy}, .font = boldFace()});
}

CalloutPtr Level::label(const std::string& text, double centreX) {
    return addCallout(stepGroup(current_), {.text = {text},
                                            .type = "up",
                                            .position = {centreX, kLabelY},
                                            .font = boldFace(),
                                            .fontsize = 11,
                                            .compact = true});
}

void Level::shrinkToStart() {
    auto* level = props_.level;
    if (!level) return;
    level->scaleOutForInstructions();
    level->hideAllMoveCounts();
    addTimer(kBoardChangeMs, [level] {
        level->opening().repositionThroughFromStart();
        level->scaleInForInstructions();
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
    skipped_ = true;
    go(kSkip, &Level::buildSkip);
}

void Level::buildSkip() {
    shrinkToStart();
    addTimer(kBoardChangeMs, [this] {
        if (props_.level) props_.level->opening().revealSlices(true);
        addTimer(kBoardChangeMs, [this] {
            if (props_.level) props_.level->showAllMoveCounts();
            addButton(stepGroup(kSkip), {"enjoy the game!"}, centre(), action(&Level::closeSkip), true);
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
    shrinkToStart();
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
    pointAt(1, 2, "move once", "down");
    pointAt(2, 2, "move twice", "up");
}

// ---- the first swap ----

void Level::step4() {
    go(kStep4, &Level::buildStep4);
}

void Level::buildStep4() {
    pointAt(1, 2, "tap this block", "up");
    awaitTap(1, 2, action(&Level::step5));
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
    pointAt(2, 2, "next, tap this block", "up");
    awaitTap(2, 2, action(&Level::step6));
}

void Level::step6() {
    go(kStep6, &Level::buildStep6);
}

void Level::buildStep6() {
    addButton(stepGroup(kStep6), {"notice how the blocks swap places"},
              {display::contentWidth() / 2, 0.8 * display::contentHeight()}, action(&Level::step7));
    pointAt(1, 2, "still one move left", "down");
    const double quarter = props_.level ? props_.level->getSize() / 4 : 0;
    pointAt(2, 2, "placed correctly!", "up", quarter);
}

void Level::awaitTap(int row, int column, std::function<void()> next) {
    auto* level = props_.level;
    game::Block* block = level ? level->findBlockAtPosition(row, column) : nullptr;
    if (!block) return;
    block->enable();
    block->touches().setCallback([weak = display::weakOf(this), next = std::move(next)](game::Block& tapped) {
        tapped.disable();
        if (weak.lock()) next();
    });
    auto at = cell(row, column);
    const double size = level->getSize();
    setTargetArea(stepGroup(current_), at.x, at.y, size, size,
                  [weak = display::weakOf(this), block](const display::TouchEvent& event) {
                      auto self = weak.lock();
                      return self ? self->passToBlock(*block, event) : true;
                  });
}

bool Level::passToBlock(game::Block& block, const display::TouchEvent& event) {
    const auto& area = getTargetArea();
    if (!area) return true;
    const auto holder = std::static_pointer_cast<display::DisplayObject>(area);
    switch (event.phase) {
        case display::TouchPhase::Began:
            block.touches().touch(event);  // presses the block
            // The area keeps the touch, so that a finger dragged off the block can let go of it.
            if (input::focus(event.id) == block.getBase()) input::setFocus(holder, event.id);
            break;
        case display::TouchPhase::Moved:
            if (input::focus(event.id) != holder) break;
            if (std::abs(event.x - area->x) > area->width / 2 ||
                std::abs(event.y - area->y) > area->height / 2) {
                input::setFocus(nullptr, event.id);
                block.motion().revert();
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            // Handed back, so that the block's own release taps it.
            input::setFocus(block.getBase(), event.id);
            block.touches().touch(event);
            break;
    }
    return true;
}

// ---- the palette and the menu ----

void Level::passToControl(double centreX, double centreY, double areaWidth, display::TouchListener listener) {
    setTargetArea(stepGroup(current_), centreX, centreY, areaWidth, kBandHeight, std::move(listener));
}

void Level::step7() {
    go(kStep7, &Level::buildStep7);
}

void Level::buildStep7() {
    addCallout(stepGroup(kStep7),
               {.text = {"need to view the palette?", "tap below and hold for a moment..."},
                .type = "down",
                .position = {display::contentWidth() / 2, display::contentHeight() - kBandHeight / 2 - 10}});
    if (!props_.menu) return;
    props_.menu->setHook(LevelMenu::Kind::Reveal, action(&Level::step7a));
    passToControl(display::contentWidth() / 2, display::contentHeight() - kBandHeight / 2,
                  display::contentWidth(), props_.menu->getListener(LevelMenu::Kind::Reveal));
}

void Level::step7a() {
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

void Level::buildStep9() {
    label("undo", leftLabelX());
    label("pause", display::contentWidth() / 2);
    label("restart", rightLabelX());
    addButton(stepGroup(kStep9),
              {"during gameplay you may", "undo your most recent move,", "pause or restart the level..."},
              centre(), action(&Level::step9a));
}

void Level::step9a() {
    go(kStep9a, &Level::buildStep9a);
}

void Level::buildStep9a() {
    addCallout(stepGroup(kStep9a), {.text = {"for now, let's pause..."},
                                    .type = "up",
                                    .position = {display::contentWidth() / 2, kLabelY},
                                    .font = boldFace()});
    if (!props_.menu) return;
    props_.menu->setHook(LevelMenu::Kind::Pause, action(&Level::step9b));
    passToControl(display::contentWidth() / 2, kLabelY, kControlBandWidth,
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
    setTargetArea(group, resume.x, resume.y + kResumeAreaDrop, kResumeAreaSize, kResumeAreaSize,
                  [weak = display::weakOf(this)](const display::TouchEvent& event) {
                      auto self = weak.lock();
                      if (self && event.phase == display::TouchPhase::Began) self->step10a();
                      return true;
                  });
}

void Level::step10a() {
    stopPassing();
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
    pointAt(3, 2, "tap this block", "down");
    awaitTap(3, 2, action(&Level::step12));
}

void Level::step12() {
    go(kStep12, &Level::buildStep12);
}

void Level::buildStep12() {
    pointAt(1, 2, "next, tap this block", "up");
    // The swap fails on its own: the level's report of the black block moves on.
    failureAwaited_ = true;
    awaitTap(1, 2, [] {});
}

void Level::incomplete() {
    if (!failureAwaited_) return;
    failureAwaited_ = false;
    go(kFailure, &Level::buildFailure);
}

void Level::buildFailure() {
    addButton(stepGroup(kFailure), {"blocks moved incorrectly turn black"}, centre(), action(&Level::undo));
}

void Level::undo() {
    go(kUndo, &Level::buildUndo);
}

void Level::buildUndo() {
    addCallout(stepGroup(kUndo),
               {.text = {"let's undo that last move..."}, .position = centre(), .nobutton = true});
    label("undo", leftLabelX());
    if (!props_.menu) return;
    props_.menu->setHook(LevelMenu::Kind::Undo, [weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (!self) return;
        self->stopPassing();  // one undo, whatever the finger does while the step fades
        self->complete();
    });
    passToControl(kUndoX, kLabelY, kControlBandWidth, props_.menu->getListener(LevelMenu::Kind::Undo));
}

// ---- the end ----

void Level::complete() {
    go(kEnding, &Level::buildEnding);
}

void Level::buildEnding() {
    addTimer(kEndingDelayMs, [this] {
        toFront();
        const auto& group = stepGroup(kEnding);
        addButton(group, {"tutorial complete!", "go ahead and solve the puzzle..."}, centre(),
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

void Level::close(const display::GroupPtr& group) {
    changeStep(group, action(&Level::finish));
}

void Level::finish() {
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
