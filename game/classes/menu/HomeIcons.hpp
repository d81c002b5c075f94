#pragma once
// The home menu's icons: the row of small controls (about, leaderboards, achievements on Android,
// daily, settings), play, the sections' close control and the logo, each an icon in its own group
// with a touch area (none for the logo). The small controls stand on row 2 of the showcase on show
// and glide to the row of the next one; play and the logo keep their places on a board of five
// hues. Every icon takes the showcase's accent, moved in lightness just far enough to read over the
// blocks under it, and a new showcase's icons come in by a cross-fade over the old ones. Play pulses
// on the music's accent cues.
//   HomeIcons icons;
//   icons.build({.home = homeLayer, .close = closeLayer, .logo = logoLayer, .manager = menu}, shown);
//   icons.replace(true);
//   icons.colorize(accent, shown);
//   HomeIcons::enable(*icons.named("play"), listener);
//
// Ownership: the icons own their groups' contents and the cross-fades between icons (which hold
// the manager weakly); the fades and glides of whole controls run on the lists the menu hands in,
// so that the menu cancels them with its own.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/utils.hpp"

namespace game {

class Arrangement;

class HomeIcons {
  public:
    // One icon control, or the logo. The icon in place is replaced by cross-fades.
    struct Control {
        std::string name;
        utils::Icon image{};
        display::GroupPtr group;
        display::ImagePtr icon;      // the icon in place
        display::ImagePtr outgoing;  // the icon fading out, during a cross-fade
        transition::TweenHandle fadeOut, fadeIn;
        std::shared_ptr<utils::HitArea> hitArea;  // none for the logo
    };
    struct Layers {
        display::GroupPtr home, close, logo;
        std::weak_ptr<display::DisplayObject> manager;  // handles the touch areas' touches
    };

    HomeIcons() = default;
    HomeIcons(const HomeIcons&) = delete;
    HomeIcons& operator=(const HomeIcons&) = delete;

    // Builds every control into its layer with its icon transparent; the small controls stand on
    // row 2 of the arrangement shown (or of a five-hue board when there is none).
    void build(const Layers& layers, const Arrangement* shown);
    // Where the logo stands on the home screen, in content units.
    static std::pair<double, double> logoPlace();

    Control& play() { return play_; }
    Control& close() { return close_; }
    Control& logo() { return logo_; }
    // The home controls in their row order, then play; with close and the logo.
    std::vector<Control*> home();
    std::vector<const Control*> home() const;
    std::vector<Control*> all();
    // "about", "leaderboards", "achievements" (Android only), "daily", "settings", "play", "close",
    // "logo"; null for any other name.
    Control* named(const std::string& controlName);
    const Control* named(const std::string& controlName) const;

    // Each icon takes the accent where that reads over the blocks under it, else the nearest
    // lightness of it that does.
    void colorize(const colors::RGB& accent, const Arrangement* shown);
    // The colours of the shown arrangement's blocks a control's icon stands on.
    std::vector<colors::RGB> coloursUnder(const Control& c, const Arrangement* shown) const;
    // A fresh icon in every control, at once or by a cross-fade over the one in place.
    void replace(bool immediate);
    // Ends a cross-fade at once: the old icon goes and the new one stands in full.
    void endCrossFade(Control& c);
    void cancelCrossFades();
    // The small controls move to row 2 of the arrangement shown: at once, or gliding on the list.
    void followRow(const Arrangement* shown, double time, transition::TweenList& glides);

    // The home controls: inert, transparent and on their rows at once, or fading in on the list.
    void hideHomeAtOnce();
    void fadeInHome(transition::TweenList& tweens, double time);

    // Play's pulse on an accent cue: it swells, then springs back.
    void pulsePlay();
    void stopPulse() { transition::cancel(pulse_); }
    // Play back in place, shown, at its size, its pulse stopped.
    void restorePlay();

    static void enable(Control& c, display::TouchListener listener);
    static void disable(Control& c);

  private:
    Control makeControl(const display::GroupPtr& layer, const std::string& controlName,
                        const utils::Icon& image, double atX, double atY, double margin);
    std::vector<Control*> small();
    static double rowY(const Arrangement* shown);
    void replaceIcon(Control& c, bool immediate);

    std::weak_ptr<display::DisplayObject> manager_;
    Control about_, leaderboards_, achievements_, daily_, settings_, play_, close_, logo_;
    transition::TweenHandle pulse_;
};

}  // namespace game
