#pragma once
// The plan of a chapter's levels, read from its record in the chapter list: each level's colour
// count and difficulty from the chapter's level sets, and the range of levels to generate from its
// `restrict` record. Shared by the level editor and the content tools.
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace generation {

struct PlanEntry {
    int colors = 0;
    int difficulty = 0;
};

// Difficulty of level i (from 1) of a set of n levels: min + round((max − min) × i / n), halves up.
int levelDifficulty(int min, int max, int i, int n);

// One entry per level of the chapter, in level order; sets that are not records are skipped.
std::vector<PlanEntry> planLevels(const nlohmann::json& path);

// The sum of the sets' level counts.
int countLevels(const nlohmann::json& path);

// First and last level to generate: 1 and the level count, replaced by `restrict` start and finish.
std::pair<int, int> levelRange(const nlohmann::json& path);

}  // namespace generation
