#pragma once
// How the palettes of the whole game differ from each other, beyond what a chapter asks of itself:
// no two levels of one size alike in any chapters, no hue family leading too many levels, and in
// every chapter enough levels whose hues travel through several families from top row to bottom.
// The palette tool designs against these goals, the suite holds the shipped data to them and the
// content report prints them with their worst cases.
#include <array>
#include <string>
#include <vector>

#include "game/classes/level/PaletteRules.hpp"

namespace palettes {

inline constexpr double GAME_DISTINCT_FLOOR = 10;      // mean row CIEDE2000 between same-size levels
inline constexpr int FAMILIES = 12;                    // of 30 degrees each, from hue 0
inline constexpr double FAMILY_SHARE_MAX = 0.15;       // of all levels led by one family
inline constexpr double TRAVEL_LEAST = 60;             // degrees a travelling level turns, top to bottom
inline constexpr double TRAVEL_SHARE_LEAST = 1.0 / 3;  // of each chapter's levels

// One level's rows and where it stands.
struct PlacedPalette {
    int pathid = 0, levelid = 0;
    std::vector<palettecheck::Row> rows;
};

// The family that leads a palette: the one its top row's hue (HUSL degrees, as stored) falls in,
// 0 for 0 to 30 degrees up to 11; 0 for an empty palette.
int leadingFamily(const std::vector<palettecheck::Row>& rows);

// How far the hue turns from the top row to the bottom, following the rows (each step the shorter
// way round), in degrees: a one-hue ramp travels little, a gradient through several hues far.
double hueTravel(const std::vector<palettecheck::Row>& rows);

struct PalettePair {
    size_t first = 0, second = 0;  // indices into the list measured
    double distance = 0;           // mean row CIEDE2000, in order or reversed
};

// Every pair of same-size palettes, closest first, at most `most` of them.
std::vector<PalettePair> closestPairs(const std::vector<PlacedPalette>& levels, size_t most);

// How many palettes each family leads.
std::array<int, FAMILIES> familyCounts(const std::vector<PlacedPalette>& levels);

// Most levels a family may lead among `count`.
int familyMost(size_t count);

// The share of a chapter's levels that travel at least TRAVEL_LEAST; 0 for a chapter with none.
double travelShare(const std::vector<PlacedPalette>& levels, int pathid);

// Everything that keeps the game's palettes from differing enough, each as a sentence.
std::vector<std::string> checkVariety(const std::vector<PlacedPalette>& levels);

}  // namespace palettes
