#pragma once
// The palette design read from content/palettes/design.json: per chapter the character of its
// palettes (where their top rows start on the hue circle, how far the hue turns down a level, the
// lightness band, the chroma band and the chroma aimed at), its contrast floor and what makes an
// opening level strong, which levels use other dot pictures; and the showcase levels whose palettes
// the menus draw under a fixed accent colour; and the file of the daily levels' palettes the palette
// tool designed, per board size, which the day's level takes its palette from.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/classes/palettes/Palette.hpp"

namespace palettes {

struct Range {
    double low = 0, high = 0;
};

struct ChapterStyle {
    int id = 0;
    std::string name;
    double floor = 0;           // least CIEDE2000 between neighbouring rows, over the drift
    double strongChroma = 0;    // the chapter's first three levels and its last: least mean C*ab
    double strongContrast = 0;  // ... and least neighbouring CIEDE2000
    std::vector<Range> hues;    // arcs of the hue circle (HUSL degrees) the top rows start on
    Range turn;                 // degrees the hue turns from one row to the next
    Range lightness;            // CIELAB L* of the rows
    Range chroma;               // CIE LCh(uv) chroma of a row
    double chromaAim = 0;       // mean CIELAB C*ab aimed at
    int indicatorEvery = 0;
    std::vector<std::string> indicators;
};

struct Showcase {
    int pathid = 0, levelid = 0;
    std::array<int, 3> accent{};  // 0 to 255
};

struct Design {
    int candidates = 0;  // palettes drawn per level and start
    std::vector<ChapterStyle> chapters;
    std::vector<Showcase> showcases;
    std::string dailyFile;                      // a file beside the design, or none
    std::map<int, std::vector<Palette>> daily;  // by board size, as read from it

    // The style of a chapter, or absent.
    const ChapterStyle* chapter(int id) const;
    // The accent a menu draws over this level, when it is a showcase.
    std::optional<Showcase> showcase(int pathid, int levelid) const;
};

// Reads a design, with the daily palettes it names unless told not to; absent (with a message on
// standard error) when the file or the daily palettes are missing or malformed.
std::optional<Design> readDesign(const std::string& file, bool withDaily = true);

// The daily palettes of a file ({"palettes": {"4": [[[h, s, l], ...], ...], ...}}): board sizes 2
// to 9, each palette with that many rows of finite HUSL numbers in range; absent (with a message)
// when the text is anything else.
std::optional<std::map<int, std::vector<Palette>>> parseDailyPalettes(const std::string& text);

// The text of a daily palettes file, as parseDailyPalettes reads it.
std::string dailyPalettesText(const std::map<int, std::vector<Palette>>& daily);

}  // namespace palettes
