// The holiday snow at the price of its flakes: the screens a player meets it on (the home menu,
// the chapter selector, the still holiday level 1-10) with the snow falling, after 20 s so that
// the flakes fill the screen as they do from then on, against a plain SDL program that draws the
// same screen and the same flakes (bench/PlainPicture under bench/PlainSnow), on the software
// renderer at 750 × 1334 and at a tall phone's 1125 × 2436. Timed in turn (A B A B, each first in every other
// pair); the frames are compared pixel for pixel before and after timing, and the benchmark fails with both
// frames saved when they diverge. The music's cues are held, so that only the snow moves. Goal: at most 1.1×.
#include <benchmark/benchmark.h>

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameDifference.hpp"
#include "bench/PlainPicture.hpp"
#include "bench/PlainSnow.hpp"
#include "bench/PlayedGame.hpp"
#include "bench/ScenePicture.hpp"
#include "engine/display/Letterbox.hpp"
#include "game/libs/effects/snow.hpp"

namespace {

using bench::Opening;
using Clock = std::chrono::steady_clock;

constexpr double kSteadyMs = 20000;

struct SnowScreen {
    std::string name;
    bench::PlayedGameOptions options;
};

const std::vector<SnowScreen>& screens() {
    static const std::vector<SnowScreen> table{
        {"home", {.opening = Opening::Home, .snow = true}},
        {"selector", {.opening = Opening::Selector, .snow = true}},
        {"level_1_10", {.pathid = 1, .levelid = 10, .snow = true}},
    };
    return table;
}

// The plain program: the screen under the snow, then the flakes over it, on one surface.
struct Plain {
    std::unique_ptr<bench::PlainPicture> screen;
    std::unique_ptr<bench::PlainSnow> snow;
    void frame() {
        screen->step();
        screen->draw();
        snow->step();
        snow->draw();
    }
};

// The plain program read from the game as it stands, and the game drawn; why not, empty when the
// two frames agree.
std::string check(bench::PlayedGame& game, Plain& plain, const std::string& name, int round) {
    game.frame();
    auto layer = snow::getLayer();
    if (!layer || layer->numChildren() == 0) return "no snow is falling";
    bench::ScenePicture picture;
    layer->isVisible = false;
    try {
        picture = bench::readScene(game.level());
    } catch (const bench::UnreadableScene& unreadable) {
        layer->isVisible = true;
        return std::string("the plain program cannot draw the scene: ") + unreadable.what();
    }
    layer->isVisible = true;
    auto flakes = bench::readFlakes();
    game.render();
    SDL_Surface* frame = game.surface();
    const display::Letterbox box = display::letterbox(display::Viewport{frame->w, frame->h});
    plain.snow.reset();
    plain.screen =
        std::make_unique<bench::PlainPicture>(std::move(picture), frame->w, frame->h, TESSIVA_RESOURCES_DIR);
    plain.snow = std::make_unique<bench::PlainSnow>(std::move(flakes), plain.screen->surface(), box.scale,
                                                    box.offsetX, TESSIVA_RESOURCES_DIR);
    plain.screen->draw();
    plain.snow->draw();
    if (const char* folder = std::getenv("TESSIVA_BENCH_FRAMES"); folder && *folder) {
        const auto stem = std::filesystem::path(folder) / ("snow-" + name + "-" + std::to_string(round));
        IMG_SavePNG(frame, (stem.string() + "-game.png").c_str());
        IMG_SavePNG(plain.screen->surface(), (stem.string() + "-plain.png").c_str());
    }
    return bench::divergence(frame, plain.screen->surface());
}

double secondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The sizes every screen is measured at: the default phone and a tall one.
struct Size {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{750, 1334}, {1125, 2436}};

void BM_SnowFrameAgainstPlain(benchmark::State& state, const SnowScreen& screen, Size size) {
    bench::PlayedGameOptions options = screen.options;
    options.pixelWidth = size.width, options.pixelHeight = size.height;
    bench::PlayedGame game(options);
    game.advance(kSteadyMs);
    if (!snow::isEnabled() || !snow::isUpdating()) return state.SkipWithError("the snow is not falling");
    Plain plain;
    if (auto off = check(game, plain, screen.name + "-" + size.name(), 1); !off.empty())
        return state.SkipWithError(off.c_str());
    auto gameFrame = [&] {
        game.frame();
        game.render();
    };
    auto plainFrame = [&] { plain.frame(); };
    std::vector<double> gameTimes, plainTimes, ratios;
    bool gameFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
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
    const double flakes = static_cast<double>(snow::getLayer()->numChildren());
    if (auto off = check(game, plain, screen.name + "-" + size.name(), 2); !off.empty())
        return state.SkipWithError(off.c_str());
    state.counters["flakes"] = flakes;
    state.counters["game_ms"] = median(gameTimes) * 1000;
    state.counters["plain_ms"] = median(plainTimes) * 1000;
    state.counters["ratio"] = median(ratios);
    state.SetLabel(screen.name + " with snow, " + std::to_string(size.width) + " x " +
                   std::to_string(size.height) + "; time is the game's frame, ratio the median game/plain");
}

const bool registered = [] {
    for (const SnowScreen& screen : screens())
        for (const Size& size : kSizes)
            benchmark::RegisterBenchmark(
                ("BM_SnowFrameAgainstPlain/" + screen.name + "/" + size.name()).c_str(),
                [&screen, size](benchmark::State& state) { BM_SnowFrameAgainstPlain(state, screen, size); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2);
    return true;
}();

}  // namespace
