#pragma once
// The level menu: the header (undo, pause, restart shortcut) and footer (reveal, hints) controls
// over the board, the touch shield, the short callouts, and the ways out of a level.
//   auto menu = Menu::create(sceneView, {.pathid = 2, .levelid = 7, .leveldata = record});
//
// Every control follows one press pattern: the press takes the touch focus and lights the icon,
// a drag more than a header's height up or down abandons it, and a release runs the tutorial's
// one-shot hook (if any) and then the control's action. Before onboarding the controls show but
// do not react; the tutorials reach them through the listeners returned by the get...Listener
// calls.
//
// The menu is put together from parts of its own: the control table (Controls), the touch shield
// (Shield), the callouts (Callouts) and the page's content (Page); the menu decides what a press
// does and when each part shows.
//
// Ownership: the menu owns its parts and every timer and tween it starts; destroy cancels them all
// and their callbacks hold the menu weakly.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/Accents.hpp"
#include "game/classes/level/Callouts.hpp"
#include "game/classes/level/Controls.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/Page.hpp"
#include "game/classes/level/Shield.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/utils.hpp"

namespace game {
class Level;
class LevelHost;
}  // namespace game

namespace game::level {

class Menu : public LevelMenu, public ArrangementManager {
  public:
    struct Properties {
        display::GroupPtr parent{};  // the scene's view
        int pathid = 1;
        int levelid = 1;
        Data::RecordPtr leveldata{};
        LevelHost* host{};  // the scene that holds the menu (it outlives it), or null
    };
    using Action = std::function<void()>;

    // Builds the menu into the parent, every control hidden and inert.
    static std::shared_ptr<Menu> create(Properties properties);
    ~Menu() override;
    void destroy() override;

    // Header and footer together.
    void show() override;
    void hide() override;
    // The header's three controls together, and the reveal control; each control is shown
    // (faded in, answering once onboarded) or hidden, enabled or not, through its entry.
    void enableHeaderNav() override;
    void disableHeaderNav() override;
    void enableReveal() override;
    void disableReveal() override;
    // Draws the eye to the two icons after a failed placement.
    void bounceUndo() override;
    void bounceRestartShortcut() override;

    // The hint control.
    void revealHints() override;
    bool canHintsBeShown() override;
    void fadeHints() override;

    // One-shot hooks a tutorial sets: run, then cleared, on the control's next completed press.
    void setRestartShortcutCallback(Action action);
    void setPauseCallback(Action action) override;
    void setUndoCallback(Action action) override;
    void setFooterNavCallback(Action action) override;  // shared by reveal and hints
    // The controls' touch handlers, for a tutorial's own target areas.
    display::TouchListener getPauseListener() override;
    display::TouchListener getUndoListener() override;
    // "hints" for the hint control; anything else for the reveal control.
    display::TouchListener getFooterNavListener(const std::string& which) override;

    // Actions.
    void undo();
    void pause();
    void incomplete() override;
    void complete(bool isLastLevel) override;
    // Leaves for the next level, the next chapter's selector or home.
    void nextLevel();
    // Leaves for the chapter selector, keeping the move progress.
    void exit();

    // The touch shield.
    void showOverlay() override;
    void hideOverlay() override;

    // Callouts over the board.
    void showUndoCallout() override;
    void showHintsWarning() override;
    void showHintsProcessing(const std::string& text) override;

    void changeHue(const std::vector<colors::RGB>& rows) override;

    // Closes the page back to play, as the paused page's resume control does.
    void close() override;
    // The wallpaper is saved (once per completion page): the page comes back.
    void hideWallpaper() override;
    // Shares a picture of the solved palette: the arrangement draws it, then hands it to tweet.
    void tweet(const std::string& fileName, files::Directory directory) override;
    void hideTweet() override;
    // Whether this page has saved the wallpaper.
    bool getWallpaperStatus() const { return wallpaperSaved_; }

    // The page's content for a mode ("paused" or "complete"): chapter title, level number, music
    // row and the mode's items, faded in one after another. The page opening and closing build
    // and remove it.
    void createContent(const std::string& mode);
    void destroyContent();
    void hideAndDestroyContent();
    // The page's content group while a page is up.
    const display::GroupPtr& getContent() const { return page_.getContent(); }
    // The page: its items, its controls by name, its height.
    const Page& getPage() const { return page_; }

    // Queries.
    // The menu's own copy of the solved palette (null when the level file cannot be read again).
    const ArrangementPtr& getArrangement() const { return arrangement_; }
    // Number of colours of the level.
    int getRowCount() const;
    Point getResumeButtonPosition() const override { return resumePosition_; }
    bool isEnabled() const { return enabled_; }
    void enable() { enabled_ = true; }
    void setMode(const std::string& mode) { mode_ = mode; }
    const std::string& getMode() const { return mode_; }
    void setLastLevel(bool last) { lastLevel_ = last; }
    bool isLastLevel() const { return lastLevel_; }

    // The controls, each one entry of a table: its icon, touch area, label, handler and hook.
    using Kind = Controls::Kind;
    using Control = Controls::Control;
    // Its pieces, for the tutorials and tests.
    const Control& getControl(Kind kind) const { return controls_.get(kind); }
    const display::RectPtr& getOverlay() const { return shield_.get(); }
    const CalloutPtr& getUndoCallout() const { return callouts_.getUndo(); }
    const CalloutPtr& getHintsWarning() const { return callouts_.getWarning(); }

  private:
    // The page over the level: open for the current mode.
    void open();
    void restartShortcut();
    // Starts the way out (shield up, level gone); returns how long until the scene may change.
    double prepForExit();
    // The share control: the share sheet when the platform can show it, else an alert saying why.
    void share();
    Level* getLevel() const;
    LevelHost* getHost() const { return props_.host; }
    const std::string& getPathName() const { return pathname_; }
    int getPathID() const { return props_.pathid; }
    int getLevelID() const { return props_.levelid; }
    // Whether the menu serves a daily level: it leads home and keeps no chapter progress.
    bool isDaily() const { return !daily_.empty(); }
    // Whether the controls answer: after the first-play tutorial, and always on a daily level,
    // which teaches nothing and so waits for no tutorial.
    bool onboarded() const { return globals::ONBOARDED || isDaily(); }
    const Data::RecordPtr& getLevelData() const { return props_.leveldata; }
    // The colour of icons and texts over that row of the palette (rows from 1).
    colors::RGB getAccentRGB(int row) const;
    void disable() { enabled_ = false; }
    // Steps of the controls, the callouts and the page that only the menu takes.
    void showHints();
    void hideHints();
    void makeHintsInvisible();
    void makeHintsVisible();
    void updateHintsLabel();
    display::TouchListener getRestartShortcutListener();
    // The close control in the header band of the page: leaves for the chapter selector.
    void showClose();
    void hideClose();
    void showWallpaper();
    void showTweet();
    std::string getTweetText() const;
    void setWallpaperStatus(bool saved) { wallpaperSaved_ = saved; }
    void showContent();
    void hideContent();
    // The level number as the page shows it (Page::displayedLevelNumber).
    int getDisplayedLevelNumber() const;
    void setResumeButtonPosition(double px, double py) { resumePosition_ = {px, py}; }
    double getRestAlpha() const { return restAlpha_; }

    Menu() = default;
    void build(Properties properties);
    void buildArrangement();
    void buildHeader();
    void buildFooter();

    // The press pattern and what each control adds to it.
    Control& control(Kind kind) { return controls_.get(kind); }
    bool handleTouch(Kind kind, const display::TouchEvent& event);
    void pressed(Kind kind);
    void abandoned(Kind kind);
    void released(Kind kind);
    // The end of a reveal press: the palette goes at once and the controls come back.
    void hidePalette();
    display::TouchListener listenerFor(Kind kind);

    void buildClose();
    void activatePageControls();
    bool pageTouch(const std::string& item, const display::TouchEvent& event);
    void runPageAction(const std::string& item);
    void openLink(const std::string& link, const std::string& event);

    void goAfterExit(std::function<void(LevelHost&)> destination);
    void storeMoveProgress();
    void designEvent(const std::string& id) const;

    Properties props_;
    Accents accents_;
    std::string pathname_;
    std::string daily_;  // the date of a daily level; empty in a chapter
    std::string mode_;
    bool enabled_ = false;
    bool pageUp_ = false;  // from a page's opening until its closing has ended
    bool lastLevel_ = false;
    bool destroyed_ = false;
    bool wallpaperSaved_ = false;
    Point resumePosition_;
    double restAlpha_ = 0.35;
    double pageAlpha_ = 0.4;

    ArrangementPtr arrangement_;
    display::GroupPtr arrangementLayer_, headerLayer_, footerLayer_, closeLayer_;
    Shield shield_{*this, "menu shield"};
    Callouts callouts_{*this, shield_};
    owned::Work<Menu> work_{*this};
    Controls controls_{*this, work_.tweens()};
    Page page_{work_.tweens()};  // its fades are the menu's, cancelled with them
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace game::level
