/*
 * Writes or drops whole lines on standard error according to one process-wide flag that all three
 * functions share.
 */
#include "engine/system/Log.hpp"

#include <cstdio>

namespace logging {
namespace {
bool printing = true;
}

void setPrinting(bool on) {
    printing = on;
}
bool isPrinting() {
    return printing;
}

void print(const std::string& line) {
    if (!printing) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace logging
