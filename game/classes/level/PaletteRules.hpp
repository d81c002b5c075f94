#pragma once
// What a shipped palette must be, measured the way players see it: neighbouring rows apart at every
// moment of the hue drift and under simulated colour-blind sight, lightness and chroma within a
// comfortable band, and, across a chapter, no two palettes alike and no hue family over-used.
// The palette tool designs against these rules, the level checks and the shipped-data test hold
// every file to them, and the report prints their figures.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/libs/colors.hpp"

namespace palettecheck {

// One row of a palette as stored: its HUSL record and the rgb the game draws.
struct Row {
    double h = 0, s = 0, l = 0;
    bool pastel = false;
    colors::RGB rgb;
};

// The rows of a level's hue list ("h"), first row first; rows without numbers read as black.
std::vector<Row> rowsOf(const nlohmann::json& hues);

// Full dichromacy as simulated by Machado, Oliveira and Fernandes (2009), severity 1.
enum class Vision { Deuteranopia, Protanopia, Tritanopia };
inline constexpr Vision VISIONS[] = {Vision::Deuteranopia, Vision::Protanopia, Vision::Tritanopia};
const char* visionName(Vision vision);

// A colour as seen with that deficiency (the matrix applied in linear RGB, clamped into gamut).
colors::RGB simulate(const colors::RGB& color, Vision vision);

// Half-width in degrees of the band a chapter's hues drift through during play (Block's table).
double hueDriftRange(int pathid);

// The fixed floors every chapter shares.
inline constexpr double LIGHTNESS_MIN = 22, LIGHTNESS_MAX = 94;  // CIELAB L*
inline constexpr double CHROMA_MAX = 72;                         // CIELAB C*ab
inline constexpr double CHROMA_BEND_MAX = 18;                    // |C*(i-1) - 2 C*(i) + C*(i+1)| down a level
inline constexpr double CHROMA_STEP_MAX = 30;                    // |C*(i+1) - C*(i)|
inline constexpr double SIMULATED_FLOOR = 8;  // CIE76 between neighbouring rows, every deficiency
inline constexpr double DISTINCT_FLOOR = 10;  // mean row CIEDE2000 between same-size levels
inline constexpr double FAMILY_WIDTH = 30;    // degrees of start hue that make one family
inline constexpr int FAMILY_MAX = 3;          // levels a chapter may give one family
inline constexpr double GREY_CHROMA = 12;     // a row under this C*ab reads as grey
inline constexpr double GREY_SHARE_MAX = 1.0 / 3;
inline constexpr int OPENING_LEVELS = 3;  // the chapter's first levels and its last must be strong

// Per chapter: its CIEDE2000 floor and what makes a palette strong enough to open or close it.
struct ChapterRules {
    int pathid = 0;
    double floor = 0;           // least CIEDE2000 between neighbouring rows, over the whole drift
    double strongChroma = 0;    // opening and closing levels: least mean C*ab
    double strongContrast = 0;  // ... and least neighbouring CIEDE2000, over the drift
};

// The rules of a chapter from the palette design ("chapters": [{"id", "floor", "strong"}]).
ChapterRules chapterRules(const nlohmann::json& design, int pathid);

// CIELAB lightness and chroma of a colour.
struct Tone {
    double lightness = 0, chroma = 0;
};
Tone toneOf(const colors::RGB& color);

// The rows' rgb with every hue turned by `drift` degrees, as the level draws them mid-drift.
std::vector<colors::RGB> drifted(const std::vector<Row>& rows, double drift);

// The least CIEDE2000 between neighbouring rows over every drift from -range to +range.
double smallestDriftedDifference(const std::vector<Row>& rows, double range);

// The least CIE76 difference between neighbouring rows as seen with that deficiency.
double smallestSimulatedDifference(const std::vector<Row>& rows, Vision vision);

// How different two palettes of one size look: the mean CIEDE2000 of their rows compared in order,
// or reversed when that is smaller. Absent for palettes of different sizes.
std::optional<double> paletteDistance(const std::vector<Row>& first, const std::vector<Row>& second);

// A palette's hue family: the top row's hue and whether the hues rise or fall towards the bottom.
struct Family {
    double startHue = 0;
    bool rising = true;
};
Family familyOf(const std::vector<Row>& rows);

// Everything wrong with one palette of a chapter (level number `levelid` of `count`).
std::vector<std::string> checkPalette(const std::vector<Row>& rows, const ChapterRules& rules, int levelid,
                                      int count);

// Everything wrong with a chapter's palettes taken together, level 1 first: levels alike, families
// over-used, too many grey rows.
std::vector<std::string> checkChapter(const std::vector<std::vector<Row>>& levels);

// Levels of the same family as `family` among `others`, counting the widest 30-degree window that
// holds it (so at most FAMILY_MAX keeps every family small).
int familyCount(const Family& family, const std::vector<Family>& others);

// The figures of a chapter that the report prints.
struct Figures {
    double smallestDrifted = 1e9;  // least neighbouring CIEDE2000 over the drift
    int smallestDriftedLevel = 0;
    double closestPair = 1e9;  // least mean row CIEDE2000 between same-size levels
    int closestFirst = 0, closestSecond = 0;
    double lightnessMin = 1e9, lightnessMax = -1e9, chromaMin = 1e9, chromaMax = -1e9;
    double worstSimulated = 1e9;  // least CIE76 between neighbouring rows, any deficiency
    int worstSimulatedLevel = 0;
    Vision worstVision = Vision::Deuteranopia;
    double greyShare = 0;  // rows under GREY_CHROMA
    int largestFamily = 0;
};
Figures chapterFigures(const std::vector<std::vector<Row>>& levels, int pathid);

}  // namespace palettecheck
