/*
 * Follows tweens by handle alone and is not told when one ends, so add() first drops the handles
 * that isActive() denies, and active() asks anew each time.
 */
#include "engine/tween/TweenList.hpp"

#include <algorithm>

namespace transition {

TweenHandle TweenList::add(const display::ObjectPtr& object, Params params) {
    std::erase_if(handles_, [](TweenHandle h) { return !isActive(h); });
    return handles_.emplace_back(to(object, std::move(params)));
}

void TweenList::cancelAll() {
    for (auto handle : handles_) cancel(handle);
    handles_.clear();
}

size_t TweenList::active() const {
    return static_cast<size_t>(std::count_if(handles_.begin(), handles_.end(), isActive));
}

}  // namespace transition
