// What the holiday snow costs a frame: a still level of the holiday chapter (1-10, where nothing
// else moves once it is revealed) with and without the snow falling over it, at 750 × 1334 on the
// software renderer, after 20 s so that the flakes fill the screen as they do from then on.
#include <benchmark/benchmark.h>

#include "bench/PlayedGame.hpp"
#include "game/libs/effects/snow.hpp"

namespace {

constexpr double kSteadyMs = 20000;

// Arg 0: no snow; 1: snow.
void BM_StillLevelFrameWithSnow(benchmark::State& state) {
    const bool snowing = state.range(0) != 0;
    bench::PlayedGame game({.pathid = 1, .levelid = 10, .snow = snowing});
    game.advance(kSteadyMs);
    if (!game.level()) return state.SkipWithError("the level scene made no board");
    if (snow::isEnabled() != snowing) return state.SkipWithError("the snow is not as asked");
    for (auto _ : state) {
        game.frame();
        game.render();
    }
    auto layer = snow::getLayer();
    state.counters["flakes"] = layer ? static_cast<double>(layer->numChildren()) : 0;
    state.SetLabel(snowing ? "level 1-10 with snow, 750 x 1334" : "level 1-10, 750 x 1334");
}
BENCHMARK(BM_StillLevelFrameWithSnow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// The update half alone with snow: the per-frame move of every flake and the flake timer.
void BM_SnowUpdate(benchmark::State& state) {
    bench::PlayedGame game({.pathid = 1, .levelid = 10, .snow = true});
    game.advance(kSteadyMs);
    if (!snow::isUpdating()) return state.SkipWithError("the snow is not falling");
    for (auto _ : state) game.frame();
    state.counters["flakes"] = static_cast<double>(snow::getLayer()->numChildren());
    state.SetLabel("level 1-10 with snow; the level itself is still");
}
BENCHMARK(BM_SnowUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
