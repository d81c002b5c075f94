#include "game/classes/level/LevelRecord.hpp"

#include "game/classes/level/LevelServices.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "services/daily_scores.hpp"

namespace game {

void LevelRecord::noteOutcome(const Board::Outcome& outcome, int movesLeft) {
    noteMove(outcome);
    // The solve is written as the board decides it, not when the check marks have played: a game
    // closed meanwhile keeps it.
    if (outcome.complete) complete(movesLeft);
}

void LevelRecord::noteMove(const Board::Outcome& outcome) {
    if (!isDaily() || recordedLast_ || !outcome.pair.first || !outcome.pair.second) return;
    if (outcome.mode == Board::SwapMode::Undo) {
        moves_.push_back("undo");
        return;
    }
    if (outcome.mode != Board::SwapMode::User) return;
    // The outcome comes once the pair has changed places: the first block left the cell where the
    // second now stands.
    const BlockState &first = *outcome.pair.first, &second = *outcome.pair.second;
    moves_.push_back({second.row, second.column, first.row, first.column});
}

void LevelRecord::noteRestart() {
    if (isDaily() && !recordedLast_) moves_.push_back("restart");
}

bool LevelRecord::complete(int movesLeft) {
    if (recordedLast_) return *recordedLast_;
    if (isDaily()) {
        writeDailySolve(movesLeft);
        recordedLast_ = true;
        return true;
    }
    const bool last = gamedata::isLastLevel(facts_.pathid, facts_.levelid, globals::DATA_DIRECTORY());
    recordedLast_ = last;
    writeChapterSolve(last);
    return last;
}

void LevelRecord::writeChapterSolve(bool isLastLevel) const {
    const std::string& name = facts_.pathname;
    const int levelid = facts_.levelid, pathid = facts_.pathid;
    const bool wasTarget = userdata::getTargetLevel(name) == levelid;
    userdata::completeLevel(name, levelid, isLastLevel);
    auto& services = levelServices();
    if (wasTarget && services.postScore) {
        // Scores run on through the regular chapters: chapter 3 starts after chapter 2's levels.
        int score = levelid;
        for (int p = globals::FIRST_DEFAULT_PATH_ID; p < pathid; ++p) score += globals::levelCount(p);
        services.postScore(pathid, score);
    }
    if (isLastLevel && services.postPathAchievement) services.postPathAchievement(name);
    const bool firstLevelOfIntro = levelid == 1 && (name == "holiday" || name == "enlighten");
    if (userdata::getLevelHintCount(name, levelid) == 0 && !firstLevelOfIntro && services.postGridAchievement)
        services.postGridAchievement(facts_.huecount);
}

void LevelRecord::writeDailySolve(int movesLeft) const {
    auto date = calendar::parseDate(facts_.daily);
    if (!date) return;
    // A sitting begun on the level's own date still counts when it ends after midnight.
    dailydata::complete(*date, calendar::today(), facts_.openedOn == *date);
    auto& services = levelServices();
    if (services.postDailyScore) services.postDailyScore(movesLeft);
    // Queued in the documents folder before it is sent; nothing without a score server.
    daily_scores::submit(facts_.daily, moves_);
}

void LevelRecord::storeProgress(int progress) const {
    if (isDaily()) return;
    userdata::setLevelProgress(facts_.pathname, facts_.levelid, progress);
}

void LevelRecord::useHint() const {
    if (!isDaily()) userdata::incrementLevelHintCount(facts_.pathname, facts_.levelid);
}

int LevelRecord::hintsUsed() const {
    if (isDaily()) return 0;
    return userdata::getLevelHintCount(facts_.pathname, facts_.levelid);
}

}  // namespace game
