// The daily levels' palettes the game ships beside its palette design, read as the game reads them
// and made into a week of levels.
#include "fuzz/Targets.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/classes/palettes/Design.hpp"

namespace fuzz {

int dailyPalettes(const uint8_t* data, size_t size) {
    auto daily = palettes::parseDailyPalettes(std::string(reinterpret_cast<const char*>(data), size));
    if (!daily) return 0;
    // Every board size of the week takes its palette from what was read.
    palettes::Design design;
    design.daily = std::move(*daily);
    for (int day = 0; day < 7; ++day)
        generation::makeDailyLevel(calendar::addDays({2027, 3, 1}, day), design);
    return 0;
}

}  // namespace fuzz
