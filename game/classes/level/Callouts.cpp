/*
 * Shows three kinds of short notice in the middle of the content area, each in its own slot.
 * Raising a notice empties its slot, builds the bubble and starts a timer; a tap and the timer
 * then lead to the same hide step. Hiding starts a drop and fade, and only the end of that fade
 * removes the bubble and empties the slot, so the getters still return a callout while it fades.
 */
#include "game/classes/level/Callouts.hpp"

#include <utility>

#include "engine/tween/Easing.hpp"
#include "game/libs/fonts.hpp"

namespace game::level {

namespace {

constexpr double kCalloutDrop = 20;

}  // namespace

void Callouts::clear(Slot& slot) {
    // The fade is stopped before the callout is destroyed, because its completion would remove the
    // same callout again.
    timer::cancel(slot.timer);
    transition::cancel(slot.fade);
    if (slot.callout) {
        slot.callout->destroy();
        slot.callout->removeSelf();
        slot.callout.reset();
    }
}

void Callouts::clear() {
    for (auto* slot : {&undo_, &warning_, &processing_}) clear(*slot);
}

void Callouts::toFront() {
    for (auto* slot : {&undo_, &warning_, &processing_})
        if (slot->callout) slot->callout->toFront();
}

void Callouts::show(Slot& slot, Callout::Options options, double hideAfter, bool removesShield) {
    clear(slot);
    // Parent, type, direction, position and callback are set here for all notices, so whatever a
    // caller puts in them is overwritten.
    options.parent = std::static_pointer_cast<display::Group>(owner_.shared_from_this());
    options.type = "default";
    options.direction = "down";
    options.position = {display::contentWidth() / 2, display::contentHeight() / 2};
    // The slots live as long as their owner: its weak link guards them.
    options.callback = [weak = display::weakOf(&owner_), this, &slot, removesShield] {
        if (auto self = weak.lock()) hide(slot, removesShield);
    };
    slot.callout = Callout::create(std::move(options));
    slot.callout->toFront();
    slot.timer =
        timer::performWithDelay(hideAfter, [weak = display::weakOf(&owner_), this, &slot, removesShield] {
            if (auto self = weak.lock()) hide(slot, removesShield);
        });
}

void Callouts::hide(Slot& slot, bool removesShield) {
    timer::cancel(slot.timer);
    // The tap and the timer race; whichever comes second finds nothing left to hide.
    if (!slot.callout || transition::isActive(slot.fade)) return;
    auto callout = slot.callout;
    callout->disable();
    callout->hide();
    // A running appearance tween would work against the fade on the same position and alpha.
    callout->cancelTransitions();
    slot.fade = transition::to(callout, {.y = callout->y + kCalloutDrop,
                                         .alpha = 0,
                                         .time = 250,
                                         .easing = easing::inCubic,
                                         .onComplete = [weak = display::weakOf(&owner_), &slot, callout] {
                                             callout->removeSelf();
                                             auto self = weak.lock();
                                             // The slot is emptied only if it still holds this
                                             // callout, so a newer one is left alone.
                                             if (self && slot.callout == callout) slot.callout.reset();
                                         }});
    if (removesShield) shield_.hide();
}

void Callouts::showUndo() {
    show(undo_,
         {.text = {"you may only undo your most recent move"},
          .font = fonts::families().raleway.at("bold"),
          .fontsize = 12},
         2000, true);
}

void Callouts::showWarning() {
    show(warning_,
         {.text = {"Hints are available only until", "you make your first move.",
                   "To use a hint, restart the level."},
          .font = fonts::families().raleway.at("bold"),
          .fontsize = 12,
          .nobutton = true,
          .spacedline = true},
         3500, true);
}

void Callouts::showProcessing(const std::string& text) {
    // The time runs from this call, not from the appearance: with a 250 ms delay, about 750 ms of
    // the 1000 remain.
    show(processing_,
         {.text = {text},
          .font = fonts::families().raleway.at("bold"),
          .fontsize = 11,
          .nobutton = true,
          .delay = 250},
         1000, false);
}

}  // namespace game::level
