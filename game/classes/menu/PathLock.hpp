#pragma once
// The lock over a chapter whose predecessor is unfinished: a padlock in the chapter's colour on the
// band, fading in over 1.5 s, over a touch area that takes the touches meant for the strip and
// hands them on (a tap asks for the lock message). Unlocking hands it to the callouts to fade out
// on its own tween; a fading lock no longer answers.
//   PathLock lock;
//   lock.build({.layer = lockLayer, .bandCentre = y, .bandHeight = h, .onTouch = ...});
//   lock.lock(ink);
//   lock.unlock(500, callouts);
//
// Ownership: the lock owns its overlay and fade-in until it hands the overlay on.
#include <functional>

#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/colors.hpp"

namespace game {

class PathCallouts;

class PathLock {
  public:
    struct Properties {
        display::GroupPtr layer{};
        double bandCentre = 0, bandHeight = 0;
        // A touch on the band, with the area touched.
        std::function<bool(const display::TouchEvent&, const display::ObjectPtr&)> onTouch{};
    };

    PathLock() = default;
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

    void build(Properties properties);
    // Puts a fresh lock on the band, its padlock in that ink, replacing any lock there.
    void lock(const colors::RGB& ink);
    // Lets the lock fade out over that time (at once for none) through the callouts.
    void unlock(double time, PathCallouts& callouts);

    // The lock on the band, or null.
    const display::GroupPtr& overlay() const { return overlay_; }

  private:
    Properties properties_;
    display::GroupPtr overlay_;
    transition::TweenHandle fadeIn_;
};

}  // namespace game
