/*
 * Controls a block's visibility through two independent tweens: one on the base's alpha, the other
 * on a white layer laid over the block. Fades start from whatever alpha the base has, so one that
 * replaces another continues without a jump.
 */
#include "game/classes/level/BlockFade.hpp"

#include "engine/tween/Easing.hpp"
#include "game/classes/level/Block.hpp"

namespace game {

BlockFade::~BlockFade() {
    // Tweens hold their objects weakly, but the handles would outlive us: drop them now.
    transition::cancel(fadeTween_);
    transition::cancel(dimTween_);
}

void BlockFade::build(const display::GroupPtr& block) {
    dimLayer_ = display::newRect(block, 0, 0, block_.getSize(), block_.getSize());
    dimLayer_->setFillColor(1, 1, 1);
    dimLayer_->isVisible = false;
}

// The stop comes first because a running fade would overwrite the alpha. It does not reach the
// reveal's tween, which belongs to the block's list.
void BlockFade::show() {
    stop();
    block_.getBase()->alpha = 1;
}

void BlockFade::hide() {
    stop();
    block_.getBase()->alpha = 0;
}

void BlockFade::fadeIn(double delay, double duration) {
    stop();
    fadeTween_ = transition::to(block_.getBase(),
                                {.alpha = 1, .time = duration, .delay = delay, .easing = easing::outQuint});
}

void BlockFade::forceFadeIn(double delay) {
    stop();
    // Only Play gets the quick fade; Showcase, Plain and a block without a manager take 1500.
    const double time = block_.pace() == Pace::Play ? 250 : 1500;
    fadeTween_ = transition::to(block_.getBase(),
                                {.alpha = 1, .time = time, .delay = delay, .easing = easing::outQuint});
}

void BlockFade::fadeOut(double delay) {
    stop();
    fadeTween_ = transition::to(block_.getBase(),
                                {.alpha = 0, .time = 500, .delay = delay, .easing = easing::outQuint});
}

// Restarts from clear even when already dimmed, and stops at 0.2 so the colour stays visible.
void BlockFade::dim() {
    transition::cancel(dimTween_);
    dimLayer_->alpha = 0;
    dimLayer_->isVisible = true;
    dimTween_ = transition::to(dimLayer_, {.alpha = 0.2, .time = 250, .easing = easing::outQuint});
}

void BlockFade::undim() {
    transition::cancel(dimTween_);
    dimLayer_->isVisible = false;
}

}  // namespace game
