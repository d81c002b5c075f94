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

    // Raise and remove the full-screen touch shield.
    virtual void showOverlay() = 0;
    virtual void hideOverlay() = 0;
    // Bring the header and footer controls in or out.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Before onboarding: controls shown but inert; the tutorials make them react at their end.
    virtual void disableHeaderNav() = 0;
    virtual void disableReveal() = 0;
    virtual void enableHeaderNav() = 0;
    virtual void enableReveal() = 0;
    // The tutorials' one-shot hooks, run (then cleared) on the control's next completed press
    // before its own action; the footer hook is shared by the reveal and hint controls.
    virtual void setPauseCallback(std::function<void()> action) = 0;
    virtual void setUndoCallback(std::function<void()> action) = 0;
    virtual void setFooterNavCallback(std::function<void()> action) = 0;
    // The controls' touch handlers, for a tutorial's own target areas ("hints" or the reveal).
    virtual display::TouchListener getPauseListener() = 0;
    virtual display::TouchListener getUndoListener() = 0;
    virtual display::TouchListener getFooterNavListener(const std::string& which) = 0;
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
