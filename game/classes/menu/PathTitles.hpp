#pragma once
// The chapter selector's words and dots: the chapter's name in its own face and its series line
// above the band, and the five chapter dots along the bottom, the chapter shown in full and the
// others faint. A new chapter's texts fade in over the old ones, which fade out and are removed;
// a text wider than the screen allows is scaled down to fit. The series line is translated
// ("chapter" before or after the numeral by language; the holiday chapter's line whole).
//   PathTitles titles;
//   titles.buildTexts(paths, titleY);
//   titles.buildDots(paths);
//   titles.update(2, "embrace", ink);
//   titles.updateDots(2, colour);
//
// Ownership: the titles own their texts, dots and fades, and the old texts while they fade;
// callbacks hold the owner weakly.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/libs/colors.hpp"

namespace game {

class PathTitles {
  public:
    static constexpr double kInactiveAlpha = 0.25;  // the dots of the chapters not shown

    PathTitles() = default;
    PathTitles(const PathTitles&) = delete;
    PathTitles& operator=(const PathTitles&) = delete;

    // The title's and series' groups, transparent, standing by their bottom centre at titleY.
    void buildTexts(const display::GroupPtr& parent, double titleY,
                    std::weak_ptr<display::DisplayObject> owner);
    // The dots' group, transparent, in the bottom slice.
    void buildDots(const display::GroupPtr& parent);
    // The chapter's title and series line in that ink, fading in over the old ones.
    void update(int pathid, const std::string& title, const colors::RGB& ink);
    void updateDots(int pathid, const colors::RGB& colour);
    // Stops the texts' fades where they stand; drops the old texts at once.
    void cancelTweens() { tweens_.cancelAll(); }
    void dropOutgoing();

    const display::TextPtr& title() const { return title_; }
    const display::TextPtr& series() const { return series_; }
    const display::GroupPtr& titleGroup() const { return titleGroup_; }
    const display::GroupPtr& seriesGroup() const { return seriesGroup_; }
    const display::GroupPtr& dotsGroup() const { return dotsGroup_; }
    const std::vector<display::ImagePtr>& dots() const { return dots_; }

  private:
    std::string seriesText(int pathid, const std::string& title) const;
    void fadeAndRemove(const display::ObjectPtr& object);

    std::weak_ptr<display::DisplayObject> owner_;
    double titleY_ = 0;
    display::GroupPtr titleGroup_, seriesGroup_, dotsGroup_;
    display::TextPtr title_, series_;
    std::vector<display::ImagePtr> dots_;
    std::vector<display::ObjectPtr> outgoing_;  // old texts fading out
    transition::TweenList tweens_;
};

}  // namespace game
