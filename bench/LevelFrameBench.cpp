// The level scene of a shipped 7 × 7 level (chapter 5, level 23) as a player sees it once the
// board is revealed and the slices have opened: hue drift and dot turn and pulse running, on the
// software renderer at 750 × 1334. A whole frame (update and render) of the real game, started
// by its own start-up sequence, against a plain SDL program drawing the same picture (read once
// from the scene's display tree). Both run in this process, frame by frame in turn (A B A B),
// and their frames are compared pixel for pixel before and after timing. Goal: at most 1.1×.
//
// Scene benchmarks of other screens (the home menu's arrangement, once it is built) belong beside
// this one: open the scene through PlayedGame, read it with readScene, draw it with PlainPicture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/FrameDifference.hpp"
#include "bench/PlainPicture.hpp"
#include "bench/PlayedGame.hpp"
#include "bench/ScenePicture.hpp"
#include "game/classes/Level.hpp"

namespace {

using Clock = std::chrono::steady_clock;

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

// The plain program's picture read from the game as it stands, one frame after an earlier
// reading so that it learns how far things move in a frame. The game is then drawn too.
std::unique_ptr<bench::PlainPicture> plainFromGame(bench::PlayedGame& game) {
    game.frame();
    bench::ScenePicture earlier = bench::readScene(game.level());
    game.frame();
    bench::ScenePicture picture = bench::readScene(game.level());
    bench::learnSteps(picture, earlier);
    game.render();
    SDL_Surface* frame = game.surface();
    auto plain =
        std::make_unique<bench::PlainPicture>(std::move(picture), frame->w, frame->h, TESSIVA_RESOURCES_DIR);
    plain->draw();
    return plain;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double secondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LevelFrameAgainstPlain(benchmark::State& state) {
    bench::PlayedGame game(shippedLevel());
    game.advance(kSettleMs);
    if (auto problem = notSettled(game); !problem.empty()) return state.SkipWithError(problem.c_str());
    auto plain = plainFromGame(game);
    if (auto off = bench::divergence(game.surface(), plain->surface()); !off.empty())
        return state.SkipWithError(off.c_str());

    auto gameFrame = [&] {
        game.frame();
        game.render();
    };
    auto plainFrame = [&] {
        plain->step();
        plain->draw();
    };
    std::vector<double> gameTimes, plainTimes, ratios;
    bool gameFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        // Each goes first in every other pair, so neither always runs on a warmer cache.
        if (gameFirst) {
            a = secondsOf(gameFrame);
            b = secondsOf(plainFrame);
        } else {
            b = secondsOf(plainFrame);
            a = secondsOf(gameFrame);
        }
        gameFirst = !gameFirst;
        state.SetIterationTime(a);
        gameTimes.push_back(a), plainTimes.push_back(b), ratios.push_back(a / b);
    }

    // Again at a later turn of the dots and a later drift of the hues.
    plain = plainFromGame(game);
    if (auto off = bench::divergence(game.surface(), plain->surface()); !off.empty())
        return state.SkipWithError(off.c_str());
    state.counters["game_ms"] = median(gameTimes) * 1000;
    state.counters["plain_ms"] = median(plainTimes) * 1000;
    state.counters["ratio"] = median(ratios);
    state.SetLabel("level 5-23, 7 x 7, 750 x 1334; time is the game's frame, ratio the median game/plain");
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
