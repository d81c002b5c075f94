#pragma once
// How much of a block shows: its base shown or hidden at once, faded in or out, and a light
// veil that dims it while a tutorial or a menu points elsewhere. A new fade replaces a running
// one; the quick fade-in of play and the slow one of the showcases follow the manager's pace.
//   block.fade().forceFadeIn(delay);
//   block.fade().dim();
//
// A part of its block, made with it: it owns the dim layer and its two tweens, cancelled when
// the block goes.
#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"

namespace game {

class Block;

class BlockFade {
  public:
    explicit BlockFade(Block& block) : block_(block) {}
    BlockFade(const BlockFade&) = delete;
    BlockFade& operator=(const BlockFade&) = delete;
    ~BlockFade();

    // Adds the dim layer to the block.
    void build(const display::GroupPtr& block);

    void show();
    void hide();
    void fadeIn(double delay = 0, double duration = 100);
    // Fades in at the manager's pace: quick in play, slow elsewhere.
    void forceFadeIn(double delay = 0);
    void fadeOut(double delay = 0);
    // Stops a running fade where it is.
    void stop() { transition::cancel(fadeTween_); }
    void dim();
    void undim();

    const display::RectPtr& getDimLayer() const { return dimLayer_; }

  private:
    Block& block_;
    display::RectPtr dimLayer_;
    transition::TweenHandle fadeTween_, dimTween_;
};

}  // namespace game
