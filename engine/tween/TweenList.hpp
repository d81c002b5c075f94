#pragma once
// The tweens one object owns: started through the list, cancelled together when the object goes
// (cancelling never completes). Finished tweens are dropped as new ones are added.
//   transitions_.add(icon, {.alpha = 0, .time = 250});
//   transitions_.cancelAll();
#include <vector>

#include "engine/tween/Transition.hpp"

namespace transition {

class TweenList {
  public:
    TweenList() = default;
    TweenList(const TweenList&) = delete;
    TweenList& operator=(const TweenList&) = delete;

    // Starts a tween (as transition::to) and keeps its handle.
    TweenHandle add(const display::ObjectPtr& object, Params params);
    // Cancels every tween kept and forgets them.
    void cancelAll();
    // How many of the kept tweens are still running.
    size_t active() const;

  private:
    std::vector<TweenHandle> handles_;
};

}  // namespace transition
