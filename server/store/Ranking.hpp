#pragma once

// The board's ranking figures, the same for every store.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/ScoreStore.hpp"

namespace scores {

// The "top T %" figure: ceil(100 * rank / players), at least 1 (0 when there are no players).
int topPercent(std::int64_t rank, std::int64_t players);

// A token's standing from its best and the counts of its date.
Standing standingOf(int best, std::int64_t higher, std::int64_t players);

// Ranks the rows of a top list ordered by score, highest first: equal scores share a rank, the
// next score ranks after all of them.
std::vector<Row> rankRows(std::vector<std::pair<std::optional<std::string>, int>> ordered);

}  // namespace scores
