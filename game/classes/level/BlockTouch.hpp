#pragma once
// A block's touches: a touch that begins on the base presses it and keeps the touch; one that
// ends there lifts the block into a pair (or completes one) through the manager and then runs a
// one-time callback a tutorial may have set. Touching the lifted block again puts it down. A
// block that is not enabled takes touches without acting on them, and lets go of one it held.
//   block.touches().setCallback([](Block& tapped) { ... });
//
// A part of its block, made with it: the base's listener holds the block weakly.
#include <functional>
#include <utility>

#include "engine/display/Display.hpp"

namespace game {

class Block;

class BlockTouch {
  public:
    explicit BlockTouch(Block& block) : block_(block) {}
    BlockTouch(const BlockTouch&) = delete;
    BlockTouch& operator=(const BlockTouch&) = delete;

    // Attaches (once) or detaches the touch handler of the base.
    void attach();
    void detach();
    bool touch(const display::TouchEvent& event);
    // Swap selection: the manager hears of the tap.
    void activate(bool replay, bool user);

    void setCallback(std::function<void(Block&)> callback) { callback_ = std::move(callback); }
    const std::function<void(Block&)>& getCallback() const { return callback_; }
    void clearCallback() { callback_ = nullptr; }

  private:
    Block& block_;
    std::function<void(Block&)> callback_;
};

}  // namespace game
