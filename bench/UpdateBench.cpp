// The update half of a frame (input queue, timers, tweens, per-frame listeners) for a board of
// 49 squares, each with a rotating, pulsing group of dots and a label fading in and out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace {

struct Square {
    display::GroupPtr holder;  // pulses
    display::GroupPtr dots;    // turns
    display::TextPtr label;
};

// Fades a label out and in for ever, starting a new tween from each completion.
void pulseLabel(const std::weak_ptr<display::Text>& weak, double time) {
    auto label = weak.lock();
    if (!label) return;
    transition::to(label, {.alpha = label->alpha > 0.5 ? 0.2 : 1.0,
                           .time = time,
                           .easing = easing::inOutQuad,
                           .onComplete = [weak, time] { pulseLabel(weak, time); }});
}

std::vector<Square> buildBoard() {
    std::vector<Square> squares;
    auto board = display::newGroup(display::sceneLayer());
    for (int i = 0; i < 49; ++i) {
        const double cx = 25 + (i % 7) * 45, cy = 100 + (i / 7) * 45;
        auto block = display::newRect(board, cx, cy, 44, 44);
        block->setFillColor(0.2 + i / 100.0, 0.5, 0.7);
        Square s;
        s.holder = display::newGroup(board);
        s.holder->x = cx;
        s.holder->y = cy;
        s.dots = display::newGroup(s.holder);
        const int count = 1 + i % 6;
        for (int d = 0; d < count; ++d) {
            const double a = d * 2 * 3.14159265 / count;
            display::newRect(s.dots, 8 * std::cos(a), 8 * std::sin(a), 3, 3);
        }
        s.label = display::newText(board, std::to_string(i + 1), cx, cy + 14, "Raleway-Light", 9);
        pulseLabel(s.label, 400 + 20 * i);
        squares.push_back(s);
    }
    return squares;
}

void BM_UpdateFrame(benchmark::State& state) {
    engine::resetWorld();
    auto squares = buildBoard();
    // Per-frame work as a level does it: every square's dots turn and pulse.
    for (size_t i = 0; i < squares.size(); ++i) {
        runtime::addEnterFrame([s = squares[i], i](double time) {
            s.dots->rotation += 0.5 + 0.1 * static_cast<double>(i % 5);
            s.holder->alpha = 0.75 + 0.25 * std::sin(time / 300 + static_cast<double>(i));
        });
    }
    // A cue timer every 50 ms and a steady stream of short one-shot timers.
    int cues = 0;
    timer::performWithDelay(
        50, [&] { ++cues; }, 0);
    timer::performWithDelay(
        30, [&] { timer::performWithDelay(250, [&] { ++cues; }); }, 0);
    runtime::advance(2000);  // into the steady state
    for (auto _ : state) {
        runtime::advance(runtime::kFrameMs);
    }
    benchmark::DoNotOptimize(cues);
    state.counters["tweens"] = static_cast<double>(transition::count());
    state.counters["timers"] = static_cast<double>(timer::count());
    engine::resetWorld();
}
BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
