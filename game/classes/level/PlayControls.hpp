#pragma once
// The level menu's controls over the board while it is played: the header's undo, pause and
// restart shortcut and the footer's reveal (the eye) and hints, what a press of each does, and
// when each shows and answers.
//   PlayControls play(menu, facts, controls, work.tweens(), arrangement, pageFlow);
//   play.buildHeader(headerLayer);  play.buildFooter(footerLayer);  play.show();
//
// Every control follows one press pattern: the press takes the touch focus and lights the icon,
// a drag more than a header's height up or down abandons it, and a release runs the tutorial's
// one-shot hook (if any) and then the control's action. Holding the eye shows the solved palette
// in place of the header and the hint control. Before onboarding the controls show but do not
// react; the tutorials reach them through the listeners handed out. The hint control stays away
// over a page, and before its tutorial has run on a chapter's first levels.
//
// Ownership: a member of the menu (the owner outlives it); its fades run on the owner's tween
// list, and its listeners do nothing once the owner is gone.
#include <functional>

#include "engine/display/Display.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/Controls.hpp"
#include "game/classes/level/MenuFacts.hpp"
#include "game/classes/menu/Arrangement.hpp"

namespace game::level {

class PageFlow;

class PlayControls {
  public:
    using Kind = Controls::Kind;
    using Action = std::function<void()>;

    PlayControls(display::Group& owner, const MenuFacts& facts, Controls& controls,
                 transition::TweenList& tweens, const ArrangementPtr& arrangement, PageFlow& page)
        : owner_(owner),
          facts_(facts),
          controls_(controls),
          tweens_(tweens),
          arrangement_(arrangement),
          page_(page) {}

    // Makes the header's three controls and the footer's two in their layers, hidden and inert.
    void buildHeader(const display::GroupPtr& layer);
    void buildFooter(const display::GroupPtr& layer);
    // Stops every control answering and forgets the hooks.
    void destroy();

    // Header and footer together.
    void show();
    void hide();

    // The hint control: shown when usable, faded (still answering) when not.
    bool canHintsBeShown() const;
    void revealHints();
    void fadeHints();

    // A tutorial's one-shot hook on a control; the reveal and hint controls share one.
    void setHook(Kind kind, Action action);
    // A control's touch handler, for a tutorial's own target areas.
    display::TouchListener listener(Kind kind) { return controls_.get(kind).listener; }

  private:
    Controls::Control& control(Kind kind) { return controls_.get(kind); }
    display::TouchListener listenerFor(Kind kind);
    bool handleTouch(Kind kind, const display::TouchEvent& event);
    void pressed(Kind kind);
    void abandoned(Kind kind);
    void released(Kind kind);
    // The end of a reveal press: the palette goes at once and the controls come back.
    void hidePalette();
    void showHints();
    void hideHints();
    void makeHintsInvisible();
    void makeHintsVisible();
    void undo();
    void restartShortcut();

    display::Group& owner_;
    const MenuFacts& facts_;
    Controls& controls_;
    transition::TweenList& tweens_;
    const ArrangementPtr& arrangement_;
    PageFlow& page_;
    bool destroyed_ = false;
};

}  // namespace game::level
