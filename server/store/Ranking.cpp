/*
 * Turns counts and best-first scores into ranks and percentages by plain arithmetic, keeping no
 * state between calls.
 */
#include "server/store/Ranking.hpp"

#include <algorithm>
#include <utility>

namespace scores {

int topPercent(std::int64_t rank, std::int64_t players) {
    if (players <= 0) return 0;
    // Adding players - 1 before the division rounds it up: rank 1 of 3 gives (100 + 2) / 3 = 34,
    // not 33.
    const std::int64_t figure = (100 * rank + players - 1) / players;
    return static_cast<int>(std::clamp<std::int64_t>(figure, 1, 100));
}

Standing standingOf(int best, std::int64_t higher, std::int64_t players) {
    const std::int64_t rank = higher + 1;
    return {.rank = static_cast<int>(rank),
            .score = best,
            .players = static_cast<int>(players),
            .top = topPercent(rank, players)};
}

std::vector<Row> rankRows(std::vector<std::pair<std::optional<std::string>, int>> ordered) {
    std::vector<Row> rows;
    rows.reserve(ordered.size());
    for (auto& [name, score] : ordered) {
        // A new score ranks after all rows already placed, so 90, 90, 80 get ranks 1, 1, 3.
        const int rank =
            rows.empty() || rows.back().score != score ? static_cast<int>(rows.size()) + 1 : rows.back().rank;
        rows.push_back({.rank = rank, .name = std::move(name), .score = score});
    }
    return rows;
}

}  // namespace scores
