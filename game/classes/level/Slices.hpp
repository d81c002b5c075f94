#pragma once
// The three slices of colour around a level's board: the header slice above it in the top row's
// hue, the footer slice below it and the backdrop behind it in the bottom row's. They close in
// from the screen's edges as the level opens, part to the board's edges once it is revealed, and
// follow the rows' colours while the hues drift.
//   Slices slices;  slices.make(level, data, 5, 64);
//   slices.prepare(false);  ...  slices.open();
//
// Ownership: a member of the level; the rectangles are children of the level's group, made once.
#include "engine/display/Display.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/Data.hpp"
#include "game/libs/colors.hpp"

namespace game::level {

class Slices {
  public:
    // Makes the slices in the group, hidden, around a board of huecount rows of that size.
    void make(const display::GroupPtr& group, const Data& data, int huecount, double size);
    // Puts the slices where the opening starts: closing in from the edges over a second on the
    // tween list given (returns 1000), or at their rest at once (immediate; returns 0).
    double prepare(bool immediate, transition::TweenList& tweens);
    // Parts the slices to the board's edges.
    void open();
    // The header in the top row's colour, the footer and backdrop in the bottom row's.
    void tint(const colors::RGB& top, const colors::RGB& bottom);

    const display::RectPtr& header() const { return header_; }
    const display::RectPtr& footer() const { return footer_; }
    const display::RectPtr& backdrop() const { return backdrop_; }

  private:
    int huecount_ = 0;
    double size_ = 0;
    display::RectPtr header_, footer_, backdrop_;
};

}  // namespace game::level
