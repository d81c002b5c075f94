/*
 * Pairs each target's name with its entry in a single table, built on the first call and shared by
 * later ones.
 */
#include "fuzz/Targets.hpp"

namespace fuzz {

const std::vector<Target>& targets() {
    // A new entry needs a row here as well as its declaration, or nothing that walks the table
    // will run it. Names need not match the function's: "translations" runs translationTable.
    static const std::vector<Target> all{
        {"settings-file", settingsFile},
        {"reset-marker", resetMarker},
        {"progress-file", progressFile},
        {"daily-file", dailyFile},
        {"analytics-archive", analyticsArchive},
        {"level-file", levelFile},
        {"chapter-list", chapterList},
        {"chapter-file", chapterFile},
        {"timing-record", timingRecord},
        {"translations", translationTable},
        {"build-settings", buildSettings},
        {"script", script},
        {"script-file", scriptFile},
        {"command-line", commandLine},
        {"rating-file", ratingFile},
        {"game-services-store", gameServicesStore},
        {"push-record", pushRecord},
        {"daily-queue", dailyQueue},
        {"daily-token", dailyToken},
        {"daily-answer", dailyAnswer},
        {"music-score", musicScore},
        {"daily-palettes", dailyPalettes},
        {"score-submission", scoreSubmission},
        {"server-command-line", serverCommandLine},
        {"replay-moves", replayMoves},
    };
    return all;
}

}  // namespace fuzz
