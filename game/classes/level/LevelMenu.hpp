#pragma once
// What the level and its scene ask of the level menu (header and footer controls, touch shield,
// callouts, completion page). The menu class implements it; a level without a menu plays on.
#include <functional>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "game/libs/colors.hpp"

namespace game {

class LevelMenu : public display::Group {
  public:
    struct Point {
        double x = 0, y = 0;
    };
    // The menu's controls: the header's three, the footer's two and the page's close control.
    enum class Kind { Undo, Pause, Restart, Reveal, Hints, Close };

    // Raise and remove the full-screen touch shield.
    virtual void showOverlay() = 0;
    virtual void hideOverlay() = 0;
    // Bring the header and footer controls in or out.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Before onboarding: controls shown but inert; the tutorials make them react at their end.
    // The header's three controls and the reveal control go together (the hint control follows
    // its own rules).
    virtual void disableNav() = 0;
    virtual void enableNav() = 0;
    // A tutorial's one-shot hook on a control, run (then cleared) on the control's next completed
    // press before its own action; the reveal and hint controls share one.
    virtual void setHook(Kind kind, std::function<void()> action) = 0;
    // A control's touch handler, for a tutorial's own target areas.
    virtual display::TouchListener getListener(Kind kind) = 0;
    // The hint control: shown when usable, faded when not; whether it may appear at all.
    virtual void revealHints() = 0;
    virtual void fadeHints() = 0;
    virtual bool canHintsBeShown() = 0;
    // Callouts over the board. The undo and warning callouts remove the shield when they go.
    virtual void showHintsProcessing(const std::string& text) = 0;
    virtual void showHintsWarning() = 0;
    virtual void showUndoCallout() = 0;
    // The drifting row colours for the menu's own copy of the palette.
    virtual void changeHue(const std::vector<colors::RGB>& rows) = 0;
    // The paused page: where its resume control sits in the page content (whose top is 50 below
    // the screen's), and closing it back to play, as the resume control does.
    virtual Point getResumeButtonPosition() const = 0;
    virtual void close() = 0;
    // Reports the scene passes on.
    virtual void complete(bool isLastLevel) = 0;
    virtual void incomplete() = 0;
    virtual void bounceRestartShortcut() = 0;
    virtual void bounceUndo() = 0;
    // Cancels everything the menu owns; the scene removes it afterwards.
    virtual void destroy() = 0;
};

}  // namespace game
