#include "game/libs/clearmarks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/system/Resets.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/switches.hpp"

namespace clearmarks {

namespace {

// The drift is sampled this finely; the colour changes smoothly between samples.
constexpr int kDriftSamples = 64;

std::map<int, std::function<void()>>& listeners() {
    static std::map<int, std::function<void()>> list;
    return list;
}

// No listener outlives its world. Ids keep counting up, so a listener of the old world that
// unsubscribes late never removes a new one.
[[maybe_unused]] const bool registered = resets::add("clearmarks", [] { listeners().clear(); });

}  // namespace

bool isOn() {
    return settings::read(settings::keys::clearMarks) || globals::switches().CLEAR_MARKS;
}

void set(bool on) {
    const bool was = isOn();
    settings::set(kSetting, on);
    // The CLEAR_MARKS switch can hold isOn() at true, so a newly stored value may change nothing
    // for the listeners.
    if (isOn() == was) return;
    // A listener may unsubscribe itself (or others) while we call round.
    const auto list = listeners();
    // Walks the copy but checks the live map, so a listener removed during the round is not called
    // and one added waits for the next change.
    for (const auto& [id, listener] : list)
        if (listeners().count(id)) listener();
}

int subscribe(std::function<void()> listener) {
    // Ids start at 1 and are not reused, so a stale id removes nobody else's listener.
    static int next = 0;
    listeners()[++next] = std::move(listener);
    return next;
}

void unsubscribe(int id) {
    listeners().erase(id);
}

double relativeLuminance(const colors::RGB& rgb) {
    return colors::relativeLuminance(rgb);
}

double contrastRatio(const colors::RGB& a, const colors::RGB& b) {
    return colors::contrastRatio(a, b);
}

double worstContrast(const colors::RGB& ink, double hue, double saturation, double lightness, bool pastel,
                     double drift) {
    double worst = 21;
    for (int k = 0; k <= kDriftSamples; ++k) {
        const double angle = hue - drift + 2 * drift * k / kDriftSamples;
        const auto rgb = colors::hslToRGB(colors::clampHue(angle), saturation, lightness, pastel);
        worst = std::min(worst, colors::contrastRatio(ink, rgb));
    }
    return worst;
}

colors::RGB inkFor(double hue, double saturation, double lightness, bool pastel, double drift) {
    const colors::RGB black{0, 0, 0}, white{1, 1, 1};
    const double onBlack = worstContrast(black, hue, saturation, lightness, pastel, drift);
    const double onWhite = worstContrast(white, hue, saturation, lightness, pastel, drift);
    return onBlack >= onWhite ? black : white;
}

std::string glyphPath(int row) {
    // Row 8 gives 7 % 7 + 1 = 1; rows below 1 count as row 1.
    const int glyph = ((std::max(row, 1) - 1) % kGlyphCount) + 1;
    return "assets/img/block/rows/row-" + std::to_string(glyph) + ".png";
}

double glyphSide(int huecount) {
    // Boards of 3 to 7 rows: the glyph shrinks with the block but stays readable.
    constexpr std::array<double, 5> kSides{16, 14, 12, 10, 9};
    // Five rows take index 2, side 12; counts outside 3 to 7 use the nearest end.
    return kSides[std::clamp(huecount, 3, 7) - 3];
}

}  // namespace clearmarks
