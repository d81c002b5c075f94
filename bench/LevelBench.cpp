// One frame of a 7 x 7 level at rest with its hue drift and its dot rotation and pulse running:
// the engine's update (timers, tweens, per-frame listeners) without drawing. Goal: at most 0.1 ms.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/classes/Level.hpp"
#include "game/libs/globals.hpp"

namespace {

// A 7 x 7 level of chapter 3: every block swapped with a neighbour in its row, some twice.
nlohmann::json level() {
    constexpr int n = 7;
    nlohmann::json record = {{"pathid", 3},
                             {"id", 20},
                             {"h", nlohmann::json::array()},
                             {"b", nlohmann::json::array()},
                             {"m", nlohmann::json::array()}};
    for (int r = 1; r <= n; ++r)
        record["h"].push_back({{"id", r},
                               {"rgb", {{"r", 0.2 + 0.1 * r}, {"g", 0.4}, {"b", 0.9 - 0.1 * r}}},
                               {"hsl", {{"h", 20.0 + 30 * r}, {"s", 80}, {"l", 40.0 + 5 * r}}}});
    for (int k = 1; k <= n * n; ++k) record["b"].push_back({{"id", k}, {"hueid", (k - 1) / n + 1}});
    std::vector<std::vector<int>> grid(n, std::vector<int>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) grid[r][c] = r * n + c + 1;
    auto push = [&] {
        nlohmann::json move = {{"id", record["m"].size() + 1}, {"r", nlohmann::json::array()}};
        for (int r = 0; r < n; ++r) move["r"].push_back({{"id", r + 1}, {"b", grid[r]}});
        record["m"].push_back(move);
    };
    push();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c + 1 < n; c += 2) {
            std::swap(grid[r][c], grid[r][c + 1]);
            push();
        }
        std::swap(grid[r][n - 2], grid[r][n - 1]);
        push();
    }
    return record;
}

void BM_LevelFrame(benchmark::State& state) {
    engine::resetWorld();
    display::setContentSize(320, 568);
    globals::ONBOARDED = true;
    auto scene = display::newGroup(display::sceneLayer());
    auto board = game::Level::create(scene, std::make_shared<nlohmann::json>(level()));
    runtime::advance(4000);  // slices, build, reveal: the board now rests with its animations on
    if (!board->isHueDriftRunning() || !board->isMoveAdjustmentRunning()) {
        state.SkipWithError("the animations are not running");
        return;
    }
    for (auto _ : state) runtime::advance(runtime::kFrameMs);
    state.SetLabel("49 blocks, hue drift and dot rotation and pulse");
    board->destroy();
    engine::resetWorld();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
