#pragma once
// Clear marks: a player setting ("clearMarks", absent = off) for reading the board without colour
// or sharp sight. With it on, every block of a level also carries a glyph of its own row, and the
// dots are drawn larger, upright and opaque, in black or white, whichever stands out more.
//   if (clearmarks::isOn()) ...
//   auto id = clearmarks::subscribe([] { redraw(); });  // ... clearmarks::unsubscribe(id);
//   auto ink = clearmarks::inkFor(hue, saturation, lightness, pastel, 18);
#include <functional>
#include <string>

#include "game/libs/colors.hpp"
#include "game/libs/data/settings_keys.hpp"

namespace clearmarks {

inline constexpr const char* kSetting = settings::keys::clearMarks.name;
// The most hue rows a level has: one glyph each.
inline constexpr int kGlyphCount = 7;
// How much larger the dots are drawn.
inline constexpr double kDotGrowth = 4.0 / 3.0;
// The least contrast (WCAG) the marks keep against their block.
inline constexpr double kMinimumContrast = 3.0;

// The setting, or the simulator's CLEAR_MARKS switch.
bool isOn();
// Stores the setting and tells every subscriber when it changed.
void set(bool on);

// Called after every change of the setting; the id unsubscribes.
int subscribe(std::function<void()> listener);
void unsubscribe(int id);

// WCAG relative luminance of an sRGB colour (channels 0 to 1).
double relativeLuminance(const colors::RGB& rgb);
// WCAG contrast ratio, from 1 to 21, whichever colour is the lighter.
double contrastRatio(const colors::RGB& a, const colors::RGB& b);
// The colour of the marks over a hue that drifts by up to `drift` degrees either way: black or
// white, whichever keeps the more contrast at the worst point of the drift.
colors::RGB inkFor(double hue, double saturation, double lightness, bool pastel, double drift);
// The least contrast of that ink over the same drift range.
double worstContrast(const colors::RGB& ink, double hue, double saturation, double lightness, bool pastel,
                     double drift);

// The glyph picture of a hue row (1 to kGlyphCount; other rows wrap).
std::string glyphPath(int row);
// The side of the glyph on a board of that many rows.
double glyphSide(int huecount);

}  // namespace clearmarks
