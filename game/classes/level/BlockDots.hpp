#pragma once
// A block's dots: one small picture per move left, laid out by the move count, turning and
// pulsing a little every frame by chapter; with clear marks, larger upright dots and a row glyph
// in black or white. A redraw lets the old dots vanish while the new ones appear.
//   block.dots().updateMoveCount();   // after the moves changed
//   block.dots().adjustMoves();       // once a frame
//
// A part of its block, made with it: it owns the dot holder and dot group layers (the glyph
// stands in the group) and the tweens of its dots, and cancels them when the block goes.
#include <cstddef>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"

namespace game {

class Block;

class BlockDots {
  public:
    explicit BlockDots(Block& block) : block_(block) {}
    BlockDots(const BlockDots&) = delete;
    BlockDots& operator=(const BlockDots&) = delete;
    ~BlockDots();

    // Adds the dot layers to the block, the dots shown at once when asked (the editor).
    void build(const display::GroupPtr& block, bool visible);

    // Redraws the dots for the moves left, animated unless immediately.
    void updateMoveCount(bool immediately = false);
    // Removes every dot at once.
    void destroyMoveCount();
    // One frame of dot rotation and pulse.
    void adjustMoves();
    void rotateMoves();
    void setMoveAlpha();
    void showMoveCount();
    void hideMoveCount();
    // The dot group at its resting alpha, at once.
    void setMoveCountAlpha();
    // The dots fade in to their resting alpha (after the block's reveal).
    void fadeInMoveCount();
    // Stops that fade where it is.
    void stopFade() { transition::cancel(fadeTween_); }
    // Redraws at once for the clear-marks setting as it stands now.
    void refresh();
    // Adds, tints or removes the row glyph to match the setting and the veil.
    void syncGlyph();
    void removeGlyph();

    // Layers, for the level and for tests.
    const display::GroupPtr& getDotHolder() const { return holder_; }
    const display::GroupPtr& getDotGroup() const { return group_; }
    size_t getDotCount() const { return dots_.size(); }
    // The row glyph of clear marks, or null.
    const display::ImagePtr& getGlyph() const { return glyph_; }

  private:
    // The dot group's alpha at rest.
    double restingAlpha() const;

    struct Dot {
        display::ImagePtr image;
        transition::TweenHandle tween;
    };

    Block& block_;
    display::GroupPtr holder_, group_;
    display::ImagePtr glyph_;
    std::vector<Dot> dots_;
    std::vector<Dot> vanishing_;
    transition::TweenHandle fadeTween_;
    int alphaPolarity_ = 1;
};

}  // namespace game
