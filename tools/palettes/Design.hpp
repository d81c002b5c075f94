#pragma once
// The palette design read from content/palettes/design.json: per chapter its families of
// gradients, its contrast floor and spacing, and which levels use other dot pictures; and the
// showcase levels whose palettes the menus draw under a fixed accent colour.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace palettes {

struct HuslColor {
    double h = 0, s = 0, l = 0;
};

struct Family {
    std::string name;
    HuslColor from, to;  // top row, bottom row
    bool pastel = false;
};

struct ChapterStyle {
    int id = 0;
    std::string name;
    double floor = 0;    // least CIEDE2000 between any two rows
    double spacing = 0;  // aimed-at CIEDE2000 between neighbouring rows
    int indicatorEvery = 0;
    std::vector<std::string> indicators;
    std::vector<Family> families;
};

struct Showcase {
    int pathid = 0, levelid = 0;
    std::array<int, 3> accent{};  // 0 to 255
};

struct Jitter {
    double h = 0, s = 0, l = 0;
};

struct Design {
    Jitter jitter;
    std::vector<ChapterStyle> chapters;
    std::vector<Showcase> showcases;

    // The style of a chapter, or absent.
    const ChapterStyle* chapter(int id) const;
    // The accent a menu draws over this level, when it is a showcase.
    std::optional<Showcase> showcase(int pathid, int levelid) const;
};

// Reads a design; absent (with a message on standard error) when the file is missing or malformed.
std::optional<Design> readDesign(const std::string& file);

}  // namespace palettes
