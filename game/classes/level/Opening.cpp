/*
 * Runs the timed steps that bring a level into view, first through begin and after a restart
 * through again. Both announce the used hints, wait a second, lay out the start board, apply those
 * hints and reveal the blocks, and only then enable them. The number of hints found at the start
 * is carried through the timers to the replay. Steps that belong to the blocks run on the level's
 * timers, while the end of a reveal and the opening of the slices go into the sequence kept here.
 */
#include "game/classes/level/Opening.hpp"

#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/globals.hpp"

namespace game::level {

void Opening::addSequenceTimer(double ms, std::function<void()> fn) {
    sequence_.add(ms, std::move(fn));
}

bool Opening::playsOnboarded() const {
    if (globals::ONBOARDED) return true;
    // Only when no tutorial is registered at all (tests, a scene without one) does the level play
    // as after onboarding; the menu's controls still wait for onboarding then.
    auto* scene = level_.getHost();
    // A missing scene counts as having no tutorial.
    return !scene || !scene->canShowLevelInstructions();
}

void Opening::begin() {
    level_.slices_.prepare(level_.editor_, level_.work_.tweens());
    if (level_.editor_) {
        level_.boardGroup_->toFront();
        level_.build();
        return;
    }
    const int hints = level_.assist_.announceReplay();
    level_.work_.after(1000, level_.guarded([hints](Level& level) {
        level.boardGroup_->toFront();
        level.build();
        if (level.opening_.playsOnboarded()) {
            level.opening_.play(hints);
            return;
        }
        // The tutorial starts with the menu in view but its header and reveal controls disabled.
        if (auto* menu = level.getMenu()) {
            menu->show();
            menu->disableNav();
        }
        if (auto* scene = level.getHost()) scene->showLevelInstructions();
    }));
}

void Opening::play(int hints) {
    // The order matters: the hints are swaps made on the start board, so it must be laid out
    // before them, and both must be done before the blocks come into view.
    repositionThroughFromStart();
    level_.assist_.replayHints(hints);
    level_.animations_.start();
    const double revealed = reveal();
    addSequenceTimer(revealed, level_.guarded([](Level& level) {
        level.board_->enableBlocks();
        if (auto* menu = level.getMenu()) menu->show();
        if (globals::BACKGROUND) {
            const auto color = globals::getBackgroundColor(level.getPathID());
            globals::BACKGROUND->setFillColor(color.r, color.g, color.b);
        }
        if (globals::switches().DEMO) level.assist_.demo();
    }));
}

double Opening::reveal() {
    if (level_.editor_) return 0;
    // With 20 blocks of four hues the last one starts after 19 * 30 = 570 ms, and the time
    // returned is 570 + 1250 = 1820 ms. An empty board returns 0, as does the editor, which
    // reveals nothing.
    const double step = level_.huecount_ <= 4 ? 30 : 20;
    const auto& blocks = level_.blocks_;
    const size_t n = blocks.size();
    for (size_t i = 0; i < n; ++i) {
        const bool last = i + 1 == n;
        level_.work_.after(static_cast<double>(i) * step, [weak = std::weak_ptr<Block>(blocks[i]), last] {
            if (auto block = weak.lock()) block->effects().reveal(last);
        });
    }
    return n == 0 ? 0 : static_cast<double>(n - 1) * step + 1250;
}

void Opening::hideAndDisableBlocks() {
    // With 20 blocks of four hues the last fade starts after 19 * 25 = 475 ms, within the second
    // that again waits before it resets the blocks.
    const double step = level_.huecount_ <= 4 ? 25 : 5;
    for (size_t i = 0; i < level_.blocks_.size(); ++i) {
        auto& block = level_.blocks_[i];
        block->disable();
        block->motion().revertScale();
        block->dots().hideMoveCount();
        block->fade().fadeOut(static_cast<double>(i) * step);
    }
}

void Opening::again() {
    // The shield goes up first and comes down as the last step of the sequence, so it covers the
    // whole restart.
    level_.showMenuOverlay();
    if (auto* menu = level_.getMenu()) menu->hide();
    level_.slices_.prepare(true, level_.work_.tweens());
    const int hints = level_.assist_.announceReplay();
    // A veil still closing would report the old attempt as failed in the middle of the restart.
    for (auto& block : level_.blocks_) block->effects().cancelVeil();
    hideAndDisableBlocks();
    level_.work_.after(1000, level_.guarded([hints](Level& level) {
        // Each block is reset before the start board is laid out, since the layout sets positions
        // and dots that belong to the new attempt. Unlike the first opening, the animations start
        // only once the reveal has ended.
        for (auto& block : level.blocks_) block->reset();
        level.opening_.repositionThroughFromStart();
        level.assist_.replayHints(hints);
        const double revealed = level.opening_.reveal();
        level.opening_.addSequenceTimer(revealed, level.guarded([](Level& self) {
            self.animations_.start();
            self.board_->enableBlocks();
            if (auto* menu = self.getMenu()) menu->show();
            self.hideMenuOverlay();
        }));
    }));
}

void Opening::revealSlices(bool force) {
    if (!force && !playsOnboarded()) return;
    // The first chapter holds the slices back for another second.
    const double delay = level_.getPathID() == 1 ? 1000 : 0;
    addSequenceTimer(delay, level_.guarded([](Level& level) { level.slices_.open(); }));
}

void Opening::repositionThroughFromStart() {
    level_.board_->repositionThroughFromStart();
    for (auto& block : level_.blocks_) {
        // Rows count from 1; a block with a lower row is left where it is, dots included.
        if (block->getRow() < 1) continue;
        auto [px, py] = level_.getPositionAtCoordinate(block->getRow(), block->getColumn());
        block->motion().setTargetPosition(px, py);
        block->motion().snapToTargetPosition();
        block->dots().updateMoveCount(true);
    }
}

}  // namespace game::level
