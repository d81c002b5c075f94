#pragma once
// Measures the fixed marks on the stage against what they stand on: every shown text and every
// tinted image or white icon, its own colour at full opacity (the deliberate dimming and pulses
// left aside) against the stage drawn without any mark (and without the falling snow): a text
// over its box, an image over the pixels its picture covers. An untinted picture of its own
// colours is no mark.
//   auto marks = contrast_marks::measure([&] { return session.draw(); });
#include <functional>
#include <string>
#include <vector>

#include "engine/display/PngFile.hpp"
#include "game/libs/colors.hpp"

namespace contrast_marks {

struct Mark {
    std::string name;        // the object's name, else its text or image, with its parent's name
    colors::RGB colour;      // the mark's own colour
    colors::RGB background;  // the colour under it where the contrast is lowest
    double ratio = 21;       // WCAG contrast of the two
    int x = 0, y = 0, width = 0, height = 0;  // its box in output pixels
};

// Draws once with the marks hidden; every object's visibility is back as it was afterwards.
std::vector<Mark> measure(const std::function<display::RgbaPixels()>& draw);

// The name of the shown group whose name begins with `prefix` ("showcase 3"), or empty; while
// two are shown, both in drawing order ("showcase 4+3").
std::string topmostNamed(const std::string& prefix);

// One tab-separated line of a mark, the screen's label first.
std::string describe(const std::string& label, const Mark& mark);

// "rrggbb" of a colour.
std::string hex(const colors::RGB& colour);

}  // namespace contrast_marks
