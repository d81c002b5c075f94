#pragma once
// Fuzz targets: one entry for every reader of outside input. Each takes the bytes of one input,
// hands them to the game's real reader (as a file in scratch folders where the reader loads a
// file) and returns 0; a crash, a sanitizer report or a hang is the finding. The same entries
// run under libFuzzer (`./tessiva fuzz`) and, over the committed seeds and past findings, in the
// test suite.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // the folder of its seeds and regressions, and its fuzzer's name
    Entry entry;
};

// Player files in the documents folder.
int settingsFile(const uint8_t* data, size_t size);
int resetMarker(const uint8_t* data, size_t size);
int progressFile(const uint8_t* data, size_t size);
int dailyFile(const uint8_t* data, size_t size);
int analyticsArchive(const uint8_t* data, size_t size);
int ratingFile(const uint8_t* data, size_t size);
int gameServicesStore(const uint8_t* data, size_t size);
int pushRecord(const uint8_t* data, size_t size);
int dailyQueue(const uint8_t* data, size_t size);
int dailyToken(const uint8_t* data, size_t size);
// What the daily score server answers.
int dailyAnswer(const uint8_t* data, size_t size);
// Shipped data in the resource tree.
int levelFile(const uint8_t* data, size_t size);
int chapterList(const uint8_t* data, size_t size);
int chapterFile(const uint8_t* data, size_t size);
int timingRecord(const uint8_t* data, size_t size);
int translationTable(const uint8_t* data, size_t size);
int buildSettings(const uint8_t* data, size_t size);
int dailyPalettes(const uint8_t* data, size_t size);
// Our own content sources, read by the content builders.
int musicScore(const uint8_t* data, size_t size);
// What the person running the game types.
int script(const uint8_t* data, size_t size);
// The script file itself, read as --script reads it: its first byte chooses between the rest as it
// is and the rest stretched to within 128 bytes of the size bound, either side.
int scriptFile(const uint8_t* data, size_t size);
int commandLine(const uint8_t* data, size_t size);
// What a player's game sends the score server.
int scoreSubmission(const uint8_t* data, size_t size);
int replayMoves(const uint8_t* data, size_t size);
int serverCommandLine(const uint8_t* data, size_t size);

// Every target, by name.
const std::vector<Target>& targets();

}  // namespace fuzz
