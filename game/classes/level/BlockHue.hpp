#pragma once
// A block's colour: the hue record its level gives it (colour, hue, saturation, lightness, pastel),
// the accent its dots and check mark are drawn in, and the slow drift of its hue during play.
//   auto rgb = block.hue().getHueAlteration();  block.hue().applyHueAlteration(rgb);
//
// A part of its block, made with it: it reads the block's level data and manager, draws only the
// base's fill, and keeps what it works out (hue record, accent) for the block's life.
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/libs/colors.hpp"

namespace game {

class Block;

class BlockHue {
  public:
    explicit BlockHue(Block& block) : block_(block) {}
    BlockHue(const BlockHue&) = delete;
    BlockHue& operator=(const BlockHue&) = delete;

    // Starts the drift at the record's hue.
    void start() { hue_ = getHue(); }

    colors::RGB getRGB() const;
    double getHue() const;
    double getSaturation() const;
    double getLightness() const;
    bool isPastel() const;
    // Colour of dots and check marks over this hue.
    colors::RGB getAccentRGB() const;
    // Black or white, whichever stands out more over this hue through its whole drift.
    colors::RGB markInk() const;

    double getCurrentHue() const { return hue_; }
    // Which way the hue drifts now: 1 towards higher hues, -1 towards lower.
    int getHuePolarity() const { return huePolarity_; }
    // The next drift colour of this block's hue (one step of the drift).
    colors::RGB getHueAlteration();
    void applyHueAlteration(const colors::RGB& rgb);

  private:
    const nlohmann::json* record() const;
    const nlohmann::json* hsl() const;
    // One step of the hue drift, turning at the ends of its range.
    void calculateHue();

    Block& block_;
    double hue_ = 0;
    int huePolarity_ = 1;
    mutable std::optional<nlohmann::json> hslCache_;
    // The accent worked out for this hue, by whether the chapter is the holiday one.
    mutable std::optional<std::pair<bool, colors::RGB>> accentCache_;
};

}  // namespace game
