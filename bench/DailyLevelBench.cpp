// The daily level as the device makes it: every date of a leap year (2028) generated from its date
// alone, each timed on its own, the median reported against the goal of at most 50 ms; and every
// one of the 366 held to the shipped levels' checks and palette floors, so a date that would ship
// a bad level stops the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/system/Log.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/classes/level/PaletteRules.hpp"
#include "game/classes/level/Validator.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kDesign = fs::path(TESSIVA_RESOURCES_DIR) / "content" / "palettes" / "design.json";

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Everything wrong with a date's level, as the suite's sample checks it.
std::vector<std::string> problemsOf(const nlohmann::json& level, const generation::DailyPlan& plan,
                                    const nlohmann::json& design) {
    auto rules = levelcheck::shippedRules(design, {}, plan.pathid, plan.weekday);
    rules.tutorial = false;
    auto problems = levelcheck::validateLevel(level, rules);
    auto palette = palettecheck::checkPalette(
        palettecheck::rowsOf(level["h"]), palettecheck::chapterRules(design, plan.pathid), plan.weekday, 7);
    problems.insert(problems.end(), palette.begin(), palette.end());
    return problems;
}

void BM_DailyLevelOfEveryDateOfALeapYear(benchmark::State& state) {
    logging::setPrinting(false);
    const auto design = palettes::readDesign(kDesign.string());
    const auto rulesDesign = readJson(kDesign);
    if (!design) {
        state.SkipWithError("no palette design");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int k = 0; k < 366; ++k) {
            const auto date = calendar::addDays({2028, 1, 1}, k);
            const auto start = std::chrono::steady_clock::now();
            auto level = generation::makeDailyLevel(date, *design);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            state.PauseTiming();
            const auto problems = level ? problemsOf(*level, generation::dailyPlan(date), rulesDesign)
                                        : std::vector<std::string>{"no level"};
            state.ResumeTiming();
            if (!problems.empty()) {
                state.SkipWithError((calendar::formatDate(date) + ": " + problems.front()).c_str());
                return;
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["slowest_ms"] = ms.back();
    state.counters["fastest_ms"] = ms.front();
    state.counters["dates"] = static_cast<double>(ms.size());
}
BENCHMARK(BM_DailyLevelOfEveryDateOfALeapYear)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
