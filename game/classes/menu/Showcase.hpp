#pragma once
// The showcases of the home menu: shipped levels whose solved palettes stand behind the title, each
// with the colour its icons take over it, and which of them opens the menu.
//   const auto table = Showcase::table();
//   const auto& first = table.at(Showcase::chooseFirst() - 1);
#include <vector>

#include "game/libs/colors.hpp"

namespace game {

// A shipped level whose palette the menu shows, with the colour of the icons over it.
struct Showcase {
    int pathid = 0, levelid = 0;
    int r = 0, g = 0, b = 0;  // 0 to 255
    colors::RGB accent() const { return {r / 255.0, g / 255.0, b / 255.0}; }

    // The showcases in order: thirteen, with the seven holiday ones in front in the holiday season.
    static std::vector<Showcase> table();
    // The first showcase (from 1): record 1 on a first entry (no "introShown") or with
    // ENABLE_ALL_LEVELS, else a random one of the first seven.
    static int chooseFirst();
};

}  // namespace game
