#pragma once
// Where a block stands and how it moves: its position, the target cell it glides to and the home
// an arrangement keeps; the press, lift and put-down of a touch (the base scales, a shadow grows
// out from under it), the glides of a swap and of an undo, and the stretches of the menus'
// layouts. A move marked for update is reported to the manager when its put-down ends.
//   block.motion().setTargetPosition(x, y);
//   block.motion().setMarkForUpdate();
//   block.motion().raiseAndMoveToPosition(x, y);
//
// A part of its block, made with it: its tweens are the block's own (cancelled with them) and
// their callbacks hold the block weakly.
#include <functional>
#include <optional>
#include <utility>

#include "engine/display/Display.hpp"
#include "engine/tween/Easing.hpp"
#include "engine/tween/TweenList.hpp"

namespace game {

class Block;

class BlockMotion {
  public:
    BlockMotion(Block& block, transition::TweenList& tweens) : block_(block), tweens_(tweens) {}
    BlockMotion(const BlockMotion&) = delete;
    BlockMotion& operator=(const BlockMotion&) = delete;

    // Position (board coordinates).
    void setPosition(double px, double py);
    std::pair<double, double> getPosition() const;
    void snapToPosition(double px, double py) { setPosition(px, py); }
    // Position plus the parent's vertical offset.
    std::pair<double, double> getStagePosition() const;
    std::pair<double, double> getStagePositionFromTarget() const;
    void setTargetPosition(double px, double py) { target_ = {px, py}; }
    // The target, or the current position when none was set.
    std::pair<double, double> getTargetPosition() const;
    void snapToTargetPosition();
    void storePosition();
    void moveToStoredPosition();
    // The home storePosition remembered, if any (an arrangement glides its blocks back to it).
    const std::optional<std::pair<double, double>>& getStoredPosition() const { return stored_; }

    // Glides to (px, py) in 300 ms; then puts itself down unless told to stay lifted.
    void moveToPosition(double px, double py, double delay = 0, bool stayLifted = false);
    // Lifts, glides and puts itself down (the first block of an undone swap).
    void raiseAndMoveToPosition(double px, double py);
    // Shrinks behind, glides and puts itself down (the second block of an undone swap).
    void dropAndMoveToPosition(double px, double py);
    void raise();
    void drop();

    // Scale of the base.
    void press();
    void release();
    // Puts the block down: its own tweens stop, the base and the shadow settle.
    void revert();
    void unscale();
    void revertScale();
    void scale(double factor);
    void scaleOutForInstructions();
    void scaleInForInstructions();

    // Marks the move about to start: when it and the scale-back after it end, the manager hears of
    // it (updateBlock) and the dots are redrawn. A move cut short is unmarked by its owner.
    void setMarkForUpdate() { markupdate_ = true; }
    bool isMarkedForUpdate() const { return markupdate_; }
    void clearMarkForUpdate() { markupdate_ = false; }

  private:
    // The marked move has ended: report it, then redraw the dots.
    void update();
    // The shadow grows out from under the base as the block lifts.
    void liftShadow();
    // The base scales over 100 ms, then the block glides to its cell over 250 ms and settles.
    void scaleThenGlide(double factor, easing::Function ease, double px, double py);
    // A step that puts the block down, while it lives.
    std::function<void()> revertStep();

    Block& block_;
    transition::TweenList& tweens_;
    std::optional<std::pair<double, double>> target_;
    std::optional<std::pair<double, double>> stored_;
    bool markupdate_ = false;
};

}  // namespace game
