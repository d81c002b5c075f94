/*
 * Brings the intro's marks to the logo's place and fades them out, by a slide if either was still
 * moving and by a direct placement if neither was.
 */
#include "game/classes/menu/IntroMarks.hpp"

#include <memory>

#include "engine/tween/Easing.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/globals.hpp"

namespace game::intro_marks {

namespace {

// How long the intro's marks take to finish their slide onto the logo once home is up.
constexpr double kMarksArrival = 1000;

}  // namespace

double bringHome(std::pair<double, double> place) {
    const auto [homeX, homeY] = place;
    bool travelling = false;
    // Both marks are checked before either is moved, because one moving mark makes both slide.
    // Cancelling also clears the old tweens out of the way of the new ones.
    for (const auto& mark : {globals::logo, globals::logo3})
        if (mark && transition::cancel(mark) > 0) travelling = true;
    for (const auto& mark : {globals::logo, globals::logo3}) {
        if (!mark) continue;
        if (!travelling) {
            mark->x = homeX;
            mark->y = homeY;
            // The delay matches the slide's length, so either way the marks are gone after 1000 +
            // 1500 = 2500 ms.
            transition::to(mark, {.alpha = 0, .time = 1500, .delay = 1000, .easing = easing::outExpo});
            continue;
        }
        transition::to(mark, {.x = homeX,
                              .y = homeY,
                              .alpha = 1,
                              .time = kMarksArrival,
                              .easing = easing::inOutCubic,
                              .onComplete = [weak = std::weak_ptr<display::Image>(mark)] {
                                  // The callback holds the mark weakly, so it does not keep a
                                  // removed mark alive.
                                  if (auto arrived = weak.lock())
                                      transition::to(arrived,
                                                     {.alpha = 0, .time = 1500, .easing = easing::outExpo});
                              }});
    }
    return travelling ? kMarksArrival : 0;
}

}  // namespace game::intro_marks
