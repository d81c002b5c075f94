// The level scene of a shipped 7 × 7 level (chapter 5, level 23) as a player sees it once the
// board is revealed and the slices have opened: hue drift and dot turn and pulse running, on the
// software renderer at 750 × 1334. A whole frame (update and render) of the real game, started
// by its own start-up sequence, against a plain SDL program drawing the same picture (read once
// from the scene's display tree), as bench/AgainstPlain runs them. Goal: at most 1.1×. The other
// screens are in ScreenFrameBench.cpp.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AgainstPlain.hpp"
#include "game/classes/Level.hpp"

namespace {

// Past the slide, the build, the reveal of 49 blocks and the opening of the slices.
constexpr double kSettleMs = 5000;

bench::PlayedGameOptions shippedLevel() {
    return {.pathid = 5, .levelid = 23, .pixelWidth = 750, .pixelHeight = 1334};
}

// Why the settled board is not what the benchmark means to measure; empty when it is.
std::string notSettled(const bench::PlayedGame& game) {
    const game::Level* level = game.level();
    if (!level) return "the level scene made no board";
    if (level->getHueCount() != 7) return "the level is not 7 x 7";
    if (!level->isHueDriftRunning() || !level->isMoveAdjustmentRunning())
        return "the animations are not running";
    if (level->getFooterSlice()->alpha < 1) return "the slices have not opened";
    return "";
}

void BM_LevelFrameAgainstPlain(benchmark::State& state) {
    bench::PlayedGame game(shippedLevel());
    game.advance(kSettleMs);
    if (auto problem = notSettled(game); !problem.empty()) return state.SkipWithError(problem.c_str());
    bench::raceAgainstPlain(state, game,
                            {.update = [&] { game.frame(); },
                             .read = [&] { return bench::readScene(game.level()); },
                             .name = "level_5_23",
                             .label = "level 5-23, 7 x 7, 750 x 1334"});
}
BENCHMARK(BM_LevelFrameAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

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
