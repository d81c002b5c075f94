/*
 * Races a scene of the real game against a plain SDL redraw of it and reports their median frame
 * times. plainFromGame reads the scene twice, one update apart, builds the plain picture from the
 * two readings and draws both sides. checked compares the two frames, once before the timing loop
 * and once after it. In between, both sides advance one frame per iteration without being
 * compared.
 */
#include "bench/AgainstPlain.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/FrameDifference.hpp"
#include "engine/display/Renderer.hpp"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Takes the values by copy because nth_element reorders them. An even count gives the upper of the
// two middle values, so 1, 2, 3, 4 gives 3.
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

// Runs before the comparison in checked, so the pictures are written whether or not the frames
// agree.
void keepFrames(SDL_Surface* game, SDL_Surface* plain, const std::string& name, int check) {
    const char* folder = std::getenv("TESSIVA_BENCH_FRAMES");
    if (!folder || !*folder) return;
    const auto stem = std::filesystem::path(folder) / (name + "-" + std::to_string(check));
    IMG_SavePNG(game, (stem.string() + "-game.png").c_str());
    IMG_SavePNG(plain, (stem.string() + "-plain.png").c_str());
}

// Why the plain program's first frame is not the game's; empty when it is.
std::string checked(PlayedGame& game, const Race& race, std::unique_ptr<PlainPicture>& plain, int check) {
    try {
        plain = plainFromGame(game, race);
    } catch (const UnreadableScene& unreadable) {
        return std::string("the plain program cannot draw the scene: ") + unreadable.what();
    }
    keepFrames(game.surface(), plain->surface(), race.name, check);
    return divergence(game.surface(), plain->surface());
}

}  // namespace

std::unique_ptr<PlainPicture> plainFromGame(PlayedGame& game, const Race& race) {
    race.update();
    ScenePicture earlier = race.read();
    race.update();
    ScenePicture picture = race.read();
    learnSteps(picture, earlier);
    picture.scroller.period = race.scrollPeriod;
    // No update may come between the second reading and this render, or the game's frame would be
    // one step ahead of the picture.
    game.render();
    SDL_Surface* frame = game.surface();
    auto plain =
        std::make_unique<PlainPicture>(std::move(picture), frame->w, frame->h, TESSIVA_RESOURCES_DIR);
    plain->draw();
    return plain;
}

void raceAgainstPlain(benchmark::State& state, PlayedGame& game, const Race& race) {
    std::unique_ptr<PlainPicture> plain;
    if (auto off = checked(game, race, plain, 1); !off.empty()) return state.SkipWithError(off.c_str());
    std::function<void()> gameFrame = [&] {
        race.update();
        game.render();
    };
    // The game as it drew before its renderer took its shortcuts, to show what they save.
    std::function<void()> beforeFrame = [&] {
        // The shortcuts are a global switch, so it goes back on before this returns; gameFrame
        // relies on finding it on.
        display::setShortcuts(false);
        race.update();
        game.render();
        display::setShortcuts(true);
    };
    std::function<void()> plainFrame = [&] {
        plain->step();
        plain->draw();
    };
    std::vector<double> gameTimes, plainTimes, beforeTimes, ratios, beforeRatios;
    int turn = 0;
    for (auto _ : state) {
        double times[3] = {0, 0, 0};  // game, plain, game before
        const std::function<void()>* frames[3] = {&gameFrame, &plainFrame, &beforeFrame};
        // Each goes first in turn, so none always runs on a warmer cache.
        for (int i = 0; i < 3; ++i) {
            // The starting index moves on by one each iteration: 0 1 2, then 1 2 0, then 2 0 1.
            const int which = (turn + i) % 3;
            times[which] = secondsOf(*frames[which]);
        }
        turn = (turn + 1) % 3;
        state.SetIterationTime(times[0]);
        gameTimes.push_back(times[0]), plainTimes.push_back(times[1]), beforeTimes.push_back(times[2]);
        // Each ratio pairs times from one iteration, so a slow spell of the machine tends to hit
        // both sides. The median of these is not the quotient of the two medians.
        ratios.push_back(times[0] / times[1]), beforeRatios.push_back(times[2] / times[1]);
    }
    // Again at a later point of every animation.
    if (auto off = checked(game, race, plain, 2); !off.empty()) return state.SkipWithError(off.c_str());
    state.counters["game_ms"] = median(gameTimes) * 1000;
    state.counters["plain_ms"] = median(plainTimes) * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["before_ms"] = median(beforeTimes) * 1000;
    state.counters["before_ratio"] = median(beforeRatios);
    // The second check replaced plain, so these two counters describe the picture read after
    // timing.
    state.counters["plain_hidden"] = plain->hiddenSprites();
    state.counters["plain_clears"] = plain->clears() ? 1 : 0;
    state.SetLabel(race.label +
                   "; time is the game's frame, ratio the median game/plain, before: without the "
                   "renderer's shortcuts");
}

}  // namespace bench
