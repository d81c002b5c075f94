#pragma once
// What a block shows when a board is revealed or decided: the reveal (the base grows in, then
// the dots fade in and the block takes touches), the check mark of a solved board, and the black
// veil over a block that ended on a wrong row. The last check mark and a closed veil are told to
// the block's manager.
//   block.effects().reveal(isLast);
//   block.effects().showValidation(delay, isLast);
//
// A part of its block, made with it: it owns the veil and check mark layers; the reveal and the
// check mark are the block's own tweens (cancelled with them), the veil's tween is its own.
#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"

namespace game {

class Block;

class BlockEffects {
  public:
    BlockEffects(Block& block, transition::TweenList& tweens) : block_(block), tweens_(tweens) {}
    BlockEffects(const BlockEffects&) = delete;
    BlockEffects& operator=(const BlockEffects&) = delete;
    ~BlockEffects();

    // Adds the veil to the block; the editor's blocks never take touches from a reveal.
    void build(const display::GroupPtr& block, bool editor);
    // The veil open and hidden, at once.
    void reset();
    // Stops every tween of its own.
    void stop();

    void reveal(bool isLast);
    void showValidation(double delay = 0, bool isLast = false);
    void showInvalidation();
    void hideInvalidation();
    // Stops a closing veil where it is, without its report.
    void cancelVeil() { transition::cancel(veilTween_); }
    // The check mark in the accent as it stands now.
    void refreshCheck();
    // Whether the veil has closed over the block.
    bool isVeiled() const { return veiled_; }

    // Layers, for the level and for tests.
    const display::RectPtr& getVeil() const { return veil_; }
    const display::ImagePtr& getCheck() const { return check_; }

  private:
    Block& block_;
    transition::TweenList& tweens_;
    display::RectPtr veil_;
    display::ImagePtr check_;
    transition::TweenHandle veilTween_;
    bool editor_ = false;
    bool veiled_ = false;
};

}  // namespace game
