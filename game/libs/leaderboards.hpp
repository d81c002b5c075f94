#pragma once
// The game on the platform's game services: Apple's game centre on iOS, Google's game services
// on other Android devices and Amazon's on Amazon devices. Every chapter has a board; on Android
// a chapter's completion and a board size solved without hints are achievements. The module signs
// in, posts scores, unlocks achievements and opens the service's own screens, with three alerts
// of its own when the service cannot be reached. Ids come from the build settings.
//   leaderboards::post(3, 42);          // level 12 of "embrace"
//   leaderboards::show(4, 7);           // the chapter selector on chapter 4, level 8 current
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace leaderboards {

// One chapter's board, or the daily level's.
struct Board {
    std::string path;  // chapter name, or DAILY_BOARD
    std::string id;
};
inline constexpr const char* DAILY_BOARD = "daily";

// A chapter's completion (path set) or a board size solved without hints (master, size set).
struct Achievement {
    std::string id{};
    std::string path{};
    int size = 0;
    bool master = false;
};

// Module state, all false at launch.
struct Flags {
    bool ONLINE = false;          // the network test has passed once this run
    bool ATTEMPTED = false;       // iOS: a sign-in was tried and failed
    bool SHOW_UPON_INIT = false;  // iOS: open the leaderboards once the sign-in succeeds
};
Flags& flags();

// The boards and achievements of this device's service, taken from the build settings on first
// use. No achievements on iOS.
const std::vector<Board>& IDS();
const std::vector<Achievement>& ACHIEVEMENTS();

// Signs in: at launch, and again on every resume on iOS. On Amazon only when the network is up.
void init();
// Posts a chapter's score (Amazon boards take scores only through show).
void post(int pathid, int score);
// Posts a daily level's score: the moves it had left when it was solved.
void postDaily(int score);
// Sends a score to a board as the device's service takes it; nothing for an absent board.
void submit(const std::optional<std::string>& board, int score);
// Opens the leaderboards, on a chapter's board when both are given.
void show(std::optional<int> pathid = std::nullopt, std::optional<int> score = std::nullopt);
// Unlocks a chapter's achievement once (Android).
void postPathAchievement(const std::string& pathname);
// Unlocks the achievement of a board size solved without hints once (Android).
void postMasterAchievement(int size);
// Opens the achievements (Android).
void showAchievements();

// The board of the chapter whose chapter file carries that number; nullopt when none matches.
std::optional<std::string> getLeaderboardID(int pathid);
// The daily level's board; nullopt when the build settings name none.
std::optional<std::string> getDailyLeaderboardID();
std::optional<Achievement> getPathAchievement(const std::string& pathname);
std::optional<Achievement> getMasterAchievement(int size);

// Tells then whether the service's host can be reached: at once when it could before in this run
// or no host is configured, otherwise on the game's thread once the test made off it has answered.
// Calls made meanwhile wait for the same test.
void testNetwork(std::function<void(bool online)> then);

// As at launch: flags cleared, ids read again on next use, pending steps cancelled.
void reset();

}  // namespace leaderboards
