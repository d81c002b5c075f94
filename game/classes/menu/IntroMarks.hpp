#pragma once
// The intro's word-marks (globals::logo, logo3) arriving on the home screen. The intro's last
// slide may still be under way when home appears: the marks finish it onto the logo's place and
// only then fade, so that the name never shows twice. The marks belong to the stage, not to the
// menu: their moves and fades run to their end whatever happens to the menu, so that they never
// stay half drawn over the next scenes.
//   const double arrival = intro_marks::bringHome(HomeIcons::logoPlace());
//   // the logo comes in after `arrival` ms
#include <utility>

namespace game::intro_marks {

// Sends the marks to the place and fades them there; returns how long until they stand on it
// (0 when they were not moving).
double bringHome(std::pair<double, double> place);

}  // namespace game::intro_marks
