/*
 * Steps through the showcase table, keeping one arrangement on show while earlier ones fade out
 * behind it. start must come first, since it fills the table and the layer that make draws on;
 * next then moves replaced arrangements into the outgoing list, which their fades or dropOutgoing
 * empty.
 */
#include "game/classes/menu/ShowcaseCycle.hpp"

#include <string>

#include "engine/system/Log.hpp"
#include "engine/tween/Easing.hpp"
#include "game/libs/data/gamedata.hpp"

namespace game {

void ShowcaseCycle::start(const display::GroupPtr& layer, const std::shared_ptr<ArrangementManager>& manager,
                          const std::weak_ptr<display::DisplayObject>& owner) {
    layer_ = layer;
    manager_ = manager;
    owner_ = owner;
    showcases_ = Showcase::table();
    index_ = Showcase::chooseFirst();
    shown_ = make(index_);
}

ArrangementPtr ShowcaseCycle::make(int index) {
    const Showcase& showcase = showcases_.at(static_cast<size_t>(index - 1));
    auto record = gamedata::getLevelData(showcase.pathid, showcase.levelid);
    if (!record) {
        logging::print("home menu: no showcase level " + std::to_string(showcase.pathid) + "/" +
                       std::to_string(showcase.levelid));
        return nullptr;
    }
    auto arrangement =
        Arrangement::create(layer_, {.data = std::move(*record), .id = index, .pace = Pace::Showcase});
    arrangement->setMgr(manager_.lock());
    arrangement->position();
    // Named for logs and for the contrast measure, which reports the showcase under the marks.
    arrangement->name = "showcase " + std::to_string(index);
    return arrangement;
}

bool ShowcaseCycle::next() {
    if (showcases_.empty()) return false;
    // The index counts from 1 and wraps: with 13 showcases, 12 gives 13 and 13 gives 1. It moves
    // before the level is read, so after a failure the next call tries the following showcase.
    index_ = index_ % static_cast<int>(showcases_.size()) + 1;
    auto fresh = make(index_);
    if (!fresh) return false;
    if (auto old = std::exchange(shown_, fresh)) {
        outgoing_.push_back(old);
        fades_.add(
            old,
            {.alpha = 0, .time = 2000, .easing = easing::outQuad, .onComplete = [weak = owner_, this, old] {
                 // The callback keeps the arrangement alive itself but reaches the cycle through a
                 // plain pointer, so the list is touched only while the owner still exists.
                 old->destroy();
                 old->removeSelf();
                 if (weak.lock()) std::erase(outgoing_, old);
             }});
    }
    return true;
}

void ShowcaseCycle::dropOutgoing() {
    fades_.cancelAll();
    for (auto& old : outgoing_) {
        old->destroy();
        old->removeSelf();
    }
    outgoing_.clear();
}

void ShowcaseCycle::clear() {
    dropOutgoing();
    if (shown_) {
        shown_->destroy();
        shown_->removeSelf();
        shown_.reset();
    }
}

}  // namespace game
