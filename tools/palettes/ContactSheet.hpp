#pragma once
// A picture of many solved palettes at once, ten tiles a line, chapter after chapter, to judge them
// by eye.
// Each tile is a small solved board; a showcase level carries a bar of its accent colour below.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/classes/level/PaletteRules.hpp"

struct SDL_Surface;

namespace palettes {

struct SheetTile {
    nlohmann::json hues;                       // hue records of a level file
    std::optional<std::array<int, 3>> accent;  // 0 to 255
};

class ContactSheet {
  public:
    // Adds a row of tiles (one chapter).
    void addRow(std::vector<SheetTile> tiles) { rows_.push_back(std::move(tiles)); }
    // Writes the sheet as PNG, every colour as seen with `vision` when given; false when it cannot.
    bool save(const std::string& file, std::optional<palettecheck::Vision> vision = std::nullopt) const;
    // Writes this sheet and another side by side (this one on the left), to compare two sets.
    bool saveBeside(const ContactSheet& right, const std::string& file,
                    std::optional<palettecheck::Vision> vision = std::nullopt) const;

  private:
    int width() const;
    int height() const;
    void draw(SDL_Surface* surface, int left, std::optional<palettecheck::Vision> vision) const;

    std::vector<std::vector<SheetTile>> rows_;
};

}  // namespace palettes
