/*
 * Formats each chapter's already computed figures into one Markdown row under a fixed header; with
 * no chapters the header stands alone.
 */
#include "tools/palettes/Report.hpp"

#include <cstdio>

namespace palettes {

std::string reportTable(const std::vector<ChapterReport>& chapters) {
    std::string table =
        "| chapter | least ΔE00 over the drift (floor) | closest levels (mean ΔE00) | L* | C* | "
        "worst colour-blind pair (ΔE76) | grey rows | largest family |\n"
        "|---|---|---|---|---|---|---|---|\n";
    for (const auto& chapter : chapters) {
        const auto& f = chapter.figures;
        char line[512];
        // The arguments must keep the order of both the format and the header's columns. greyShare
        // is a fraction, so 0.25 prints as 25 %.
        std::snprintf(
            line, sizeof line,
            "| %s | %.1f at %d (%.0f) | %d and %d (%.1f) | %.0f–%.0f | %.0f–%.0f | %.1f at %d, %s | "
            "%.0f %% | %d |\n",
            chapter.name.c_str(), f.smallestDrifted, f.smallestDriftedLevel, chapter.floor, f.closestFirst,
            f.closestSecond, f.closestPair, f.lightnessMin, f.lightnessMax, f.chromaMin, f.chromaMax,
            f.worstSimulated, f.worstSimulatedLevel, palettecheck::visionName(f.worstVision),
            100 * f.greyShare, f.largestFamily);
        table += line;
    }
    return table;
}

}  // namespace palettes
