/*
 * Turns a chapter's JSON record into a level plan and a range of level numbers. Each reader
 * fetches its sets through setsOf and its numbers through wholeOr, so a malformed record yields
 * defaults instead of an exception. planLevels spreads each set's difficulty over its levels with
 * levelDifficulty.
 */
#include "game/classes/level/ChapterPlan.hpp"

#include <cmath>

namespace generation {
namespace {

int wholeOr(const nlohmann::json& record, const char* key, int fallback) {
    if (!record.is_object() || !record.contains(key) || !record[key].is_number()) return fallback;
    // In range before it becomes an int; a fraction or a huge number is no count.
    double value = record[key].get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, also takes the
    // fallback.
    if (!(value >= -1e9 && value <= 1e9) || std::floor(value) != value) return fallback;
    return static_cast<int>(value);
}

const nlohmann::json& setsOf(const nlohmann::json& path) {
    static const nlohmann::json none = nlohmann::json::array();
    if (!path.is_object() || !path.contains("sets") || !path["sets"].is_array()) return none;
    return path["sets"];
}

}  // namespace

int levelDifficulty(int min, int max, int i, int n) {
    if (n <= 0) return min;
    // Exact in integers, so a half always rounds up: floor(x + 1/2) with x = (max − min) i / n.
    int scaled = 2 * (max - min) * i + n;
    // With min 1, max 2 and n 2, level 1 gives scaled 4, 4 / 4 = 1, so difficulty 2. floor, unlike
    // integer division, also rounds correctly when max is below min.
    return min + static_cast<int>(std::floor(static_cast<double>(scaled) / (2.0 * n)));
}

std::vector<PlanEntry> planLevels(const nlohmann::json& path) {
    std::vector<PlanEntry> plan;
    for (const auto& set : setsOf(path)) {
        if (!set.is_object()) continue;
        int n = wholeOr(set, "levels", 0), colors = wholeOr(set, "colors", 0);
        const auto& difficulty = set.contains("difficulty") ? set["difficulty"] : nlohmann::json::object();
        // Without a max the difficulty stays flat at min.
        int min = wholeOr(difficulty, "min", 1), max = wholeOr(difficulty, "max", min);
        for (int i = 1; i <= n; ++i) plan.push_back({colors, levelDifficulty(min, max, i, n)});
    }
    return plan;
}

int countLevels(const nlohmann::json& path) {
    int levels = 0;
    // A set that is not a record counts 0, matching planLevels, which skips it.
    for (const auto& set : setsOf(path)) levels += wholeOr(set, "levels", 0);
    return levels;
}

std::pair<int, int> levelRange(const nlohmann::json& path) {
    int start = 1, finish = countLevels(path);
    if (path.is_object() && path.contains("restrict")) {
        // Each bound falls back on its own: ten levels with only start 3 give {3, 10}.
        start = wholeOr(path["restrict"], "start", start);
        finish = wholeOr(path["restrict"], "finish", finish);
    }
    return {start, finish};
}

}  // namespace generation
