#pragma once
// The services a level reports to beyond its scene: analytics design events, the game services'
// scores and achievements, and the tap sound. Each slot is filled by whoever provides the service;
// an empty slot is skipped, so play never depends on them.
#include <functional>
#include <string>

namespace game {

struct LevelServices {
    // A design event: id ("Level:Begin"), area (chapter name), value (level number as text).
    std::function<void(const std::string& id, const std::string& area, const std::string& value)> designEvent;
    // A leaderboard score for a chapter.
    std::function<void(int pathid, int score)> postScore;
    // The achievement for finishing a chapter.
    std::function<void(const std::string& pathname)> postPathAchievement;
    // The achievement for solving a board of that many hues without hints.
    std::function<void(int huecount)> postGridAchievement;
    // The tap sound of a pressed block.
    std::function<void()> playEffect;
};

// The process-wide slots.
LevelServices& levelServices();

}  // namespace game
