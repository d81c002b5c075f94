#pragma once
// The work of the level editor, kept apart from its scenes' timing and pictures so a tool and
// the tests can run it straight through: read the chapter list, prepare a chapter (plan, range,
// chapter file), lay out a level's solved board, and scramble it by generated swaps. Every file
// is written into the documents directory; hues come from the level file already there.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/classes/level/Data.hpp"
#include "game/classes/level/Generator.hpp"

namespace editor {

// The parameter record handed from scene to scene: start, finish, current, paths, path.
using Params = nlohmann::json;

// The record `initiate` starts from: the chapter list from the resources, start 1, finish its
// chapter count, current 0. Absent (with a log line) when the chapter list cannot be read.
std::optional<Params> initiate();

// Prepares the chapter at `current`: fills `path` with editorData, levels, startLevel, finishLevel
// and currentLevel, logs "level editor prep:", and writes its chapter file (id, name, levels).
void prepareChapter(Params& params);

// Plans the chapter in `path`: fills its editorData (colours and difficulty of each level, in
// level order) and logs one line per set and one per level.
void planChapter(Params& params);

// The solved level record of `currentLevel`, sized by its editorData entry: the documents' level
// file with its hues and every other field kept, pathid and id set, c × c blocks and the solved
// arrangement as its only move; written back at once. Absent (with a log line) when the level is
// not planned, or its level file is missing, unreadable or has another number of hues.
std::optional<nlohmann::json> prepareLevel(const Params& params);

// The editorData difficulty of `currentLevel` (1 with GENERATE_EASY_LEVELS on).
int plannedDifficulty(const Params& params);

// Scrambles the level's solved board by generated swaps, through the level's data: its moves but
// the first are cleared, then each swap's arrangement is added (each writes the level file; editor
// mode only). The random numbers are seeded for this level from the run's seed. The listener sees
// each swap. Returns the highest move count of any block.
int generateLevel(game::Data& data, int difficulty, uint64_t seed,
                  generation::Generator::SwapListener onSwap = nullptr);

// Runs every chapter and level straight through, without scenes; returns the levels generated
// (none, with a log line, when editor mode is off).
int runAll(uint64_t seed);

}  // namespace editor
