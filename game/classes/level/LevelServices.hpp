#pragma once
// What a level reports to the game services: leaderboard scores and achievements. Each slot is
// held in the game's wiring (game/wiring.hpp); an empty slot is skipped, so play never depends on
// them.
#include <functional>
#include <string>

namespace game {

struct LevelServices {
    // A leaderboard score for a chapter.
    std::function<void(int pathid, int score)> postScore;
    // The achievement for finishing a chapter.
    std::function<void(const std::string& pathname)> postPathAchievement;
    // The achievement for solving a board of that many hues without hints.
    std::function<void(int huecount)> postGridAchievement;
    // The daily level's score: the moves it had left when it was solved.
    std::function<void(int score)> postDailyScore;
};

// The slots in use (the wiring's).
LevelServices& levelServices();

}  // namespace game
