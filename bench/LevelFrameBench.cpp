// The level scene of a shipped 7 × 7 level (chapter 5, level 23) as a player sees it once the
// board is revealed and the slices have opened: hue drift and dot turn and pulse running, on the
// software renderer at 750 × 1334 and on a tall phone's 1125 × 2436. A whole frame (update and render) of the
// real game, started by its own start-up sequence, against a plain SDL program drawing the same picture (read
// once from the scene's display tree), as bench/AgainstPlain runs them. Goal: at most 1.1×. The other screens
// are in ScreenFrameBench.cpp.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AgainstPlain.hpp"
#include "game/classes/Level.hpp"

namespace {

// Past the slide, the build, the reveal of 49 blocks and the opening of the slices.
constexpr double kSettleMs = 5000;

bench::PlayedGameOptions shippedLevel(int width = 750, int height = 1334) {
    return {.pathid = 5, .levelid = 23, .pixelWidth = width, .pixelHeight = height};
}

// Why the settled board is not what the benchmark means to measure; empty when it is.
std::string notSettled(const bench::PlayedGame& game) {
    const game::Level* level = game.level();
    if (!level) return "the level scene made no board";
    if (level->getBoard().getHueCount() != 7) return "the level is not 7 x 7";
    if (!level->getAnimations().isHueDriftRunning() || !level->getAnimations().isMoveAdjustmentRunning())
        return "the animations are not running";
    if (level->getSlices().footer()->alpha < 1) return "the slices have not opened";
    return "";
}

// Arguments: the screen's pixel width and height.
void BM_LevelFrameAgainstPlain(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    bench::PlayedGame game(shippedLevel(width, height));
    game.advance(kSettleMs);
    if (auto problem = notSettled(game); !problem.empty()) return state.SkipWithError(problem.c_str());
    bench::raceAgainstPlain(
        state, game,
        {.update = [&] { game.frame(); },
         .read = [&] { return bench::readScene(game.level()); },
         .name = "level_5_23_" + std::to_string(width) + "x" + std::to_string(height),
         .label = "level 5-23, 7 x 7, " + std::to_string(width) + " x " + std::to_string(height)});
}
BENCHMARK(BM_LevelFrameAgainstPlain)
    ->Args({750, 1334})
    ->Args({1125, 2436})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3);

// The update half alone: timers, tweens, per-frame listeners (hue drift, dots) of the same level.
void BM_LevelUpdate(benchmark::State& state) {
    bench::PlayedGame game(shippedLevel());
    game.advance(kSettleMs);
    if (auto problem = notSettled(game); !problem.empty()) return state.SkipWithError(problem.c_str());
    for (auto _ : state) game.frame();
    state.SetLabel("level 5-23, 7 x 7, hue drift and dot turn and pulse");
}
BENCHMARK(BM_LevelUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
