#pragma once
// The tables of the palette rules' and goals' figures, as Markdown, for the terminal and the README.
#include <string>
#include <vector>

#include "game/classes/level/PaletteRules.hpp"
#include "game/classes/palettes/Variety.hpp"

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

// One figure of the whole game against its goal, with its worst cases.
struct GoalFigure {
    std::string what, goal, measure;
    bool met = true;
    std::vector<std::string> worst;  // at most five, worst first
};

// The game-wide figures: the closest same-size levels of any chapters, the families that lead most
// levels and the chapters with the least hue travel. `names` are the chapters' names by id from 1.
std::vector<GoalFigure> varietyFigures(const std::vector<PlacedPalette>& levels,
                                       const std::vector<std::string>& names);

// The figures as a Markdown table with each one's worst cases.
std::string goalTable(const std::vector<GoalFigure>& figures);

}  // namespace palettes
