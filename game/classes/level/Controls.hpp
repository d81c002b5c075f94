#pragma once
// The level menu's controls as one table keyed by their kind: each entry's icon, touch area,
// label, touch handler and one-shot hook, and the looks every control shares (made faded out at
// rest alpha, lit while pressed, shown and hidden with a fade, the attention bounce).
//   Controls controls(menu, work.tweens());
//   controls.make(Controls::Kind::Undo, header, icon, 29, 27, 40, accent);
//   controls.show(Controls::Kind::Undo, true);
//
// The table only draws and wires; what a press does is the menu's. Ownership: a member of the
// menu (the owner outlives it); its fades run on the owner's tween list and so stop with the
// owner's, and the bounces are its own, cancelled by cancelBounces.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/utils.hpp"

namespace game::level {

class Controls {
  public:
    using Kind = LevelMenu::Kind;
    struct Control {
        display::GroupPtr group;
        display::ImagePtr icon;
        std::shared_ptr<utils::HitArea> hitArea;
        display::TextPtr label;  // the hint count under the hint icon
        display::TouchListener listener;
        std::function<void()> hook;
        double fadingTo = -1;  // the alpha the control's last fade was taking it to
        transition::TweenHandle bounce;
    };
    // The alpha of an icon while its control is held.
    static constexpr double kPressedAlpha = 0.75;

    Controls(display::Group& owner, transition::TweenList& tweens) : owner_(owner), tweens_(tweens) {}

    // The alpha of icons and labels at rest; set before the controls are made.
    void setRestAlpha(double alpha) { restAlpha_ = alpha; }
    double restAlpha() const { return restAlpha_; }

    // Makes the control of that kind in the layer at (px, py), faded out: its icon tinted with
    // the accent, its touch area the icon plus padding wide and one control high.
    Control& make(Kind kind, const display::GroupPtr& layer, const utils::Icon& icon, double px, double py,
                  double padding, const colors::RGB& accent);
    Control& get(Kind kind) { return table_[static_cast<size_t>(kind)]; }
    const Control& get(Kind kind) const { return table_[static_cast<size_t>(kind)]; }

    // Whether a control answers touches (off, then on: a control never answers one touch twice).
    void enable(Kind kind);
    void disable(Kind kind);
    // Fades in (answering when told) or out (no longer answering).
    void show(Kind kind, bool answering);
    void hide(Kind kind);
    void fade(Kind kind, double alpha, double time);
    // Cancels the owner's fades; each control lands where it was going, never half faded.
    void settle();
    void setIconAlpha(Kind kind, double alpha);
    // The icon shrinks and springs back after the delay, drawing the eye.
    void bounce(Kind kind, double delay);
    void cancelBounces();

    // The header's three controls together.
    void enableHeader();
    void disableHeader();
    void showHeader(bool answering);
    void hideHeader();

    // The header's and the footer's controls; the page's close control goes its own way.
    static constexpr Kind kPlayControls[] = {Kind::Undo, Kind::Pause, Kind::Restart, Kind::Reveal,
                                             Kind::Hints};

  private:
    static constexpr Kind kHeader[] = {Kind::Undo, Kind::Pause, Kind::Restart};

    display::Group& owner_;
    transition::TweenList& tweens_;
    double restAlpha_ = 0.35;
    std::array<Control, 6> table_;  // by Kind
};

}  // namespace game::level
