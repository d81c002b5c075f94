#include "game/classes/level/BlockHue.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "game/classes/level/Block.hpp"
#include "game/libs/clearmarks.hpp"

namespace game {

namespace {

// How far a hue drifts each frame and how far either side of its own, by chapter.
constexpr std::array<double, 5> kHueStep{0.01, 0.03, 0.04, 0.05, 0.06};
constexpr std::array<double, 5> kHueRange{6, 12, 18, 24, 32};
// Points of a block's hue drift its accent is held over.
constexpr int kAccentDriftSamples = 8;

double number(const nlohmann::json& record, const char* key) {
    return record.contains(key) && record[key].is_number() ? record[key].get<double>() : 0;
}

}  // namespace

const nlohmann::json* BlockHue::record() const {
    const auto& leveldata = block_.getLevelData();
    return leveldata ? leveldata->getHueByID(block_.state().hueid) : nullptr;
}

const nlohmann::json* BlockHue::hsl() const {
    if (!hslCache_) {
        const auto* hue = record();
        hslCache_ = hue && hue->contains("hsl") ? (*hue)["hsl"] : nlohmann::json::object();
    }
    return &*hslCache_;
}

colors::RGB BlockHue::getRGB() const {
    const auto* hue = record();
    if (!hue || !hue->contains("rgb")) return {1, 1, 1};
    const auto& rgb = (*hue)["rgb"];
    return {number(rgb, "r"), number(rgb, "g"), number(rgb, "b")};
}

double BlockHue::getHue() const {
    return number(*hsl(), "h");
}

double BlockHue::getSaturation() const {
    return number(*hsl(), "s");
}

double BlockHue::getLightness() const {
    return number(*hsl(), "l");
}

bool BlockHue::isPastel() const {
    const auto* hue = record();
    return hue && hue->contains("p") && (*hue)["p"].is_boolean() && (*hue)["p"].get<bool>();
}

colors::RGB BlockHue::getAccentRGB() const {
    if (block_.clearMarks()) return markInk();
    const bool holiday = block_.isHoliday();
    if (accentCache_ && accentCache_->first == holiday) return accentCache_->second;
    const double lightness = getLightness();
    colors::RGB accent;
    if (!holiday) {
        accent = lightness > 50 ? colors::RGB{0, 0, 0} : colors::RGB{1, 1, 1};
    } else {
        const double saturation = std::min(getSaturation() + 25, 100.0);
        const double tint = lightness > 40 ? std::max(lightness - 20, 0.0) : std::min(lightness + 15, 100.0);
        accent = colors::hslToRGB(colors::clampHue(getHue()), saturation, tint, isPastel());
    }
    // The holiday tint sits too near its block's lightness to be read: it keeps its hue and moves
    // its lightness only as far as the dots need to stand out over the block, as drawn and as it
    // drifts. Black and white already do.
    std::vector<colors::RGB> grounds{getRGB()};
    const double drift = kHueRange[block_.chapter() - 1];
    for (int k = 0; k <= kAccentDriftSamples; ++k) {
        const double angle = getHue() - drift + 2 * drift * k / kAccentDriftSamples;
        grounds.push_back(colors::hslToRGB(colors::clampHue(angle), getSaturation(), lightness, isPastel()));
    }
    accent = colors::withContrast(accent, grounds, colors::kMarkContrastAim);
    accentCache_ = {holiday, accent};
    return accent;
}

colors::RGB BlockHue::markInk() const {
    return clearmarks::inkFor(getHue(), getSaturation(), getLightness(), isPastel(),
                              kHueRange[block_.chapter() - 1]);
}

void BlockHue::calculateHue() {
    const int c = block_.chapter() - 1;
    const double next = hue_ + kHueStep[c] * huePolarity_;
    const double base = getHue();
    if (next < base - kHueRange[c] || next > base + kHueRange[c]) huePolarity_ = -huePolarity_;
    hue_ = next;
}

colors::RGB BlockHue::getHueAlteration() {
    calculateHue();
    return colors::hslToRGB(colors::clampHue(hue_), getSaturation(), getLightness(), isPastel());
}

void BlockHue::applyHueAlteration(const colors::RGB& rgb) {
    block_.getBase()->setFillColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace game
