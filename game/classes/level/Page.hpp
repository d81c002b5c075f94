#pragma once
// The page the level menu opens over the board: paused (the progress now and at best, resume) or
// complete (next, share, wallpaper, and a daily level's streak), under the chapter's title and the
// level's number, with the music row (track, album, store and stream links) at its foot.
//   page.create(menuGroup, "complete", facts);  // items fade in one after another
//   page.getControl("next")->setTouchListener(...);
//   page.destroy();
//
// Ownership: the page owns its content group and controls; its fades go into the tween list it is
// given (its menu's), so they are cancelled with the menu's own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/utils.hpp"

namespace game::level {

class Page {
  public:
    // What the page shows, as the menu knows it when the page opens.
    struct Facts {
        int pathid = 1, levelid = 1;
        std::string pathname;
        std::string daily;  // a daily level's date; empty in a chapter
        int rowCount = 0;   // of the palette: its footer stripes set the content's height
        colors::RGB accent{1, 1, 1}, musicAccent{1, 1, 1};  // over rows 2 and 3
        bool onboarded = true;
        bool lastLevel = false;
        int currentProgress = 0;  // the board's move progress now
        double alpha = 0.4;       // the items' alpha once faded in
    };
    struct Point {
        double x = 0, y = 0;
    };

    explicit Page(transition::TweenList& tweens) : tweens_(tweens) {}
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Builds the content of a mode ("paused" or "complete") into the parent and fades it in.
    void create(const display::GroupPtr& parent, const std::string& mode, const Facts& facts);
    // Removes the content and forgets its controls (their listeners cleared first).
    void destroy();

    // The level number as the page shows it: chapters 3 to 5 count on from the chapters before;
    // a daily level goes by its day of the month.
    static int displayedLevelNumber(int pathid, int levelid, const std::string& daily);
    // The daily rank line: "rank R of P · top T %" in the player's language.
    static std::string rankText(int rank, int players, int top);
    // Height of the page content, between the header band and the footer bands.
    static double contentHeight(int rowCount);

    const display::GroupPtr& getContent() const { return content_; }
    // The items in the order they fade in, and the controls by name ("resume", "next", "share",
    // "wallpaper", "store", "stream").
    const std::vector<display::ObjectPtr>& getItems() const { return items_; }
    const std::map<std::string, std::shared_ptr<utils::HitArea>>& getControls() const { return controls_; }
    std::shared_ptr<utils::HitArea> getControl(const std::string& name) const;
    const display::GroupPtr& getWallpaperItem() const { return wallpaperItem_; }
    // Where the paused page put its resume control, in the content's coordinates.
    std::optional<Point> getResumePosition() const { return resume_; }

  private:
    const fonts::Theme& chapterTheme() const;
    const fonts::Theme& captionTheme() const;
    display::TextPtr addStyledText(const display::GroupPtr& group, const std::string& copy, double x,
                                   double y, const fonts::Theme& theme, const std::string& style,
                                   const colors::RGB& accent);
    void addTitleItems();
    void addMusicRow();
    void addProgressItem(const std::string& caption, int percent, double x, double y);
    display::GroupPtr addIconItem(const std::string& name, const std::string& caption,
                                  const utils::Icon& icon, double x, double y, double iconDrop,
                                  double captionDrop);
    void addPausedItems();
    void addCompleteItems();
    void addStreakItem();
    void addRankItem(bool fadeIn);
    bool hasRankItem() const;
    void fadeInItems();
    bool isDaily() const { return !facts_.daily.empty(); }

    transition::TweenList& tweens_;
    Facts facts_;
    display::GroupPtr content_;
    std::vector<display::ObjectPtr> items_;
    std::map<std::string, std::shared_ptr<utils::HitArea>> controls_;
    display::GroupPtr wallpaperItem_;
    std::optional<Point> resume_;
    bool listening_ = false;  // for a daily standing still on its way
};

}  // namespace game::level
