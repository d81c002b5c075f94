#pragma once
// The chapter selector's strip of level numbers: a locked-scroll view over the band holding one
// SelectorLevel per level of the chapter shown, laid out side by side 10 units apart and scrolled
// to the player's target level. Items are kept from chapter to chapter: only the difference is made
// or thrown away. In an open chapter the target level pulses on every accent cue of the music;
// the levels reached play, the others (and every level of a locked chapter) are disabled.
//   LevelStrip strip;
//   strip.build({.parent = paths, .owner = paths, .top = bandTop, .height = bandHeight});
//   if (strip.update(manager, 2, "embrace", colour, open)) ...   // false for a chapter without levels
//   strip.enableItems("embrace", open);
//
// Ownership: the strip owns the scroll view, its items and the pulse's cue listener; destroy
// releases them. Callbacks hold the owner weakly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/widget/ScrollView.hpp"
#include "game/classes/menu/SelectorLevel.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/music_cues.hpp"

namespace game {

class LevelStrip {
  public:
    static constexpr double kItemGap = 10;

    struct Properties {
        display::GroupPtr parent{};
        std::weak_ptr<display::DisplayObject> owner{};  // the selector
        double top = 0, height = 0;                     // the band
        std::function<void()> onBegan{};                // a touch on the strip begins
    };

    LevelStrip() = default;
    ~LevelStrip() { stopPulse(); }
    LevelStrip(const LevelStrip&) = delete;
    LevelStrip& operator=(const LevelStrip&) = delete;

    // Builds the view hidden and locked in the parent.
    void build(const Properties& properties);
    // Makes, relabels and colours the items for the chapter, lays them out and scrolls to the
    // target level (unlocking the view once there); in an open chapter the target then pulses.
    // False, before the scroll, when the chapter has no levels.
    bool update(const std::shared_ptr<SelectorLevelManager>& manager, int pathid, const std::string& title,
                const colors::RGB& colour, bool open);
    // Sets each item's state from the player's progress in the chapter of that name.
    void enableItems(const std::string& title, bool open);
    void disableItems();
    void destroy();

    const widget::ScrollViewPtr& view() const { return view_; }
    const std::vector<SelectorLevelPtr>& items() const { return items_; }
    // The item that pulses, or null.
    SelectorLevel* target() const { return target_.get(); }

  private:
    void layOut();
    void startPulse();
    void stopPulse();

    std::weak_ptr<display::DisplayObject> owner_;
    double height_ = 0;
    widget::ScrollViewPtr view_;
    std::vector<SelectorLevelPtr> items_;
    SelectorLevelPtr target_;
    music::CueListener pulse_;
};

}  // namespace game
