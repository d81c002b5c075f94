/*
 * Picks a readable ink for each palette row from the level's JSON record. get finds the row's hue
 * entry, works out the row's own colour and a design colour, and returns the design adjusted for
 * contrast against the row. Incomplete records give fallbacks: white, or zero.
 */
#include "game/classes/level/Accents.hpp"

#include <algorithm>

namespace game::level {

namespace {

// A missing or non-numeric value counts as 0.
double number(const nlohmann::json& record, const char* key) {
    return record.contains(key) && record[key].is_number() ? record[key].get<double>() : 0;
}

}  // namespace

int Accents::rowCount() const {
    const auto& data = record_;
    return data && data->contains("h") && (*data)["h"].is_array() ? static_cast<int>((*data)["h"].size()) : 0;
}

colors::RGB Accents::get(int row) const {
    const nlohmann::json* hue = findHue(row);
    if (!hue) return {1, 1, 1};
    const auto& hsl = (*hue)["hsl"];
    const double l = number(hsl, "l"), s = number(hsl, "s"), h = number(hsl, "h");
    const bool pastel = hue->contains("p") && (*hue)["p"].is_boolean() && (*hue)["p"].get<bool>();
    const auto ground = colors::hslToRGB(colors::clampHue(h), s, l, pastel);
    colors::RGB design;
    if (pathname_ != "holiday") {
        // A lightness of 50 still gives white; black starts above it.
        design = l > 50 ? colors::RGB{0, 0, 0} : colors::RGB{1, 1, 1};
    } else {
        // Lightness 45 darkens to 25, while 40 lightens to 55; saturation 90 is capped at 100
        // rather than reaching 115.
        const double accent = l > 40 ? std::max(l - 20, 0.0) : std::min(l + 15, 100.0);
        design = colors::hslToRGB(colors::clampHue(h), std::min(s + 25, 100.0), accent, pastel);
    }
    // The marks stand on the row's own colour: the design's accent where it reads there.
    return colors::withContrast(design, ground, colors::kMarkContrastAim);
}

const nlohmann::json* Accents::findHue(int row) const {
    const nlohmann::json* hue = nullptr;
    // The search runs to the end, so the last of several entries with the same id wins. An entry
    // without an id counts as 0, which no row from 1 matches.
    if (record_ && record_->contains("h") && (*record_)["h"].is_array())
        for (const auto& entry : (*record_)["h"])
            if (entry.is_object() && entry.value("id", 0) == row) hue = &entry;
    if (!hue || !hue->contains("hsl") || !(*hue)["hsl"].is_object()) return nullptr;
    return hue;
}

}  // namespace game::level
