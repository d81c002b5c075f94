#pragma once
// The level menu's short callouts over the board, one of each kind at most: the undo notice, the
// hints warning and the note while a hint is worked out. Each leaves on a tap or after its time
// (a short drop and fade); the undo notice and the warning take the touch shield down with them,
// the hint note leaves it to the hint.
//   Callouts callouts(menu, shield);  callouts.showUndo();
//
// Ownership: a member of the group the callouts sit in (the owner outlives it). It owns its
// callouts, their timers and their fades; clear cancels them, and their callbacks do nothing once
// the owner is gone.
#include <string>

#include "engine/display/Display.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/level/Callout.hpp"
#include "game/classes/level/Shield.hpp"

namespace game::level {

class Callouts {
  public:
    Callouts(display::Group& owner, Shield& shield) : owner_(owner), shield_(shield) {}

    void showUndo();
    void showWarning();
    void showProcessing(const std::string& text);
    // Removes all three at once, without their fades.
    void clear();
    // Puts those that are up above everything else the owner holds.
    void toFront();

    // Each callout while it is up, else null.
    const CalloutPtr& getUndo() const { return undo_.callout; }
    const CalloutPtr& getWarning() const { return warning_.callout; }
    const CalloutPtr& getProcessing() const { return processing_.callout; }

  private:
    struct Slot {
        CalloutPtr callout;
        timer::TimerHandle timer;
        transition::TweenHandle fade;
    };
    void show(Slot& slot, Callout::Options options, double hideAfter, bool removesShield);
    void hide(Slot& slot, bool removesShield);
    static void clear(Slot& slot);

    display::Group& owner_;
    Shield& shield_;
    Slot undo_, warning_, processing_;
};

}  // namespace game::level
