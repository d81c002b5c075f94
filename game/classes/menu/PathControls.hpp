#pragma once
// The chapter selector's two controls: close in the header and leaderboards under the band. Each
// is an icon in its own group over an invisible touch area; its listener is kept on the side and
// set only while the control is enabled. A press takes the focus and dims a row of the showcase
// shown (the header slice under close); a release on the control runs it. A new chapter's icons
// fade in over the old ones, which fade out and are removed.
//   PathControls controls;
//   controls.setUp(paths, [paths] { return paths->shownArrangement(); });
//   controls.buildClose(paths, [paths] { paths->close(); });
//   controls.recolourClose(ink);
//
// Ownership: the controls own their groups, icons and fades, and the old icons while they fade;
// callbacks hold the owner weakly.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/utils.hpp"

namespace game {

class Arrangement;

class PathControls {
  public:
    struct Control {
        display::GroupPtr group;
        std::shared_ptr<utils::HitArea> hitArea;
        display::ImagePtr icon;         // the newest one
        display::TouchListener action;  // set on the hit area while the control is enabled
    };

    PathControls() = default;
    PathControls(const PathControls&) = delete;
    PathControls& operator=(const PathControls&) = delete;

    // The owner (the selector) and the showcase a press dims a row of.
    void setUp(std::weak_ptr<display::DisplayObject> owner, std::function<Arrangement*()> shown);
    void buildClose(const display::GroupPtr& parent, std::function<void()> action);
    void buildLeaderboards(const display::GroupPtr& parent, double atY, std::function<void()> action);
    // A new icon in that ink, fading in over the one before.
    void recolourClose(const colors::RGB& ink);
    void recolourLeaderboards(const colors::RGB& ink);

    // The press pattern of the controls, for any touch area of the selector: a row above 0 is
    // dimmed while pressed.
    bool press(const display::TouchEvent& event, const display::ObjectPtr& holder, int highlightRow,
               const std::function<void()>& action);
    // Stops the icons' fades where they stand; drops the old icons at once.
    void cancelTweens() { tweens_.cancelAll(); }
    void dropOutgoing();

    Control& close() { return close_; }
    Control& leaderboards() { return leaderboards_; }
    const Control& close() const { return close_; }
    const Control& leaderboards() const { return leaderboards_; }

  private:
    Control make(const display::GroupPtr& parent, double atX, double atY, double touchSize,
                 std::function<void()> action, int highlightRow);
    display::ImagePtr replaceIcon(Control& control, const utils::Icon& icon, const colors::RGB& colour,
                                  double fadeOutMs);

    std::weak_ptr<display::DisplayObject> owner_;
    std::function<Arrangement*()> shown_;
    Control close_, leaderboards_;
    std::vector<display::ObjectPtr> outgoing_;  // old icons fading out
    transition::TweenList tweens_;
};

}  // namespace game
