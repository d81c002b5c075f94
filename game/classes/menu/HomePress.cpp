/*
 * Tracks a press on a home control through the touch focus and dims the showcase row that goes
 * with it. follow reports the stages of the touch to its caller, who uses rowUnder, light and
 * clear to dim and restore.
 */
#include "game/classes/menu/HomePress.hpp"

#include <cmath>

#include "engine/input/Touch.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/globals.hpp"

namespace game {

bool HomePress::follow(const display::TouchEvent& event, const Steps& steps) {
    auto holder = event.target ? event.target->shared_from_this() : nullptr;
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(holder, event.id);
            steps.began();
            break;
        case display::TouchPhase::Moved:
            // Once the focus is gone, later events of this touch are ignored, so a press ends in
            // abandoned or released, not both. Sideways movement does not count.
            if (input::focus(event.id) != holder) break;
            if (std::abs(event.y - event.yStart) > globals::HEADER_SLICE_HEIGHT) {
                input::setFocus(nullptr, event.id);
                steps.abandoned();
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            input::setFocus(nullptr, event.id);
            steps.released();
            break;
    }
    return true;
}

std::optional<int> HomePress::rowUnder(const display::DisplayObject& object, const Arrangement& shown) {
    double cx = 0, cy = 0, ox = 0, oy = 0;
    object.localToContent(0, 0, cx, cy);
    shown.getBlocksGroup()->localToContent(0, 0, ox, oy);
    const double s = shown.getBlockSize();
    if (s <= 0) return std::nullopt;
    // With blocks of 64, a centre 96 below the board's top gives floor(1.5) + 1 = row 2. One 10
    // above it gives row 0, where plain truncation would give row 1.
    return static_cast<int>(std::floor((cy - oy) / s)) + 1;
}

void HomePress::light(Arrangement* shown, std::optional<int> row) {
    rows_.clear();
    if (!shown || !row) return;
    rows_.push_back(*row);
    shown->dimBlocksInRow(*row);
}

void HomePress::clear(Arrangement* shown, bool keepHeader) {
    if (shown)
        for (int row : rows_)
            if (!(keepHeader && row == 1)) shown->undimBlocksInRow(row);
    rows_.clear();
}

}  // namespace game
