/*
 * Turns a date into that day's level file in the given folder, stopping at the first failure with
 * a message on stderr and returning 2 for an unusable date, 1 for a later failure and 0 once the
 * file's path is printed.
 */
#include "tools/levelgen/Daily.hpp"

#include <cstdio>
#include <filesystem>

#include "engine/files/Files.hpp"
#include "game/classes/level/DailyLevel.hpp"

namespace levelgen {

int writeDaily(const std::string& date, const std::string& out) {
    auto day = calendar::parseDate(date);
    if (!day) {
        std::fprintf(stderr, "levelgen: \"%s\" is not a date of the form YYYY-MM-DD from %s\n", date.c_str(),
                     calendar::rangeText().c_str());
        return 2;
    }
    const auto* design = generation::dailyDesign();
    if (!design) {
        std::fprintf(stderr, "levelgen: cannot read the palette design\n");
        return 1;
    }
    auto level = generation::makeDailyLevel(*day, *design);
    if (!level) {
        std::fprintf(stderr, "levelgen: no palette fits the level of %s\n", date.c_str());
        return 1;
    }
    std::error_code error;
    // The error code only keeps this call from throwing. A folder that cannot be made shows up as
    // the failed write below.
    std::filesystem::create_directories(out, error);
    const auto file = std::filesystem::path(out) / ("daily-" + calendar::formatDate(*day) + ".json");
    if (!files::writeFileAtomically(file, generation::dailyLevelText(*level))) {
        std::fprintf(stderr, "levelgen: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}

}  // namespace levelgen
