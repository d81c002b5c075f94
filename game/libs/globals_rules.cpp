/*
 * Formats the local time as text; a result too long for the buffer comes back empty, since
 * strftime then returns 0.
 */
#include "game/libs/globals_rules.hpp"

#include <ctime>

#include "engine/system/System.hpp"

namespace globals {

std::string localTimeStamp() {
    std::tm now = sys::localTime();
    char text[128];
    size_t length = std::strftime(text, sizeof text, "%c", &now);
    return std::string(text, length);
}

}  // namespace globals
