#pragma once
// What the level scene asks of a tutorial it shows over the board (the first-play tutorial and
// the hint tutorial). The tutorial classes implement it; the scene plays on without them.
#include "engine/display/Group.hpp"

namespace game {

class Instructions : public display::Group {
  public:
    // A block turned black while the tutorial has the board.
    virtual void incomplete() {}
    // Cancels everything the tutorial owns; the scene removes it afterwards.
    virtual void destroy() = 0;
};

}  // namespace game
