#pragma once
// The chapter selector of the home scene: each chapter shown through the solved palette of one
// of its levels in the path layout (a header slice, a wide centre band, bottom slices), with the
// chapter's title and series line, a strip of level numbers on the band, a leaderboards control
// under it, a close control in the header and five chapter dots at the bottom. A swipe along the
// bottom moves one chapter; a chapter whose predecessor is unfinished shows a lock on the band.
//   auto paths = Paths::create({.parent = sceneView});
//   paths->reveal(2);
//   ...
//   paths->destroy();
//
// The selector reaches its scene through the HomeHost it is given (hidePaths, destroyMenu,
// playLevel); without one, as in tests, those calls are skipped. The leaderboards and the snow are
// collaborator slots.
//
// Its parts live beside it in menu/: the five showcases (PathShowcases), the titles and dots
// (PathTitles), the close and leaderboards controls (PathControls), the level strip (LevelStrip),
// the lock (PathLock) and the callouts (PathCallouts). The selector builds them in drawing order,
// tells them the chapter shown, and keeps the swipe, the touch shield and the way out.
//
// Ownership: the selector owns its parts (and through them the five arrangements, the strip and
// its items, its controls, the lock overlay and message, the callouts), the touch shield and every
// timer and tween it starts; update and hide cancel its running tweens, destroy everything.
// Callbacks hold it weakly.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/Easing.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "engine/widget/ScrollView.hpp"
#include "game/classes/level/Callout.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/classes/menu/LevelStrip.hpp"
#include "game/classes/menu/PathCallouts.hpp"
#include "game/classes/menu/PathControls.hpp"
#include "game/classes/menu/PathLock.hpp"
#include "game/classes/menu/PathShowcases.hpp"
#include "game/classes/menu/PathTitles.hpp"
#include "game/classes/menu/SelectorLevel.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/utils.hpp"

namespace game {

class HomeHost;

class Paths : public display::Group, public SelectorLevelManager, public ArrangementManager {
  public:
    struct Properties {
        display::GroupPtr parent{};
        HomeHost* host{};  // the scene that holds the selector (it outlives it), or null
    };

    // Builds the selector hidden in the parent: every arrangement and control transparent.
    static std::shared_ptr<Paths> create(Properties properties);
    ~Paths() override;

    // Whether a chapter can be played: the first two always, a later one once the one before is
    // complete.
    static bool isPathOpen(int pathid);
    // The swipe distance that changes the chapter: a third of the content width.
    static double swipeThreshold();

    // Shows a chapter (its arrangement, texts, strip, lock) and stores it as the last one used.
    void reveal(int pathid);
    // Fades the onboarding callouts out over that time (at once for none).
    void removeOnboardingCallouts(double time = 250) { callouts_.removeOnboarding(time); }
    // Starts a level of the chapter shown, 750 ms after the controls begin to go.
    void playLevel(int levelid) override;
    void destroy();

    // Queries.
    int getCurrentArrangementID() const override;
    Arrangement* getCurrentArrangement() const { return showcases_.current().get(); }
    Arrangement* getTransitioningArrangement() const { return showcases_.previewed().get(); }
    const ArrangementPtr& getArrangement(int pathid) const { return showcases_.get(pathid); }
    std::optional<int> getNextPathID() const { return nextPathID_; }
    std::optional<int> getNavPolarity() const { return navPolarity_; }
    SelectorLevel* getTargetSelectorLevel() const { return strip_.target(); }
    const std::vector<SelectorLevelPtr>& getSelectorLevels() const { return strip_.items(); }
    const widget::ScrollViewPtr& getSelector() const { return strip_.view(); }
    // The centre band every arrangement's third row is stretched into.
    double getBandCentre() const { return bandCentre_; }
    double getBandHeight() const { return bandHeight_; }
    bool isOpen() const { return open_; }

    // Pieces, for tests.
    using Control = PathControls::Control;
    const Control& getCloseControl() const { return controls_.close(); }
    const Control& getLeaderboardsControl() const { return controls_.leaderboards(); }
    const display::TextPtr& getTitle() const { return titles_.title(); }
    const display::TextPtr& getSeries() const { return titles_.series(); }
    const display::GroupPtr& getTitleGroup() const { return titles_.titleGroup(); }
    const display::GroupPtr& getDotsGroup() const { return titles_.dotsGroup(); }
    const std::vector<display::ImagePtr>& getDots() const { return titles_.dots(); }
    const display::RectPtr& getSwipeArea() const { return swipe_; }
    const display::GroupPtr& getLockOverlay() const { return lock_.overlay(); }
    const CalloutPtr& getLockCallout() const { return callouts_.lockMessage(); }
    const display::RectPtr& getShield() const { return shield_; }
    const std::array<CalloutPtr, 2>& getOnboardingCallouts() const { return callouts_.onboarding(); }

  private:
    static constexpr double kPlayDelayMs = 750;

    Paths() = default;
    void build();
    void buildControls();
    // Redraws texts, dots, close control and strip for the chapter made current.
    void update(bool open);
    void updateSelector(bool open);
    void updateTexts(const colors::RGB& accent);
    void dropOutgoing();
    // Fades the controls in (with the chapter's open flag) or out.
    void show(bool open);
    void hide();
    void lockPath();
    void unlockPath();
    // The close control's action: hands back to the home menu.
    void close();
    void showLeaderboards();
    void cancelTimers();
    void cancelTransitions();

    bool swipe(const display::TouchEvent& event);
    void swipeMoved(double dx);
    void forgetSwipe(bool hideTransitioning);
    void showShield();
    void hideShield();
    HomeHost* host() const;
    std::string pathName(int pathid) const;
    // The colour as it reads over the chapter's rows first to last.
    colors::RGB accentOver(const colors::RGB& colour, int firstRow, int lastRow) const;

    PathShowcases showcases_;
    std::optional<int> nextPathID_, navPolarity_;
    int currentID_ = 1;
    HomeHost* host_ = nullptr;
    bool open_ = false;
    bool destroyed_ = false;
    double bandCentre_ = 0, bandHeight_ = 0;

    display::GroupPtr arrangementsLayer_, calloutsLayer_;
    PathTitles titles_;
    PathControls controls_;
    display::RectPtr swipe_;
    LevelStrip strip_;

    display::GroupPtr lockLayer_;
    PathLock lock_;
    PathCallouts callouts_;
    display::RectPtr shield_;

    owned::Work<Paths> work_{*this};
};

using PathsPtr = std::shared_ptr<Paths>;

}  // namespace game
