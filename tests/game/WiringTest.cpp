// Start-up's wiring: what this build fills, and that every entry left empty is named once in the
// simulator's log and nowhere else.
#include "game/wiring.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/system/Log.hpp"
#include "game/startup.hpp"
#include "tests/support/ShellState.hpp"

namespace {

bool listed(const std::vector<game::Unfilled>& gaps, const std::string& entry) {
    return std::any_of(gaps.begin(), gaps.end(), [&](const auto& gap) { return gap.entry == entry; });
}

// What wire() prints, with printing on as in the simulator.
std::string wireAndLog() {
    logging::setPrinting(true);
    testing::internal::CaptureStderr();
    startup::wire();
    return testing::internal::GetCapturedStderr();
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

TEST(Wiring, TheModulesOfThisBuildAreWiredIn) {
    ShellState state;
    startup::wire();
    auto gaps = game::unfilled();
    for (const char* entry :
         {"slots.musicInit", "slots.musicFadeIn", "slots.musicQuiet", "slots.musicReset",
          "slots.leaderboardsShow", "slots.leaderboardsShowAchievements", "menu", "hintInstructions"})
        EXPECT_FALSE(listed(gaps, entry)) << entry;
}

TEST(Wiring, EachEmptyEntryIsNamedOnceInTheSimulator) {
    ShellState state;
    ShellState::setSimulator(true);
    std::string log = wireAndLog();
    auto gaps = game::unfilled();
    for (const auto& gap : gaps)
        EXPECT_EQ(occurrences(log, "wiring: nothing fills " + gap.entry + ": " + gap.consequence + "\n"), 1u)
            << gap.entry << "\n"
            << log;
    EXPECT_EQ(occurrences(log, "wiring: "), gaps.size()) << log;

    // An entry emptied after all is named by the next wiring's log.
    engine::resetWorld();
    ShellState::setSimulator(true);
    log = wireAndLog();
    game::wiring().slots.musicInit = nullptr;
    EXPECT_TRUE(listed(game::unfilled(), "slots.musicInit"));
    EXPECT_EQ(log.find("slots.musicInit"), std::string::npos) << log;

    ShellState::setSimulator(false);
    EXPECT_EQ(wireAndLog(), "");  // outside the simulator the game prints nothing
}

TEST(Wiring, UnfilledFollowsTheWiringInUse) {
    ShellState state;
    EXPECT_EQ(game::unfilled().size(), 18u);  // a reset world has nothing wired
    auto& w = game::wiring();
    w.slots.startSnow = [] {};
    w.services.postScore = [](int, int) {};
    w.slots.showAlert = nullptr;  // the platform's alert stands in: never a gap
    auto gaps = game::unfilled();
    EXPECT_EQ(gaps.size(), 16u);
    EXPECT_FALSE(listed(gaps, "slots.startSnow"));
    EXPECT_FALSE(listed(gaps, "services.postScore"));
    EXPECT_TRUE(listed(gaps, "services.postPathAchievement"));
    EXPECT_TRUE(listed(gaps, "slots.makeRatingPrompt"));
    for (const auto& gap : gaps) EXPECT_FALSE(gap.consequence.empty()) << gap.entry;
}
