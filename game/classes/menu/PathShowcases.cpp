/*
 * Holds one ready-made arrangement per chapter and decides which is in front. build fills the
 * slots from a fixed table, show makes one current, and preview lays another over it at a given
 * opacity until show or forgetPreview ends that. A slot whose level could not be loaded stays
 * null, and the methods allow for it. Chapter numbers start at 1, so slot and table row are pathid
 * - 1.
 */
#include "game/classes/menu/PathShowcases.hpp"

#include <utility>

#include "engine/tween/Transition.hpp"
#include "game/libs/data/gamedata.hpp"

namespace game {

// The row's position is the chapter; its first two numbers only say which level to load, so the
// fifth row can borrow from chapter 3.
const std::array<PathShowcases::Showcase, globals::PATH_COUNT>& PathShowcases::table() {
    static const std::array<Showcase, globals::PATH_COUNT> showcases{{
        {1, 23, 94, 0, 11},
        {2, 30, 187, 27, 76},
        {3, 2, 123, 135, 83},
        {4, 5, 246, 231, 251},
        {3, 17, 70, 0, 35},  // the last chapter shows a level of the third
    }};
    return showcases;
}

void PathShowcases::build(const display::GroupPtr& layer,
                          const std::shared_ptr<ArrangementManager>& manager) {
    for (int i = 0; i < globals::PATH_COUNT; ++i) {
        const auto& showcase = table()[i];
        auto record = gamedata::loadLevel(showcase.pathid, showcase.levelid);
        if (!record) continue;
        // The id is the chapter's number, not showcase.pathid, so the fifth arrangement gets 5
        // although its level comes from path 3.
        auto arrangement =
            Arrangement::create(layer, {.data = std::move(*record), .id = i + 1, .pace = Pace::Showcase});
        arrangement->alpha = 0;
        arrangement->showBlocksImmediately();
        arrangement->setMgr(manager);
        arrangement->position();
        arrangement->layout().expand("path", false);
        arrangements_[i] = arrangement;
    }
}

void PathShowcases::show(int pathid) {
    const auto& next = arrangements_[pathid - 1];
    if (current_ && current_ != next) current_->hide();
    // A previewed arrangement that becomes current is no longer a preview, so a later
    // forgetPreview cannot hide it.
    if (transitioning_ == next) transitioning_.reset();
    current_ = next;
    if (current_) {
        current_->toFront();
        current_->show();
    }
}

void PathShowcases::preview(int pathid, double alpha) {
    const auto& next = arrangements_[pathid - 1];
    if (!next) return;
    // Runs once per previewed chapter; further calls for the same one, as the finger moves, only
    // set the alpha.
    if (transitioning_ != next) {
        transitioning_ = next;
        // Its own show or hide would fight the finger.
        transition::cancel(next.get());
        next->toFront();
    }
    next->alpha = alpha;
}

void PathShowcases::forgetPreview(bool hide) {
    // The current arrangement is spared even if it was the one previewed.
    if (hide && transitioning_ && transitioning_ != current_) transitioning_->hide();
    transitioning_.reset();
}

void PathShowcases::destroy() {
    for (auto& arrangement : arrangements_) {
        if (!arrangement) continue;
        arrangement->destroy();
        arrangement->removeSelf();
        arrangement.reset();
    }
    current_.reset();
    transitioning_.reset();
}

// Turns the table's 0 to 255 values into 0 to 1: chapter 3's 123, 135, 83 become about 0.48, 0.53,
// 0.33.
colors::RGB PathShowcases::accent(int pathid) {
    const auto& showcase = table().at(pathid - 1);
    return {showcase.r / 255.0, showcase.g / 255.0, showcase.b / 255.0};
}

// The path layout: row 1 is the header (close), row 2 holds the title and series, row 3 is the
// band of levels (numbers, lock), rows 4 on hold the dots and the leaderboards control.
colors::RGB PathShowcases::over(int pathid, const colors::RGB& colour, int firstRow, int lastRow) const {
    // A pathid of 0 wraps to a huge index, fails the bounds check and gives the colour back
    // unchanged, as does a chapter with no arrangement.
    const size_t at = static_cast<size_t>(pathid - 1);
    const auto* arrangement = at < arrangements_.size() ? arrangements_[at].get() : nullptr;
    if (!arrangement) return colour;
    return colors::withContrast(colour, arrangement->getRowColours(firstRow, lastRow),
                                colors::kMarkContrastAim);
}

}  // namespace game
