/*
 * Turns hex texts and HUSL values into RGB channels. hexToRGB drops every "#", then reads three
 * digit pairs that share one ok flag, so a bad text is logged once however many pairs fail.
 */
#include "game/libs/colors.hpp"

#include <string>

#include "engine/system/Log.hpp"
#include "game/libs/colors_husl.hpp"

namespace colors {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Channel `index` (0 red, 1 green, 2 blue) of a hex text without "#".
double channel(const std::string& digits, size_t index, bool& ok) {
    // Index 1 starts at digit 2; a pair cut short by the end of the text fails.
    size_t at = index * 2;
    if (at + 2 > digits.size()) {
        ok = false;
        return 0;
    }
    int high = hexDigit(digits[at]), low = hexDigit(digits[at + 1]);
    if (high < 0 || low < 0) {
        ok = false;
        return 0;
    }
    // "bb" gives (11 * 16 + 11) / 255, about 0.733.
    return (high * 16 + low) / 255.0;
}

}  // namespace

RGB hexToRGB(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        if (c != '#') digits += c;
    }
    bool ok = true;
    RGB result{channel(digits, 0, ok), channel(digits, 1, ok), channel(digits, 2, ok)};
    if (!ok) logging::print("colors: not a hex colour: \"" + std::string(hex) + "\"");
    return result;
}

RGB convert(std::string_view hex) {
    return hexToRGB(hex);
}

RGB hslToRGB(double hue, double saturation, double lightness, bool pastel) {
    auto c = pastel ? colors_husl::huslpToRGB(hue, saturation, lightness)
                    : colors_husl::huslToRGB(hue, saturation, lightness);
    return {c.r, c.g, c.b};
}

double clampHue(double hue) {
    // Exactly 360 stays 360, and 800 becomes 440, so callers must keep the hue within one turn of
    // the range.
    if (hue > 360) return hue - 360;
    if (hue < 0) return 360 + hue;
    return hue;
}

}  // namespace colors
