/*
 * Drives a level's per-frame colour drift and dot updates through one frame listener. start
 * decides from chapter and level number which of the two run and collects a leading block for each
 * row; each frame then reads the leaders' colours and spreads them to the blocks, slices and menu.
 */
#include "game/classes/level/Animations.hpp"

#include "game/classes/Level.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/Slices.hpp"
#include "game/libs/globals.hpp"

namespace game::level {

// In the first default chapter the drift begins at level 2 and the move adjustment at level 15;
// later chapters have both from their first level.
bool Animations::hasHueDrift(int pathid, int levelid) {
    return pathid > globals::FIRST_DEFAULT_PATH_ID ||
           (pathid == globals::FIRST_DEFAULT_PATH_ID && levelid >= 2);
}

bool Animations::hasMoveAdjustment(int pathid, int levelid) {
    return pathid > globals::FIRST_DEFAULT_PATH_ID ||
           (pathid == globals::FIRST_DEFAULT_PATH_ID && levelid >= 15);
}

void Animations::start() {
    // Comes before the early returns, so a level without animations also loses an earlier
    // listener.
    stop();
    const int pathid = level_.getPathID();
    if (pathid == 1) return;
    drift_ = hasHueDrift(pathid, level_.getID());
    adjust_ = hasMoveAdjustment(pathid, level_.getID());
    if (!drift_ && !adjust_) return;
    const int huecount = level_.getBoard().getHueCount();
    rowLeaders_.clear();
    // Ids count along the rows, each taken to be as long as the number of hues: with 4 hues the
    // leaders are 1, 5, 9 and 13.
    for (int r = 1; r <= huecount; ++r) rowLeaders_.push_back(level_.getBlockByID((r - 1) * huecount + 1));
    frame_ = runtime::addEnterFrame([weak = display::weakOf(&level_), this](double) {
        // The animations live as long as the level that holds them.
        auto keep = weak.lock();
        if (!keep) return;
        if (drift_) changeHue();
        if (adjust_) adjustAllMoves();
    });
}

void Animations::stop() {
    if (frame_) runtime::removeEnterFrame(*frame_);
    frame_.reset();
    drift_ = adjust_ = false;
    rowLeaders_.clear();
}

void Animations::changeHue() {
    // The colours are kept between frames, so a row whose leader is null retains its last one.
    rowColors_.resize(rowLeaders_.size());
    for (size_t r = 0; r < rowLeaders_.size(); ++r)
        if (rowLeaders_[r]) rowColors_[r] = rowLeaders_[r]->hue().getHueAlteration();
    for (const auto& block : level_.getBlockRegistration()) {
        // The target row decides, not the place where the block stands now, so a misplaced block
        // keeps its own row's colour.
        const int row = block->getTargetRow();
        if (row >= 1 && row <= static_cast<int>(rowColors_.size()))
            block->hue().applyHueAlteration(rowColors_[row - 1]);
    }
    if (rowColors_.empty()) return;
    slices_.tint(rowColors_.front(), rowColors_.back());
    if (auto* menu = level_.getMenu()) menu->changeHue(rowColors_);
}

void Animations::adjustAllMoves() {
    for (const auto& block : level_.getBlockRegistration()) block->dots().adjustMoves();
}

}  // namespace game::level
