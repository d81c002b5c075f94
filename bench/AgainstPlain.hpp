#pragma once
// A scene's whole frame (update and render) against the plain SDL program drawing the same
// picture, both in this process, frame by frame in turn (A B A B, each first in every other pair;
// the game without its renderer's shortcuts runs in the same turns, as a third),
// with their frames compared pixel for pixel before and after timing. The benchmark fails, with
// both frames saved, when they diverge. Reports the game's and the plain program's median frame
// and the median ratio; the iteration time is the game's frame. With TESSIVA_BENCH_FRAMES=DIR the
// compared frames are also written there (NAME-1-game.png, NAME-1-plain.png, then -2- after timing),
// to look at.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "bench/PlainPicture.hpp"
#include "bench/PlayedGame.hpp"
#include "bench/ScenePicture.hpp"

namespace bench {

struct Race {
    // The update half of one of the game's frames (the render follows it).
    std::function<void()> update;
    // Reads what the game shows now.
    std::function<ScenePicture()> read;
    // Frames between the turns of a scrolling strip, which the plain program follows (0: none).
    int scrollPeriod = 0;
    std::string name;   // a word for file names
    std::string label;  // what the report says it measured
};

// The plain program's picture read from the game as it stands, one update after an earlier
// reading so that it learns how far things move in a frame. The game is then drawn too.
std::unique_ptr<PlainPicture> plainFromGame(PlayedGame& game, const Race& race);

// Runs the benchmark loop; an unreadable scene or a divergence ends it with an error.
void raceAgainstPlain(benchmark::State& state, PlayedGame& game, const Race& race);

}  // namespace bench
