#pragma once
// The page over a level and the ways out of it: pausing opens the paused page and its resume
// closes it back to play; a solved level opens the completion page; the close control, the next
// level and the share and wallpaper actions lead on from there.
//   PageFlow flow(menu, facts, controls, work, arrangement, shield, callouts);
//   flow.buildClose(closeLayer);  flow.pause();  ...  flow.close();
//
// Opening: the shield rises, the tutorials over the board go (the first-play one stays over the
// paused page it opened itself), the controls leave, the solved palette grows to the page's
// layout and, 1.35 s on, the page's content (Page) and its close control fade in and answer.
// Closing reverses it and brings the controls back a second later. Leaving: the shield rises, the
// level goes, the palette fades out row by row, and the scene changes once it has.
//
// Ownership: a member of the menu (the owner outlives it), which lends it its shield, callouts,
// control table and timer and tween lists; it owns the page's content, and its callbacks do
// nothing once the owner is gone. It is the palette's manager, through the owner's lifetime.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Display.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "game/classes/level/Callouts.hpp"
#include "game/classes/level/Controls.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/MenuFacts.hpp"
#include "game/classes/level/Page.hpp"
#include "game/classes/level/Shield.hpp"
#include "game/classes/menu/Arrangement.hpp"

namespace game {
class LevelHost;
}  // namespace game

namespace game::level {

class Menu;

class PageFlow : public ArrangementManager {
  public:
    PageFlow(LevelMenu& owner, const MenuFacts& facts, Controls& controls, owned::Work<Menu>& work,
             const ArrangementPtr& arrangement, Shield& shield, Callouts& callouts)
        : owner_(owner),
          facts_(facts),
          controls_(controls),
          work_(work),
          arrangement_(arrangement),
          shield_(shield),
          callouts_(callouts),
          page_(work.tweens()) {}

    // Makes the page's close control in its layer, inert.
    void buildClose(const display::GroupPtr& layer);
    // Removes the page's content at once.
    void destroy() { destroyContent(); }

    // Opens the paused page.
    void pause();
    // Opens the completion page; isLastLevel: the chapter's last level.
    void complete(bool isLastLevel);
    // Closes the page back to play, as the paused page's resume control does.
    void close();
    // Leaves for the next level, the next chapter's selector or home.
    void nextLevel();
    // Leaves for the chapter selector, keeping the move progress.
    void exit();

    // From a page's opening until its closing has ended.
    bool isUp() const { return pageUp_; }
    // Whether the page's controls answer: from its content's appearing until it closes.
    bool isEnabled() const { return enabled_; }
    void enable() { enabled_ = true; }
    void setMode(const std::string& mode) { mode_ = mode; }
    const std::string& getMode() const { return mode_; }
    void setLastLevel(bool last) { lastLevel_ = last; }
    bool isLastLevel() const { return lastLevel_; }
    // Where the paused page's resume control sits in the page content.
    LevelMenu::Point getResumeButtonPosition() const { return resumePosition_; }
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

    // What the palette reports (ArrangementManager). The wallpaper is saved (once per completion
    // page): the page comes back.
    void hideWallpaper() override;
    // Shares a picture of the solved palette: the arrangement draws it, then hands it to tweet.
    void tweet(const std::string& fileName, files::Directory directory) override;
    void hideTweet() override;

  private:
    // The page over the level: open for the current mode.
    void open();
    // Starts the way out (shield up, level gone); returns how long until the scene may change.
    double prepForExit();
    void goAfterExit(std::function<void(LevelHost&)> destination);
    void storeMoveProgress();
    // The close control in the header band of the page: leaves for the chapter selector.
    void showClose();
    void hideClose();
    void showContent();
    void hideContent();
    void activatePageControls();
    bool pageTouch(const std::string& item, const display::TouchEvent& event);
    void runPageAction(const std::string& item);
    void openLink(const std::string& link, const std::string& event);
    // The share control: the share sheet when the platform can show it, else an alert saying why.
    void share();
    void showTweet();
    void showWallpaper();
    // Wraps a step so that it runs only while the owner lives.
    std::function<void()> guarded(std::function<void(PageFlow&)> step);

    LevelMenu& owner_;
    const MenuFacts& facts_;
    Controls& controls_;
    owned::Work<Menu>& work_;
    const ArrangementPtr& arrangement_;
    Shield& shield_;
    Callouts& callouts_;
    Page page_;  // its fades are the owner's, cancelled with them
    display::GroupPtr closeLayer_;
    std::string mode_;
    bool enabled_ = false;
    bool pageUp_ = false;
    bool lastLevel_ = false;
    bool wallpaperSaved_ = false;
    LevelMenu::Point resumePosition_;
};

}  // namespace game::level
