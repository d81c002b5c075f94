#pragma once
// The home menu's showcases in turn: the table in use, the one on show (from 1) and its
// arrangement, drawn at the showcase pace, and the arrangements of those before it while they
// fade out. Each change makes the next showcase's arrangement in the layer, in front of the old
// one, and fades the old one out over 2 s before it is destroyed.
//   ShowcaseCycle cycle;
//   cycle.start(layer, menu);          // the first showcase's arrangement
//   if (cycle.next()) cycle.shown()->forceFade(true);
//
// Ownership: the cycle owns the arrangement on show and those fading out, with their fades; their
// callbacks hold the manager weakly. clear destroys and removes them all.
#include <memory>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/classes/menu/Showcase.hpp"

namespace game {

class ShowcaseCycle {
  public:
    ShowcaseCycle() = default;
    ~ShowcaseCycle() { fades_.cancelAll(); }
    ShowcaseCycle(const ShowcaseCycle&) = delete;
    ShowcaseCycle& operator=(const ShowcaseCycle&) = delete;

    // Takes the table and the first showcase and makes its arrangement in the layer; the manager
    // (the menu) manages every arrangement the cycle makes.
    void start(const display::GroupPtr& layer, const std::shared_ptr<ArrangementManager>& manager,
               const std::weak_ptr<display::DisplayObject>& owner);
    // Moves on to the next showcase: false, with nothing changed but the index, when its level
    // cannot be read.
    bool next();

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    const std::vector<Showcase>& showcases() const { return showcases_; }
    const Showcase& showcase() const { return showcases_.at(static_cast<size_t>(index_ - 1)); }
    // The arrangement on show (null when its level file could not be read).
    const ArrangementPtr& shown() const { return shown_; }
    const std::vector<ArrangementPtr>& outgoing() const { return outgoing_; }

    // Stops the fades of the outgoing arrangements where they stand.
    void stopFades() { fades_.cancelAll(); }
    // Destroys and removes the outgoing arrangements, then the one on show.
    void dropOutgoing();
    void clear();

  private:
    ArrangementPtr make(int index);

    display::GroupPtr layer_;
    std::weak_ptr<ArrangementManager> manager_;
    std::weak_ptr<display::DisplayObject> owner_;
    std::vector<Showcase> showcases_;
    int index_ = 1;
    ArrangementPtr shown_;
    std::vector<ArrangementPtr> outgoing_;
    transition::TweenList fades_;
};

}  // namespace game
