#pragma once
// Daily levels and their solutions as the game writes a sitting's moves, for the replay's and the
// score server's tests.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/classes/level/DailyLevel.hpp"
#include "game/classes/palettes/Design.hpp"

namespace replaytest {

inline const palettes::Design& design() {
    static const auto read = palettes::readDesign(
        (std::filesystem::path(TESSIVA_SOURCE_DIR) / "content" / "palettes" / "design.json").string());
    return *read;
}

inline nlohmann::json dailyRecord(const std::string& date) {
    return *generation::makeDailyLevel(*calendar::parseDate(date), design());
}

// The level's own solution (the board's steps read backwards, as the demo plays them), each swap
// as the two cells it takes at that point: [[r1, c1, r2, c2], ...].
nlohmann::json solutionMoves(const nlohmann::json& record);

// The number of swaps the level is made of.
int levelSwaps(const nlohmann::json& record);

}  // namespace replaytest
