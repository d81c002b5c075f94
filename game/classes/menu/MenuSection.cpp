/*
 * Fills a display group with the captions, icons and touch areas of one of three menu sections,
 * chosen by kind when it is created. The builders put each visible part into elements_, whose
 * order sets the stagger of reveal, and lay an undrawn touch area over each control for the menu
 * to listen to. Settings with several states have all their icons made at once and switch between
 * them by visibility. Stored values are read while building, so a later change shows only through
 * showVolume or showClearMarks. Tweens are kept as handles so that they can be cancelled with the
 * section.
 */
#include "game/classes/menu/MenuSection.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/tween/Easing.hpp"
#include "game/classes/menu/DailyDays.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/images.hpp"

namespace game {

namespace {

constexpr double kSectionIconRise = 10;
constexpr double kStagger = 100;
constexpr double kLinkPadding = 20;
constexpr double kSettingPadding = 20;

const utils::Icon kAboutIcon{"assets/img/home/about.png", 22, 21};
const utils::Icon kSettingsIcon{"assets/img/home/settings.png", 19, 21};
const utils::Icon kDailyIcon{"assets/img/home/daily.png", 23, 23};
const utils::Icon kPlayIcon{"assets/img/home/play.png", 27, 35};
constexpr double kDayPadding = 8;
const utils::Icon kMakerLogo{images::MAKER_LOGO, 184, 54};
const utils::Icon kArtistLogo{images::ARTIST_LOGO, 117, 63};
const utils::Icon kStream{"assets/img/music/spotify.png", 31, 31};
const std::array<utils::Icon, 3> kVolumeIcons{utils::Icon{"assets/img/settings/volume-mute.png", 31, 31},
                                              utils::Icon{"assets/img/settings/volume-low.png", 25, 31},
                                              utils::Icon{"assets/img/settings/volume-high.png", 31, 31}};

const std::array<utils::Icon, 2> kClearMarksIcons{
    utils::Icon{"assets/img/settings/clearmarks-off.png", 31, 31},
    utils::Icon{"assets/img/settings/clearmarks-on.png", 31, 31}};

struct Tile {
    const char* name;
    const char* image;
};
const std::array<Tile, 3> kTiles{Tile{"tessiva2", images::GAME_TILES[0]},
                                 Tile{"marrowlight", images::GAME_TILES[1]},
                                 Tile{"cindervale", images::GAME_TILES[2]}};

// The platform's own store for the artist's download link.
utils::Icon downloadIcon() {
    // The Amazon test comes first and wins if both flags are set; a device with neither flag gets
    // the iTunes icon.
    const auto& d = device::get();
    if (d.isAmazon) return {"assets/img/music/amazon.png", 39, 32};
    if (d.isGoogle) return {"assets/img/music/google.png", 31, 31};
    return {"assets/img/music/itunes.png", 31, 31};
}

// Any name but the two tested gets the reset icon, so a new setting needs a case of its own here.
utils::Icon settingIcon(const std::string& name) {
    if (name == "feedback") return {"assets/img/settings/email.png", 26, 24};
    if (name == "tutorial") return {"assets/img/settings/tutorial.png", 25, 25};
    return {"assets/img/settings/reset.png", 31, 23};
}

// The box is in the coordinates of the object's parent and ignores scale, so only boxes from the
// same parent may be united. An object 40 wide at x 100 spans 80 to 120 with anchorX 0.5, and 60
// to 100 with anchorX 1.
display::Bounds boxOf(const display::DisplayObject& object) {
    const double left = object.x - object.anchorX * object.width;
    const double top = object.y - object.anchorY * object.height;
    return {left, top, left + object.width, top + object.height};
}

display::Bounds unite(const display::Bounds& a, const display::Bounds& b) {
    return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
            std::max(a.yMax, b.yMax)};
}

}  // namespace

std::shared_ptr<MenuSection> MenuSection::create(Properties properties) {
    // The shared pointer has to exist before build runs, because the builders call
    // shared_from_this, which throws on an object without an owner. The private constructor rules
    // out std::make_shared here.
    std::shared_ptr<MenuSection> section(new MenuSection());
    if (properties.parent) properties.parent->insert(section);
    section->build(std::move(properties));
    return section;
}

MenuSection::~MenuSection() {
    // Covers a section dropped without destroy; after destroy the list is empty and nothing
    // happens.
    for (auto& handle : tweens_) transition::cancel(handle);
}

// Stops the tweens and silences the controls, but leaves the group in its parent: taking it out is
// a separate removeSelf, as in fadeOut.
void MenuSection::destroy() {
    for (auto& handle : tweens_) transition::cancel(handle);
    tweens_.clear();
    for (auto& [control, area] : controls_) area->clearTouchListener();
}

void MenuSection::build(Properties p) {
    name = p.kind == Kind::About ? "about" : p.kind == Kind::Settings ? "settings" : "daily";
    kind_ = p.kind;
    accent_ = p.accent;
    // The group starts one header slice down, so the heights used by the builders count from the
    // header's lower edge.
    y = globals::HEADER_SLICE_HEIGHT;
    // Fewer than two rows count as two. Two rows take no footer slice off the body, and five rows
    // take off three.
    body_ = display::contentHeight() - globals::HEADER_SLICE_HEIGHT -
            globals::FOOTER_SLICE_HEIGHT * (std::max(p.rowCount, 2) - 2);
    if (kind_ == Kind::About)
        buildAbout();
    else if (kind_ == Kind::Settings)
        buildSettings();
    else
        buildDaily();
}

const fonts::Theme& MenuSection::theme() const {
    // The daily section speaks in the settings' captions.
    const std::string key = kind_ == Kind::About ? "about" : "settings";
    // The THEMES table stands in when getThemes lacks the key; if both lack it, at throws
    // std::out_of_range.
    const auto& themes = fonts::getThemes();
    auto found = themes.find(key);
    return found != themes.end() ? found->second : fonts::THEMES().at(key);
}

// The style's offsets are added to the centre passed in, so callers that place something against
// the caption read text->y back instead of reusing centreY. A style the theme lacks falls back to
// size 16. The untranslated English is the key in captions_, so a second caption with the same
// English would take over the first one's entry, though both would stay in elements_.
display::TextPtr MenuSection::addCaption(const std::string& english, double centreX, double centreY,
                                         const std::string& style) {
    const auto& t = theme();
    auto found = t.texts.find(style);
    fonts::TextStyle fallback;
    fallback.size = 16;
    const fonts::TextStyle& s = found != t.texts.end() ? found->second : fallback;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    auto text = display::newText(self, globals::translate(english, true), centreX + s.xOffset,
                                 centreY + s.yOffset, t.fontOf(s), s.size);
    text->setFillColor(accent_.r, accent_.g, accent_.b);
    captions_[english] = text;
    elements_.push_back(text);
    return text;
}

display::ImagePtr MenuSection::addIcon(const display::GroupPtr& group, const utils::Icon& icon,
                                       double centreX, double centreY, bool tinted) {
    auto image = display::newImage(group, icon.path, icon.w, icon.h);
    image->x = centreX;
    image->y = centreY;
    if (tinted) image->setFillColor(accent_.r, accent_.g, accent_.b);
    return image;
}

// The box must be in the section's own coordinates, as the area is inserted straight into the
// section. Padding is the total added to each dimension, half of it on either side: a box 100 wide
// with padding 20 gives an area 120 wide, reaching 10 beyond each edge.
void MenuSection::addControl(const std::string& control, const display::Bounds& box, double padding) {
    auto area = std::make_shared<utils::HitArea>();
    area->name = control;
    area->x = (box.xMin + box.xMax) / 2;
    area->y = (box.yMin + box.yMax) / 2;
    area->width = box.width() + padding;
    area->height = box.height() + padding;
    // The area is not drawn, so hit testing is switched on explicitly for it to go on receiving
    // touches.
    area->isVisible = false;
    area->isHitTestable = true;
    insert(area);
    controls_[control] = area;
}

void MenuSection::addSectionIcon(const utils::Icon& icon) {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    // This y counts from the section's top, which already lies one header slice down the screen.
    sectionIcon_ = addIcon(self, icon, display::contentWidth() / 2, globals::HEADER_SLICE_HEIGHT / 2);
    elements_.push_back(sectionIcon_);
}

// --- About ---

void MenuSection::addLink(const std::string& control, const utils::Icon& icon, const std::string& caption,
                          double centreX, double centreY) {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    auto image = addIcon(self, icon, centreX, centreY);
    elements_.push_back(image);
    // The caption is given the icon's own centre, so only the style's offset keeps the two apart.
    auto text = addCaption(caption, centreX, centreY, "music_captions");
    // Anchored at its top, the text hangs down from its y. The anchor has to be set before boxOf
    // reads it, or the touch area would be worked out for text centred on that y.
    text->anchorY = 0;
    addControl(control, unite(boxOf(*image), boxOf(*text)), kLinkPadding);
}

void MenuSection::buildAbout() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    const double cx = display::contentWidth() / 2;
    addSectionIcon(kAboutIcon);

    const double makerY = 0.3 * body_;
    addCaption("handcrafted by", cx, makerY, "handcrafted_by");
    auto maker = addIcon(self, kMakerLogo, cx, makerY);
    elements_.push_back(maker);
    addControl("maker", boxOf(*maker), 10);

    // Amazon's store carries only the first two games.
    const bool amazon = device::get().isAmazon;
    // The number of offsets also decides how many tiles are made, taken from the front of kTiles:
    // two offsets leave out the third tile.
    const std::vector<double> tileX = amazon ? std::vector<double>{-54, 54} : std::vector<double>{-90, 0, 90};
    for (size_t k = 0; k < tileX.size(); ++k) {
        auto tile = addIcon(self, {kTiles[k].image, 81, 81}, cx + tileX[k], makerY + 70, false);
        elements_.push_back(tile);
        addControl(kTiles[k].name, boxOf(*tile), 20);
    }

    const double artistX = cx + 30, artistY = 0.7 * body_;
    auto musicBy = addCaption("music by", artistX, artistY, "music_by");
    // Its offset puts its right edge just left of the artist's logo.
    musicBy->anchorX = 1;
    auto artist = addIcon(self, kArtistLogo, artistX, artistY);
    elements_.push_back(artist);

    // Under the credit, far enough apart for the longer translations.
    const double linkY = artistY + kArtistLogo.h / 2 + 26;
    addLink("download", downloadIcon(), "download", cx - 50, linkY);
    addLink("stream", kStream, "stream", cx + 50, linkY);
}

// --- Settings ---

double MenuSection::iconGap() const {
    auto found = theme().texts.find("captions");
    // 16 stands in both when the theme has no captions style and when that style sets no icon
    // offset.
    return found != theme().texts.end() && found->second.iconOffset ? *found->second.iconOffset : 16;
}

// A caption over its icon: the icon's top stands the theme's gap below the caption's middle.
void MenuSection::addSetting(const std::string& control, const std::string& caption, double centreX,
                             double centreY) {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    auto text = addCaption(caption, centreX, centreY, "captions");
    const utils::Icon icon = settingIcon(control);
    // Measured from text->y, so the style's own offset is included. With a caption at 200, a gap
    // of 16 and an icon 24 high, the icon's centre is at 200 + 16 + 12 = 228 and its top at 216.
    auto image = addIcon(self, icon, centreX, text->y + iconGap() + icon.h / 2);
    elements_.push_back(image);
    addControl(control, unite(boxOf(*text), boxOf(*image)), kSettingPadding);
}

void MenuSection::addVolume(const std::string& control, const std::string& caption, double centreX,
                            double centreY) {
    auto text = addCaption(caption, centreX, centreY, "captions");
    auto icons = display::newGroup(std::static_pointer_cast<display::Group>(shared_from_this()));
    icons->x = centreX;
    icons->y = text->y + iconGap() + kVolumeIcons[0].h / 2;
    // The icons lie on top of one another at the group's centre, and their index is the level they
    // stand for, which showVolume and getShownVolume rely on.
    for (const auto& icon : kVolumeIcons) volumes_[control].push_back(addIcon(icons, icon, 0, 0));
    // The group joins elements_ rather than its icons: reveal fades the group's alpha while
    // showVolume switches the icons' visibility, so neither undoes the other.
    elements_.push_back(icons);
    // The square is sized from the first icon, so the touch area stays the same whichever level
    // shows, even for the narrower low icon.
    const double half = kVolumeIcons[0].w / 2;
    const display::Bounds iconBox{centreX - half, icons->y - half, centreX + half, icons->y + half};
    addControl(control, unite(boxOf(*text), iconBox), kSettingPadding);
    // Has to follow the filling of volumes_, since showVolume does nothing for a name it cannot
    // find.
    showVolume(control, storedVolume(control));
}

void MenuSection::buildSettings() {
    const double cx = display::contentWidth() / 2;
    addSectionIcon(kSettingsIcon);
    const double first = 0.29 * body_ + (device::get().isTall ? 20 : 0);
    addVolume("music", "music volume", cx - 70, first);
    addVolume("effects", "effects volume", cx + 70, first);
    // The tutorial can be replayed only by a player who has been through it.
    const bool tutorial = globals::ONBOARDED;
    // Without the tutorial beside it, feedback moves to the middle of the row.
    addSetting("feedback", "send feedback", tutorial ? cx - 70 : cx, 0.5 * body_);
    if (tutorial) addSetting("tutorial", "view tutorial", cx + 70, 0.5 * body_);
    addSetting("reset", "reset game", cx - 70, 0.71 * body_);
    addClearMarks(cx + 70, 0.71 * body_);
}

// --- Daily ---

// Today's level under its caption with the streak beneath, then the last days in rows of six,
// newest first; a day already solved carries a check under its number.
void MenuSection::buildDaily() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    const double cx = display::contentWidth() / 2;
    addSectionIcon(kDailyIcon);
    // The date is taken once, so the streak, today's control and the list agree even if midnight
    // passes during the build.
    const calendar::Date today = calendar::today();
    const auto solved = dailydata::completedDates();
    auto isDone = [&](const calendar::Date& date) {
        return std::find(solved.begin(), solved.end(), date) != solved.end();
    };

    const double todayY = 0.17 * body_;
    auto caption = addCaption("today", cx, todayY, "captions");
    auto play = addIcon(self, kPlayIcon, cx + 1, caption->y + iconGap() + kPlayIcon.h / 2);
    elements_.push_back(play);
    // A device clock outside the calendar's days (one reset to 1969, say) has no level to offer.
    if (calendar::inRange(today)) addControl("today", unite(boxOf(*caption), boxOf(*play)), kSettingPadding);
    // Holds the lowest box above the list, the play icon's or else the streak's; the list is
    // fitted beneath its bottom edge.
    display::Bounds above = boxOf(*play);
    if (const int days = dailydata::currentStreak(today); days > 0) {
        auto streak = addCaption(dailydata::streakText(days), cx, play->y + kPlayIcon.h / 2 + 18, "captions");
        streak->name = "streak";
        above = boxOf(*streak);
    }

    const auto& t = theme();
    auto found = t.texts.find("captions");
    // The same fallback as in addCaption, so the day grid and the captions agree on size when the
    // theme has no captions style.
    fonts::TextStyle style;
    style.size = 16;
    if (found != t.texts.end()) style = found->second;
    DailyDays days({t.fontOf(style), style.size, std::max(DailyDays::kLabelMinSize, 0.55 * style.size)},
                   DAILY_DAYS);
    const double placeY = 0.47 * body_;
    // The caption is made before the fit because its height goes into the upper limit passed to
    // fit.
    auto listCaption = addCaption("the last 30 days", cx, placeY, "captions");
    days.fit(placeY, above.yMax + listCaption->height / 2 + 6, 0.97 * body_);
    // Moved by the difference rather than set to captionY, which keeps the style's vertical
    // offset: if the fit puts the caption 12 below placeY, the text goes down by 12 from wherever
    // its style had placed it.
    listCaption->y += days.captionY() - placeY;

    auto grid = display::newGroup(self);
    grid->name = "days";
    // Counting back from 3 March, k of 0 to 2 stays in March; k of 3 gives the last day of
    // February, whose next day falls in another month, so that tile names its month too.
    for (int k = 0; k < DAILY_DAYS; ++k) {
        const auto date = calendar::addDays(today, -k);
        if (!calendar::inRange(date)) continue;  // on the calendar's first days the list is shorter
        // The month is named on the newest day shown of each month: today, then each month's last day.
        const bool monthShown = k == 0 || calendar::addDays(date, 1).month != date.month;
        // addTile draws the day and hands back the box for its touch area. The control is named by
        // date, not by k, so a name keeps meaning the same day when today moves on.
        addControl("day-" + calendar::formatDate(date),
                   days.addTile(grid, accent_, date, k, cx, isDone(date), monthShown), kDayPadding);
    }
    // The grid counts as one element, so its tiles fade in together instead of stretching the
    // stagger by 100 ms for each day.
    elements_.push_back(grid);
}

// A caption over two icons, of which only the one of the current state shows.
void MenuSection::addClearMarks(double centreX, double centreY) {
    auto text = addCaption("clear marks", centreX, centreY, "captions");
    auto icons = display::newGroup(std::static_pointer_cast<display::Group>(shared_from_this()));
    icons->x = centreX;
    icons->y = text->y + iconGap() + kClearMarksIcons[0].h / 2;
    for (const auto& icon : kClearMarksIcons) clearMarks_.push_back(addIcon(icons, icon, 0, 0));
    elements_.push_back(icons);
    const double half = kClearMarksIcons[0].w / 2;
    const display::Bounds iconBox{centreX - half, icons->y - half, centreX + half, icons->y + half};
    addControl("clearmarks", unite(boxOf(*text), iconBox), kSettingPadding);
    showClearMarks(clearmarks::isOn());
}

void MenuSection::showClearMarks(bool on) {
    // With on true the icon at index 1 shows, with on false the one at index 0. In a section
    // without these icons the loop has nothing to do.
    for (size_t k = 0; k < clearMarks_.size(); ++k) clearMarks_[k]->isVisible = (k == 1) == on;
}

bool MenuSection::getShownClearMarks() const {
    return clearMarks_.size() == 2 && clearMarks_[1]->isVisible;
}

// Any name other than "music" reads the effects volume.
int MenuSection::storedVolume(const std::string& which) {
    return settings::read(which == "music" ? settings::keys::musicVolume : settings::keys::effectsVolume);
}

// A level outside 0 to 2 hides all the icons, after which getShownVolume returns -1. A section
// without that control ignores the call.
void MenuSection::showVolume(const std::string& which, int level) {
    auto found = volumes_.find(which);
    if (found == volumes_.end()) return;
    for (size_t k = 0; k < found->second.size(); ++k)
        found->second[k]->isVisible = static_cast<int>(k) == level;
}

int MenuSection::getShownVolume(const std::string& which) const {
    auto found = volumes_.find(which);
    if (found == volumes_.end()) return -1;
    for (size_t k = 0; k < found->second.size(); ++k)
        if (found->second[k]->isVisible) return static_cast<int>(k);
    return -1;
}

// --- Queries and fades ---

std::shared_ptr<utils::HitArea> MenuSection::getControl(const std::string& control) const {
    auto found = controls_.find(control);
    return found != controls_.end() ? found->second : nullptr;
}

display::TextPtr MenuSection::getCaption(const std::string& english) const {
    auto found = captions_.find(english);
    return found != captions_.end() ? found->second : nullptr;
}

void MenuSection::tween(const display::ObjectPtr& object, transition::Params params) {
    // Finished handles are swept out before each new one is added, so the list does not keep
    // growing while the section lives.
    std::erase_if(tweens_, [](const transition::TweenHandle& h) { return !transition::isActive(h); });
    tweens_.push_back(transition::to(object, std::move(params)));
}

void MenuSection::reveal() {
    double delay = 0;
    for (const auto& element : elements_) {
        // Hidden at once, not by the tween: a later element would otherwise stay visible until its
        // delay had passed.
        element->alpha = 0;
        if (element == sectionIcon_) {
            // The resting place is read before the icon is pushed down, because the tween has to
            // end there.
            const double place = element->y;
            element->y = place + kSectionIconRise;
            tween(element, {.y = place, .alpha = 1, .time = 500, .delay = delay, .easing = easing::outCubic});
        } else {
            tween(element, {.alpha = 1, .time = 2000, .delay = delay, .easing = easing::outCubic});
        }
        delay += kStagger;
    }
}

// Fades the section's own alpha and leaves those of its elements alone. Without thenRemove the
// section stays in its parent at alpha 0 with its touch listeners still attached. The callback
// holds the section weakly, so a pending fade does not keep it alive.
void MenuSection::fadeOut(double ms, bool thenRemove) {
    tween(shared_from_this(), {.alpha = 0,
                               .time = ms,
                               .easing = easing::outQuint,
                               .onComplete = [weak = display::weakOf(this), thenRemove] {
                                   auto self = weak.lock();
                                   if (!self || !thenRemove) return;
                                   self->destroy();
                                   self->removeSelf();
                               }});
}

}  // namespace game
