#pragma once
// The table of the palette rules' figures per chapter, as Markdown, for the terminal and the README.
#include <string>
#include <vector>

#include "game/classes/level/PaletteRules.hpp"

namespace palettes {

struct ChapterReport {
    std::string name;
    double floor = 0;
    palettecheck::Figures figures;
};

// One row per chapter: least neighbouring CIEDE2000 over the drift (against the floor), the closest
// pair of same-size levels, the L* and C* ranges, the worst simulated colour-blind pair, the grey share
// and the largest hue family.
std::string reportTable(const std::vector<ChapterReport>& chapters);

}  // namespace palettes
