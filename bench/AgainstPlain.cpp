/*
 * Proves that two programs draw the same picture, then times them in alternation. raceAgainstPlain
 * first calls checked, which builds the plain program from the running game through plainFromGame
 * and compares one frame of each. The timed loop then advances both independently, and a second
 * check rebuilds the plain program from the game's later state. The game cannot be rewound, so
 * each check also moves it on by two updates.
 */
#include "bench/AgainstPlain.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/FrameDifference.hpp"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    // Only the middle element has to land in place, and the vector is a copy, so the caller's
    // order survives. An even count gives the upper middle: 4, 1, 3, 2 yields 3.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double secondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
        // Only UnreadableScene becomes a message here; the std::runtime_error that PlainPicture
        // throws for a missing picture or font passes through.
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
    // The two readings must lie exactly one update apart, since their difference serves as the
    // step per frame. Rendering follows the second reading, so the game's surface shows the very
    // state that the plain program draws without stepping.
    learnSteps(picture, earlier);
    picture.scroller.period = race.scrollPeriod;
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
    auto gameFrame = [&] {
        race.update();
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
        // The ratio is taken per pair, so a slowdown that hits both halves largely cancels. Pairs
        // 2/1, 3/3 and 8/2 give a median ratio of 2, while the medians 3 and 2 would give 1.5.
        gameTimes.push_back(a), plainTimes.push_back(b), ratios.push_back(a / b);
    }
    // Again at a later point of every animation.
    if (auto off = checked(game, race, plain, 2); !off.empty()) return state.SkipWithError(off.c_str());
    state.counters["game_ms"] = median(gameTimes) * 1000;
    state.counters["plain_ms"] = median(plainTimes) * 1000;
    state.counters["ratio"] = median(ratios);
    state.SetLabel(race.label + "; time is the game's frame, ratio the median game/plain");
}

}  // namespace bench
