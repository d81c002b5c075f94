/*
 * Ties a tap to one block through input focus: the beginning of a touch takes the focus, and only
 * an ending that still holds it selects the block, so a finger that slid in from elsewhere does
 * nothing. Each path through touch returns true, even when the block is disabled.
 */
#include "game/classes/level/BlockTouch.hpp"

#include "engine/input/Touch.hpp"
#include "game/classes/level/Block.hpp"
#include "game/libs/music.hpp"

namespace game {

void BlockTouch::attach() {
    const auto& base = block_.getBase();
    // Clearing first lets attach be called again without leaving two listeners.
    base->clearTouchListener();
    base->setTouchListener([weak = display::weakOf(&block_), this](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? touch(event) : false;
    });
}

void BlockTouch::detach() {
    block_.getBase()->clearTouchListener();
}

void BlockTouch::activate(bool replay, bool user) {
    if (auto* mgr = block_.getMgr()) mgr->activateBlock(block_, replay, user);
}

bool BlockTouch::touch(const display::TouchEvent& event) {
    const auto& base = block_.getBase();
    const bool focused = input::focus(event.id) == base;
    const bool ending =
        event.phase == display::TouchPhase::Ended || event.phase == display::TouchPhase::Cancelled;
    if (!block_.isEnabled()) {
        // A block disabled in the middle of a touch still lets go of it.
        if (focused && ending) input::setFocus(nullptr, event.id);
        return true;
    }
    auto* mgr = block_.getMgr();
    if (event.phase == display::TouchPhase::Began) {
        input::setFocus(base, event.id);
        if (mgr && mgr->isFirstSwapBlock(block_)) {
            // Giving the focus back at once makes the end of this same touch count as unfocused,
            // so the block just put down is not selected again.
            input::setFocus(nullptr, event.id);
            block_.motion().revert();
            mgr->cancelSelection();
            return true;
        }
        block_.toFront();
        block_.motion().press();
        music::playEffect();
    } else if (ending && focused) {
        input::setFocus(nullptr, event.id);
        // Set before activate, so the flag already holds when the manager hears of the tap.
        if (mgr) mgr->setUserMoved(true);
        activate(false, true);
        if (callback_) {
            // Moved out and emptied before the call, so it runs once and may itself set a new
            // callback without that being wiped afterwards.
            auto callback = std::move(callback_);
            callback_ = nullptr;
            callback(block_);
        }
    }
    return true;
}

}  // namespace game
