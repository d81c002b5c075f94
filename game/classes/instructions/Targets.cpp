/*
 * Places the tutorial's callouts and touch areas on the board and over the menu's controls. What
 * it adds goes into the step group of the tutorial's current_, so that index has to name the step
 * being built before these methods are called. pointAt and awaitTap take their positions from
 * cell. awaitTap arms a block with a callback and lays a target area over it; touches on the area
 * then run through passToBlock, which moves the touch focus between the area and the block's base
 * until the block's own callback runs the next step.
 */
#include "game/classes/instructions/Targets.hpp"

#include <cmath>

#include "engine/input/Touch.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/instructions/Level.hpp"
#include "game/libs/globals.hpp"

namespace game::instructions {

Callout::Point Targets::centre() {
    return {display::contentWidth() / 2, display::contentHeight() / 2};
}

double Targets::leftLabelX() {
    return globals::isInternational() ? 35 : 30;
}

// Mirrors the left label about the middle: on a content 320 wide, 35 gives 285 and 30 gives 290.
double Targets::rightLabelX() {
    return display::contentWidth() - leftLabelX();
}

Callout::Point Targets::cell(int row, int column) const {
    // Without a level there is no cell to ask for, so a callout falls back to the middle of the
    // content.
    if (!tutorial_.props_.level) return centre();
    auto [stageX, stageY] = tutorial_.props_.level->getStagePositionAtCoordinate(row, column);
    return {stageX, stageY};
}

CalloutPtr Targets::pointAt(int row, int column, const std::string& text, const std::string& type,
                            double dy) {
    auto at = cell(row, column);
    return tutorial_.addCallout(
        tutorial_.stepGroup(tutorial_.current_),
        {.text = {text}, .type = type, .position = {at.x, at.y + dy}, .font = Level::boldFace()});
}

CalloutPtr Targets::label(const std::string& text, double centreX) {
    return tutorial_.addCallout(tutorial_.stepGroup(tutorial_.current_), {.text = {text},
                                                                          .type = "up",
                                                                          .position = {centreX, kLabelY},
                                                                          .font = Level::boldFace(),
                                                                          .fontsize = 11,
                                                                          .compact = true});
}

// The blocks are moved from the timer, once the shrink has had its 500 ms, so that the jump to the
// start board happens while they are small. The timer belongs to the tutorial, so a step change or
// destroy before then cancels the second half.
void Targets::shrinkToStart() {
    auto* level = tutorial_.props_.level;
    if (!level) return;
    level->scaleOutForInstructions();
    level->hideAllMoveCounts();
    tutorial_.addTimer(kBoardChangeMs, [level] {
        level->opening().repositionThroughFromStart();
        level->scaleInForInstructions();
    });
}

void Targets::awaitTap(int row, int column, std::function<void()> next) {
    auto* level = tutorial_.props_.level;
    game::Block* block = level ? level->findBlockAtPosition(row, column) : nullptr;
    // With no level or no block in the cell nothing is armed, and next will not be called.
    if (!block) return;
    block->enable();
    block->touches().setCallback(
        [weak = display::weakOf(&tutorial_), next = std::move(next)](game::Block& tapped) {
            // Disabled before next runs, so that a next which enables this same block again is not
            // undone.
            tapped.disable();
            if (weak.lock()) next();
        });
    auto at = cell(row, column);
    const double size = level->getSize();
    // As large as one block and centred on its cell, so that the neighbouring blocks stay behind
    // the shield.
    tutorial_.setTargetArea(tutorial_.stepGroup(tutorial_.current_), at.x, at.y, size, size,
                            [weak = display::weakOf(&tutorial_), block](const display::TouchEvent& event) {
                                auto self = weak.lock();
                                // With the tutorial gone the touch is still reported as handled,
                                // but the block is left alone.
                                return self ? passToBlock(self->getTargetArea(), *block, event) : true;
                            });
}

// Returns true on every path, so a touch on the area counts as handled whether or not the block
// got it. The block's base holds the focus just at the start and the end of a touch; in between
// the area holds it and watches for the finger leaving.
bool Targets::passToBlock(const display::RectPtr& area, game::Block& block,
                          const display::TouchEvent& event) {
    if (!area) return true;
    const auto holder = std::static_pointer_cast<display::DisplayObject>(area);
    switch (event.phase) {
        case display::TouchPhase::Began:
            // Has to come before the focus check: the area takes the touch over only if the block
            // claimed it here.
            block.touches().touch(event);  // presses the block
            // The area keeps the touch, so that a finger dragged off the block can let go of it.
            if (input::focus(event.id) == block.getBase()) input::setFocus(holder, event.id);
            break;
        case display::TouchPhase::Moved:
            // A touch the area does not hold, such as one already dragged off, is ignored from
            // here on.
            if (input::focus(event.id) != holder) break;
            // Measured from the centre: with a width of 60 and x at 100, a finger at 130 is still
            // on the block and one at 131 has left it.
            if (std::abs(event.x - area->x) > area->width / 2 ||
                std::abs(event.y - area->y) > area->height / 2) {
                // Dropping the focus is what prevents the tap: the later Ended finds another
                // holder and stops there.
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

void Targets::passToControl(double centreX, double centreY, double areaWidth,
                            display::TouchListener listener) {
    // The height is the same for each band, so the caller chooses just the centre and the width.
    tutorial_.setTargetArea(tutorial_.stepGroup(tutorial_.current_), centreX, centreY, areaWidth, kBandHeight,
                            std::move(listener));
}

}  // namespace game::instructions
