/*
 * Keeps one process-wide table of collaborators and reports which of its entries are empty.
 * Start-up and the modules reach the table through wiring(), and the hook registered during static
 * initialization puts a default-made one in its place at each reset. unfilled() reads the table as
 * it is at the call, so its answer is useful only between filling and the next reset.
 */
#include "game/wiring.hpp"

#include <utility>

#include "engine/system/Resets.hpp"

namespace game {

// Made on the first call, so it does not depend on the order in which files are initialized. A
// reset assigns over this same object, so a reference to the table itself stays valid.
Wiring& wiring() {
    static Wiring w;
    return w;
}

namespace {
// Emptied before every other reset: none of them may call into a collaborator of the old world.
[[maybe_unused]] const bool registered = resets::add(
    "wiring", [] { wiring() = Wiring{}; }, resets::Order::First);
}  // namespace

std::vector<Unfilled> unfilled() {
    const Wiring& w = wiring();
    // Rows are written by hand: a member added to Wiring goes unreported until it gets a row here.
    const std::pair<bool, Unfilled> entries[] = {
        {bool(w.slots.musicInit), {"slots.musicInit", "no music is started"}},
        {bool(w.slots.musicFadeIn), {"slots.musicFadeIn", "the music is not faded in at start and resume"}},
        {bool(w.slots.musicQuiet), {"slots.musicQuiet", "the music is not silenced on suspend"}},
        {bool(w.slots.musicReset), {"slots.musicReset", "a game reset leaves the music playing as it was"}},
        {bool(w.slots.leaderboardsInit), {"slots.leaderboardsInit", "no sign-in to the game services"}},
        {bool(w.slots.leaderboardsShow),
         {"slots.leaderboardsShow", "the leaderboards controls open nothing"}},
        {bool(w.slots.leaderboardsShowAchievements),
         {"slots.leaderboardsShowAchievements", "the achievements control opens nothing"}},
        {bool(w.slots.startSnow), {"slots.startSnow", "no holiday snow"}},
        {bool(w.slots.stopSnow), {"slots.stopSnow", "the snow keeps falling outside the holiday chapter"}},
        {bool(w.slots.pushInit), {"slots.pushInit", "the push client is not set up"}},
        {bool(w.slots.makeRatingPrompt), {"slots.makeRatingPrompt", "no rating prompt is ever asked"}},
        {bool(w.services.postScore), {"services.postScore", "leaderboard scores are not posted"}},
        {bool(w.services.postPathAchievement),
         {"services.postPathAchievement", "chapter achievements are not posted"}},
        {bool(w.services.postGridAchievement),
         {"services.postGridAchievement", "grid-size achievements are not posted"}},
        {bool(w.services.postDailyScore), {"services.postDailyScore", "daily scores are not posted"}},
        {bool(w.menu), {"menu", "levels are played without the level menu"}},
        {bool(w.levelInstructions), {"levelInstructions", "no first-play tutorial"}},
        {bool(w.hintInstructions), {"hintInstructions", "no hint tutorial"}},
    };
    // Table order is kept: with only menu and services.postScore unset, postScore comes first.
    std::vector<Unfilled> empty;
    for (const auto& [filled, entry] : entries)
        if (!filled) empty.push_back(entry);
    return empty;
}

}  // namespace game
