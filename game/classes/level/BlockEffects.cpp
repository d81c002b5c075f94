/*
 * Animates the reveal, check mark and black veil of a block and reports their ends to its manager.
 * The reveal and check mark run in the block's tween list, while the veil has its own handle so
 * that it can be stopped or reversed alone. Completion callbacks lock the block before touching
 * anything, which also keeps this part alive, as it is a member of the block. A cancelled tween
 * makes no report.
 */
#include "game/classes/level/BlockEffects.hpp"

#include "engine/tween/Easing.hpp"
#include "game/classes/level/Block.hpp"

namespace game {

BlockEffects::~BlockEffects() {
    // Tweens hold their objects weakly, but the handle would outlive us: drop it now.
    transition::cancel(veilTween_);
}

void BlockEffects::build(const display::GroupPtr& block, bool editor) {
    editor_ = editor;
    veil_ = display::newRect(block, 0, 0, block_.getSize(), block_.getSize());
    veil_->setFillColor(0, 0, 0);
    veil_->isVisible = false;
    veil_->alpha = 0;
}

// Does not retint the glyph, which takes its normal ink at the next syncGlyph.
void BlockEffects::reset() {
    transition::cancel(veilTween_);
    veil_->isVisible = false;
    veil_->alpha = 0;
    veiled_ = false;
}

void BlockEffects::stop() {
    transition::cancel(veilTween_);
    // The check mark's tween sits in the block's list, so it is cancelled through the picture it
    // moves rather than by a handle.
    if (check_) transition::cancel(check_);
}

// Touches are attached only when the base has fully grown, so a block cannot be tapped halfway
// through its reveal.
void BlockEffects::reveal(bool isLast) {
    const auto& base = block_.getBase();
    block_.toFront();
    base->alpha = 0;
    base->xScale = base->yScale = 0.25;
    tweens_.add(base, {.alpha = 1,
                       .xScale = 1,
                       .yScale = 1,
                       .time = 500,
                       .easing = easing::outCubic,
                       .onComplete = [weak = display::weakOf(&block_), this, isLast] {
                           auto self = weak.lock();
                           if (!self) return;
                           self->dots().fadeInMoveCount();
                           if (!editor_) self->touches().attach();
                           if (isLast)
                               if (auto* mgr = self->getMgr()) mgr->revealSlices();
                       }});
}

void BlockEffects::showValidation(double delay, bool isLast) {
    const bool holiday = block_.isHoliday();
    // An earlier check mark goes together with its tween, so marks do not pile up and a replaced
    // last one does not report completion.
    if (check_) {
        transition::cancel(check_);
        check_->removeSelf();
    }
    check_ = display::newImage(std::static_pointer_cast<display::Group>(block_.shared_from_this()),
                               holiday ? "assets/img/block/check-holiday.png" : "assets/img/block/check.png",
                               holiday ? 14 : 22, holiday ? 12 : 20);
    refreshCheck();
    check_->alpha = 0;
    check_->xScale = check_->yScale = 0.1;
    tweens_.add(check_, {.alpha = holiday ? 1.0 : 0.25,
                         .xScale = 1,
                         .yScale = 1,
                         .time = 1500,
                         .delay = delay,
                         .easing = easing::outBack,
                         .onComplete = [weak = display::weakOf(&block_), isLast] {
                             auto self = weak.lock();
                             if (!self || !isLast) return;
                             if (auto* mgr = self->getMgr()) mgr->complete();
                         }});
}

void BlockEffects::refreshCheck() {
    if (!check_) return;
    const auto accent = block_.hue().getAccentRGB();
    check_->setFillColor(accent.r, accent.g, accent.b);
}

// Starts from the veil's current alpha, so one caught while opening closes again from there. The
// easing keeps it faint for long: from 0, halfway through the time it has reached only about 0.03.
void BlockEffects::showInvalidation() {
    transition::cancel(veilTween_);
    veil_->isVisible = true;
    veilTween_ = transition::to(veil_, {.alpha = 1,
                                        .time = 750,
                                        .easing = easing::inQuint,
                                        .onComplete = [weak = display::weakOf(&block_), this] {
                                            auto self = weak.lock();
                                            if (!self) return;
                                            // Set before syncGlyph, which reads it to choose white
                                            // ink.
                                            veiled_ = true;
                                            self->dots().syncGlyph();
                                            if (auto* mgr = self->getMgr()) mgr->incomplete();
                                        }});
}

void BlockEffects::hideInvalidation() {
    // A veil still closing must not report the block after it has been freed.
    transition::cancel(veilTween_);
    veilTween_ = transition::to(veil_, {.alpha = 0, .time = 250, .easing = easing::outCubic});
    // Cleared as the veil starts to open, not when it is gone, so the glyph regains its normal ink
    // at once.
    veiled_ = false;
    block_.dots().syncGlyph();
}

}  // namespace game
