/*
 * Builds and removes the content of the page shown when a level is paused or complete. Each
 * creation first clears the previous content, stores the facts, adds the title and music row, then
 * the items of the mode, and fades them all in one after another. The item list drives that fade
 * and the lookup of the rank and streak lines, while the hit areas are kept by name for whoever
 * attaches the presses. The music labels and the standing listener are registered outside the
 * page, so destroy has to take them back.
 */
#include "game/classes/level/Page.hpp"

#include <algorithm>
#include <tuple>

#include "engine/tween/Easing.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "services/daily_scores.hpp"

namespace game::level {

// A daily level shows its day of the month. Otherwise levels are numbered on through the chapters
// from the first default one: level 3 after two such chapters of 10 and 12 levels shows 3 + 10 +
// 12 = 25. In the first default chapter, or one with a lower id, the loop adds nothing and the
// level keeps its own number.
int Page::displayedLevelNumber(int pathid, int levelid, const std::string& daily) {
    if (auto date = calendar::parseDate(daily)) return date->day;
    int n = levelid;
    for (int before = globals::FIRST_DEFAULT_PATH_ID; before < pathid; ++before)
        n += globals::levelCount(before);
    return n;
}

// Fills the placeholders after translation, so a language may order them as it likes; one that the
// translation leaves out is skipped. Rank 3 of 120 in the top 3 gives "rank 3 of 120 · top 3 %" in
// the untranslated text.
std::string Page::rankText(int rank, int players, int top) {
    std::string text = globals::translate("rank {rank} of {players} · top {top} %");
    for (const auto& [key, value] :
         {std::pair<std::string, int>{"{rank}", rank}, {"{players}", players}, {"{top}", top}})
        if (const auto at = text.find(key); at != std::string::npos)
            text.replace(at, key.size(), std::to_string(value));
    return text;
}

Page::~Page() {
    // The listener captures this page, so it must not stay registered after the page is gone.
    if (listening_) daily_scores::setStandingListener({});
}

// The height left between the header and the slices below: five colours take off three footer
// slices, besides the music row's offset. Items are placed at fractions of this height, so more
// colours draw them closer together.
double Page::contentHeight(int rowCount) {
    return display::contentHeight() - globals::HEADER_SLICE_HEIGHT -
           globals::FOOTER_SLICE_HEIGHT * (rowCount - 2) - globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
}

std::shared_ptr<utils::HitArea> Page::getControl(const std::string& name) const {
    auto it = controls_.find(name);
    return it != controls_.end() ? it->second : nullptr;
}

const fonts::Theme& Page::chapterTheme() const {
    const auto& themes = fonts::THEMES();
    auto it = themes.find(facts_.pathname);
    // A chapter without a theme takes the first in the table, which must therefore not be empty.
    return it != themes.end() ? it->second : themes.begin()->second;
}

const fonts::Theme& Page::captionTheme() const {
    // Captions are translated: other languages take the international set, which can draw them.
    const auto& themes = fonts::getThemes();
    auto it = themes.find(facts_.pathname);
    return it != themes.end() ? it->second : chapterTheme();
}

display::TextPtr Page::addStyledText(const display::GroupPtr& group, const std::string& copy, double x,
                                     double y, const fonts::Theme& theme, const std::string& style,
                                     const colors::RGB& accent) {
    // A style the theme lacks falls back to size 14 with the default text style, so the text still
    // appears.
    auto found = theme.menu.find(style);
    fonts::TextStyle fallback;
    fallback.size = 14;
    const fonts::TextStyle& s = found != theme.menu.end() ? found->second : fallback;
    auto text = display::newText(group, copy, x + s.xOffset, y + s.yOffset, theme.fontOf(s), s.size);
    text->setFillColor(accent.r, accent.g, accent.b);
    return text;
}

void Page::addTitleItems() {
    const double half = display::contentWidth() / 2;
    const double lift = device::get().isiPad ? 6 : 0;
    // The daily level is titled like a chapter: by a name of its own in the chapter's face.
    const std::string heading = isDaily() ? "daily" : facts_.pathname;
    auto title = addStyledText(content_, "    " + heading + "    ", half, -lift, chapterTheme(), "title",
                               facts_.accent);
    title->anchorY = 0;
    items_.push_back(title);
    const int number = displayedLevelNumber(facts_.pathid, facts_.levelid, facts_.daily);
    auto label = addStyledText(content_, " " + std::to_string(number) + " ", half, -lift, chapterTheme(),
                               "level", facts_.accent);
    label->anchorY = 0;
    items_.push_back(label);
}

void Page::addMusicRow() {
    const double width = display::contentWidth();
    const double offset = globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
    const auto accent = facts_.musicAccent;
    auto row = display::newGroup(content_);
    row->x = width / 2;
    // Below the content height, since that height already leaves out the offset this row stands
    // in.
    row->y = contentHeight(facts_.rowCount) + offset / 2 + 3.5;
    const auto& raleway = fonts::families().raleway;
    // Laid out for the current track's lines, which show once it is heard.
    auto track =
        display::newText(row, "\"" + music::getCurrentTrackTitle() + "\"", 0, 0, raleway.at("regular"), 11);
    auto album = display::newText(row, music::getCurrentAlbumTitle(), 0, 0, raleway.at("medium"), 8);
    album->alpha = 0.65;
    // The two lines together are centred on the row.
    const double total = track->height + album->height;
    // With heights of 14 and 10 the total is 24: the first line starts at -12, the second at 2,
    // and the pair ends at 12.
    track->anchorY = album->anchorY = 0;
    track->y = -total / 2;
    album->y = track->y + track->height;
    for (const auto& label : {track, album}) label->setFillColor(accent.r, accent.g, accent.b);
    // Set only after the measuring above, so the rows keep the places of the current track's lines
    // whatever is shown now.
    track->setText(music::getShownTrackTitle());
    album->setText(music::getShownAlbumTitle());
    music::setTrackLabel(track);
    music::setAlbumLabel(album);

    const auto& d = device::get();
    const utils::Icon store = d.isAmazon   ? utils::Icon{"assets/img/level/amazon.png", 31, 25}
                              : d.isGoogle ? utils::Icon{"assets/img/level/google.png", 25, 25}
                                           : utils::Icon{"assets/img/level/itunes.png", 25, 25};
    const utils::Icon stream{"assets/img/level/spotify.png", 24, 24};
    const double margin = d.isiPad ? 20 : 10;
    // Before onboarding the links are only dimmed; their hit areas are made all the same.
    const double linkAlpha = facts_.onboarded ? 0.65 : 0.2;
    // Each link stands one margin in from its screen edge. At a width of 320 with a margin of 10,
    // an icon 25 wide is centred at -160 + 10 + 12.5 = -137.5 from the middle of the row.
    for (auto [name, icon, x] : {std::tuple{"store", store, -width / 2 + margin + store.w / 2},
                                 std::tuple{"stream", stream, width / 2 - margin - stream.w / 2}}) {
        auto link = display::newGroup(row);
        auto button = utils::createButton({.parent = link, .icon = icon, .buffer = 40, .x = x, .y = 0});
        button.icon->setFillColor(accent.r, accent.g, accent.b);
        link->alpha = linkAlpha;
        controls_[name] = button.hitArea;
    }
    items_.push_back(row);
}

void Page::addProgressItem(const std::string& caption, int percent, double x, double y) {
    auto group = display::newGroup(content_);
    group->x = x;
    group->y = y;
    auto label = addStyledText(group, " " + globals::translate(caption) + ": ", 0, 0, captionTheme(),
                               "captions_progress", facts_.accent);
    // The caption hangs above the group's origin and the value below it, so the two meet at y
    // whatever their font sizes.
    label->anchorY = 1;
    const bool lower = globals::isInternational() || facts_.pathid >= globals::FIRST_DEFAULT_PATH_ID;
    auto value = addStyledText(group, " " + std::to_string(percent) + "% ", 0, lower ? 4 : 0, chapterTheme(),
                               "progress", facts_.accent);
    value->anchorY = 0;
    items_.push_back(group);
}

display::GroupPtr Page::addIconItem(const std::string& name, const std::string& caption,
                                    const utils::Icon& icon, double x, double y, double iconDrop,
                                    double captionDrop) {
    const auto& accent = facts_.accent;
    auto group = display::newGroup(content_);
    group->x = x;
    group->y = y;
    auto label = addStyledText(group, caption, 0, captionDrop, captionTheme(), "captions_lower", accent);
    label->anchorY = 0;
    auto image = display::newImage(group, icon.path, icon.w, icon.h);
    image->y = -icon.h / 2 + iconDrop;
    image->setFillColor(accent.r, accent.g, accent.b);
    // The name is the key that getControl looks up; adding a second item under the same name would
    // replace the first one's hit area.
    controls_[name] = utils::createHitArea(group, image, 40);
    items_.push_back(group);
    return group;
}

void Page::addPausedItems() {
    const double half = display::contentWidth() / 2, height = contentHeight(facts_.rowCount);
    const double dx = device::get().isiPad ? 100 : 76;
    const int current = facts_.currentProgress;
    addProgressItem("current", current, half - dx, 0.78 * height);
    // A daily level's best is whether its date is solved: its sittings are not kept.
    const auto date = calendar::parseDate(facts_.daily);
    // A chapter level reads its best from the stored progress. A daily level shows 100 if its date
    // is solved, and otherwise the current progress, so its two figures are then equal.
    const int best = !isDaily() ? userdata::getLevelProgress(facts_.pathname, facts_.levelid)
                     : date && dailydata::isCompleted(*date) ? 100
                                                             : current;
    addProgressItem("best", best, half + dx, 0.78 * height);
    const auto found = captionTheme().menu.find("captions_lower");
    const double iconOffset =
        found != captionTheme().menu.end() && found->second.iconOffset ? *found->second.iconOffset : 0;
    const std::string caption = globals::isInternational() ? globals::translate("continue") : " resume ";
    const double y = (device::get().isTall ? 0.5 : 0.58) * height;
    addIconItem("resume", caption, {"assets/img/home/play.png", 27, 35}, half, y, iconOffset, 0);
    // The same point as the icon item's origin, in the content group's coordinates.
    resume_ = Point{half, y};
}

void Page::addCompleteItems() {
    const double half = display::contentWidth() / 2, height = contentHeight(facts_.rowCount);
    const double dx = device::get().isiPad ? 110 : 90;
    const bool english = !globals::isInternational();
    const double y = (device::get().isTall ? 0.5 : 0.58) * height;
    // English captions stand one space off each side.
    auto caption = [english](const std::string& copy) {
        return english ? " " + globals::translate(copy) + " " : globals::translate(copy);
    };
    addIconItem("next", caption(facts_.lastLevel ? "continue" : "next level"),
                {"assets/img/home/play.png", 27, 35}, half + 2, y, 4, english ? 0 : 5);
    addIconItem("share", caption("share"), {"assets/img/level/twitter.png", 31, 25}, half - dx, 0.76 * height,
                0, 0);
    wallpaperItem_ = addIconItem("wallpaper", caption("wallpaper"),
                                 {"assets/img/level/wallpaper.png", 20, 28}, half + dx, 0.76 * height, 0, 0);
    if (isDaily()) {
        // The streak goes in before the rank, because adding the rank moves a streak line that is
        // already there.
        addStreakItem();
        addRankItem(false);
        // An answer still on its way joins the page when it comes.
        listening_ = !hasRankItem();
        // Listens only while the rank is missing. An answer for another date is ignored, and one
        // that comes after the content was removed finds no group to join.
        if (listening_)
            daily_scores::setStandingListener([this](const std::string& date, const daily_scores::Standing&) {
                if (content_ && date == facts_.daily) addRankItem(true);
            });
    }
}

bool Page::hasRankItem() const {
    return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return item->name == "rank"; });
}

// The player's place among everyone who solved the date, once the score server has answered;
// without an answer the page stays as it is (the local board).
void Page::addRankItem(bool fadeIn) {
    const auto standing = daily_scores::standing(facts_.daily);
    // The check for an existing line keeps a repeated answer from adding a second rank and moving
    // the streak again.
    if (!standing || !content_ || hasRankItem()) return;
    const double half = display::contentWidth() / 2, height = contentHeight(facts_.rowCount);
    // The rank stands over the streak, which steps down to make room for it above the music row.
    const double y = 0.87 * height;
    // At a height of 400 the rank stands at 348 and the streak moves from 364 to 372.
    for (const auto& item : items_)
        if (item->name == "streak") item->y += 0.02 * height;
    auto line =
        addStyledText(content_, " " + rankText(standing->rank, standing->players, standing->top) + " ", half,
                      y, captionTheme(), "captions_progress", facts_.accent);
    line->name = "rank";
    items_.push_back(line);
    // When the page is being created, fadeInItems fades this line in with the others; a late one
    // has missed that and needs its own tween.
    if (!fadeIn) return;
    line->alpha = 0;
    tweens_.add(line, {.alpha = facts_.alpha, .time = 1000, .easing = easing::outCubic});
}

// The daily streak under the page's controls, above the music row, once the completion is recorded.
void Page::addStreakItem() {
    const int days = dailydata::currentStreak(calendar::today());
    // A streak of no days adds no line, and the rank then has nothing to move.
    if (days < 1) return;
    const double half = display::contentWidth() / 2, height = contentHeight(facts_.rowCount);
    const double y = 0.91 * height;
    auto line = addStyledText(content_, " " + dailydata::streakText(days) + " ", half, y, captionTheme(),
                              "captions_progress", facts_.accent);
    line->name = "streak";
    items_.push_back(line);
}

void Page::fadeInItems() {
    double delay = 0;
    for (const auto& item : items_) {
        // The delay grows before it is used, so the first item starts after 50 ms and the fourth
        // after 200 ms. The order in which items were added is the order in which they appear.
        delay += 50;
        item->alpha = 0;
        tweens_.add(item, {.alpha = facts_.alpha, .time = 1000, .delay = delay, .easing = easing::outCubic});
    }
}

void Page::create(const display::GroupPtr& parent, const std::string& mode, const Facts& facts) {
    // Clears the previous content first, while the hit areas and labels to release are still
    // known; the new facts must then be in place before an item is added, as each one reads them.
    destroy();
    facts_ = facts;
    resume_.reset();
    content_ = display::newGroup(parent);
    content_->y = globals::HEADER_SLICE_HEIGHT;
    addTitleItems();
    addMusicRow();
    if (mode == "complete")
        addCompleteItems();
    else
        addPausedItems();
    fadeInItems();
}

void Page::destroy() {
    // Done before the early return below, so that the listener is withdrawn even when there is no
    // content. Calling destroy again does nothing more.
    if (listening_) daily_scores::setStandingListener({});
    listening_ = false;
    wallpaperItem_.reset();
    if (!content_) return;
    // Hit areas are handed out as shared pointers and may outlive the page, so their listeners are
    // cleared instead of relying on their release.
    for (auto& [name, area] : controls_) area->clearTouchListener();
    controls_.clear();
    // The music module was given these labels by addMusicRow; they are withdrawn before the group
    // holding them is removed.
    music::clearTrackLabel();
    music::clearAlbumLabel();
    content_->removeSelf();
    content_.reset();
    items_.clear();
}

}  // namespace game::level
