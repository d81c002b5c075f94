/*
 * Carries out a block's movement either by writing its coordinates at once or by tweens on three
 * objects: the block itself travels, its base changes size and its shadow shows how high it is
 * lifted. The longer motions are chains of completion callbacks: the base scales, the block
 * glides, and revert then settles base and shadow. A marked move is reported at the very end of
 * that chain, when unscale finishes and calls update. Position, target and stored home are kept
 * apart, so a block can be asked where it is going while it is still under way.
 */
#include "game/classes/level/BlockMotion.hpp"

#include "game/classes/level/Block.hpp"

namespace game {

namespace {

constexpr double kLiftScale = 1.1;
constexpr double kShadowAlpha = 0.1;
constexpr double kShadowOffset = 6;

}  // namespace

// The motion is a part of its block, so locking the weak handle first proves that the captured
// this still exists; self then keeps the block alive while revert runs.
std::function<void()> BlockMotion::revertStep() {
    return [weak = display::weakOf(&block_), this] {
        if (auto self = weak.lock()) revert();
    };
}

// ---- position ----

void BlockMotion::setPosition(double px, double py) {
    block_.x = px;
    block_.y = py;
}

std::pair<double, double> BlockMotion::getPosition() const {
    return {block_.x, block_.y};
}

std::pair<double, double> BlockMotion::getStagePosition() const {
    const auto* parent = block_.parent();
    // Only the parent's y is added, never its x, and a block without a parent counts as offset 0.
    // A block at y 40 in a parent at y 100 gives 140.
    return {block_.x, block_.y + (parent ? parent->y : 0)};
}

std::pair<double, double> BlockMotion::getStagePositionFromTarget() const {
    auto [tx, ty] = getTargetPosition();
    const auto* parent = block_.parent();
    return {tx, ty + (parent ? parent->y : 0)};
}

std::pair<double, double> BlockMotion::getTargetPosition() const {
    // Arrival does not clear the target, so after a later setPosition this still answers the old
    // target. With none set, snapToTargetPosition leaves the block where it is.
    return target_ ? *target_ : std::pair{block_.x, block_.y};
}

void BlockMotion::snapToTargetPosition() {
    auto [tx, ty] = getTargetPosition();
    setPosition(tx, ty);
}

void BlockMotion::storePosition() {
    stored_ = {block_.x, block_.y};
}

void BlockMotion::moveToStoredPosition() {
    if (stored_) setPosition(stored_->first, stored_->second);
}

// ---- glides ----

void BlockMotion::moveToPosition(double px, double py, double delay, bool stayLifted) {
    // Recorded before the tween starts, so that getTargetPosition gives the destination while x
    // and y are still changing.
    setTargetPosition(px, py);
    auto self = std::static_pointer_cast<display::DisplayObject>(block_.shared_from_this());
    // With stayLifted the completion is empty: nothing settles the block, and a mark for update
    // stays pending until a later revert or unscale.
    tweens_.add(self, {.x = px,
                       .y = py,
                       .time = 300,
                       .delay = delay,
                       .easing = easing::outExpo,
                       .onComplete = stayLifted ? std::function<void()>() : revertStep()});
}

void BlockMotion::raiseAndMoveToPosition(double px, double py) {
    block_.toFront();
    setTargetPosition(px, py);
    // Runs beside the base's own 100 ms growth and ends at the same 1.1, so base and shadow keep
    // matching sizes.
    liftShadow();
    scaleThenGlide(kLiftScale, easing::outExpo, px, py);
}

void BlockMotion::dropAndMoveToPosition(double px, double py) {
    // The block travels behind its neighbours, without a lifted shadow, until the closing revert
    // brings it to the front again.
    block_.toBack();
    setTargetPosition(px, py);
    scaleThenGlide(0.8, easing::outElastic, px, py);
}

void BlockMotion::raise() {
    block_.toFront();
}

void BlockMotion::drop() {
    block_.toBack();
}

// The steps follow one another: 100 ms of scaling, 250 ms of travel, then the settling, which
// takes another 100 ms or, in a showcase, 300 ms. A marked move is thus reported after about 450
// or 650 ms.
void BlockMotion::scaleThenGlide(double factor, easing::Function ease, double px, double py) {
    tweens_.add(
        block_.getBase(),
        {.xScale = factor,
         .yScale = factor,
         .time = 100,
         .easing = ease,
         .onComplete = [weak = display::weakOf(&block_), this, px, py] {
             if (auto self = weak.lock())
                 tweens_.add(
                     self,
                     {.x = px, .y = py, .time = 250, .easing = easing::outExpo, .onComplete = revertStep()});
         }});
}

// ---- scale ----

void BlockMotion::liftShadow() {
    tweens_.add(block_.getShadow(), {.x = kShadowOffset,
                                     .y = kShadowOffset,
                                     .alpha = kShadowAlpha,
                                     .xScale = kLiftScale,
                                     .yScale = kLiftScale,
                                     .time = 100,
                                     .easing = easing::outExpo});
}

void BlockMotion::press() {
    tweens_.add(block_.getBase(), {.xScale = 0.8, .yScale = 0.8, .time = 50, .easing = easing::outExpo});
}

void BlockMotion::release() {
    // The base goes from the pressed 0.8 past its normal size to 1.1, since a released block stays
    // lifted until something reverts it.
    tweens_.add(block_.getBase(),
                {.xScale = kLiftScale, .yScale = kLiftScale, .time = 100, .easing = easing::outExpo});
    liftShadow();
}

void BlockMotion::revert() {
    // Must come first: it stops a press or glide still running, and placed any later it would also
    // stop the settling tweens added below. A glide cut here leaves the block where it had got to,
    // as revert does not touch its position.
    block_.cancelTransitions();
    block_.toFront();
    unscale();
    tweens_.add(
        block_.getShadow(),
        {.x = 0, .y = 0, .alpha = 0, .xScale = 1, .yScale = 1, .time = 100, .easing = easing::outExpo});
}

void BlockMotion::unscale() {
    const double time = block_.pace() == Pace::Showcase ? 300 : 100;
    tweens_.add(block_.getBase(), {.xScale = 1,
                                   .yScale = 1,
                                   .time = time,
                                   .easing = easing::outExpo,
                                   .onComplete = [weak = display::weakOf(&block_), this] {
                                       // Held while the manager hears of the move, which may let go of the
                                       // block.
                                       auto self = weak.lock();
                                       if (self && isMarkedForUpdate()) update();
                                   }});
}

void BlockMotion::revertScale() {
    // Takes effect at once, without tweens or a report. The shadow keeps its offset, which alpha 0
    // hides.
    const auto& base = block_.getBase();
    const auto& shadow = block_.getShadow();
    base->xScale = base->yScale = 1;
    shadow->xScale = shadow->yScale = 1;
    shadow->alpha = 0;
}

void BlockMotion::scale(double factor) {
    // Stretches the height alone and brings the base back to y 0 within the block; the width is
    // left as it was.
    tweens_.add(block_.getBase(), {.y = 0, .yScale = factor, .time = 250, .easing = easing::outQuint});
}

void BlockMotion::scaleOutForInstructions() {
    tweens_.add(block_.getBase(), {.xScale = 0.01, .yScale = 0.01, .time = 500, .easing = easing::inExpo});
}

void BlockMotion::scaleInForInstructions() {
    tweens_.add(block_.getBase(), {.xScale = 1, .yScale = 1, .time = 500, .easing = easing::outCubic});
}

void BlockMotion::update() {
    block_.cancelTransitions();
    block_.cancelTimers();
    // The mark is still set while the manager handles the move and is cleared only at the end.
    // Without a manager the dots are still refreshed and the mark still goes.
    if (auto* mgr = block_.getMgr()) mgr->updateBlock(block_);
    block_.dots().updateMoveCount();
    clearMarkForUpdate();
}

}  // namespace game
