/*
 * Builds the home screen's icon controls, keeps them placed and coloured for the showcase on show,
 * and animates them. Each control is a group holding an icon: placement, glides and whole-control
 * fades act on the group, while cross-fades act on the icons inside it, so the two can run
 * together. build must come first, since the other methods work on the groups it makes. A replaced
 * icon arrives untinted, so colorize has to follow replace.
 */
#include "game/classes/menu/HomeIcons.hpp"

#include <cmath>

#include "engine/tween/Easing.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

// The logo and play are laid out on a board of five hues, whatever the showcase on show: the logo
// on its middle row, play on row 4. The small controls stand on row 2 of the showcase itself.
constexpr double kLayoutColumns = 5;

// Width and height set both the drawn size and the area coloursUnder samples around the group's
// centre: the logo, 212 by 53, reaches 106 to each side and 26.5 up and down.
const utils::Icon kAboutIcon{"assets/img/home/about.png", 22, 21};
const utils::Icon kLeaderboardsIcon{"assets/img/home/leaderboards.png", 25, 25};
const utils::Icon kAchievementsIcon{"assets/img/home/achievements.png", 25, 25};
const utils::Icon kSettingsIcon{"assets/img/home/settings.png", 20, 21};
const utils::Icon kDailyIcon{"assets/img/home/daily.png", 23, 23};
const utils::Icon kPlayIcon{"assets/img/home/play.png", 27, 35};
const utils::Icon kCloseIcon{"assets/img/close.png", 17, 17};
const utils::Icon kLogoIcon{"assets/img/home/logo.png", 212, 53};

}  // namespace

// The place is also kept in originalX and originalY, which restorePlay and hideHomeAtOnce return
// to. A negative margin means no touch area, and enable and disable then do nothing for that
// control.
HomeIcons::Control HomeIcons::makeControl(const display::GroupPtr& layer, const std::string& controlName,
                                          const utils::Icon& image, double atX, double atY, double margin) {
    Control c;
    c.name = controlName;
    c.image = image;
    c.group = display::newGroup(layer);
    c.group->name = controlName;
    c.group->x = c.group->originalX = atX;
    c.group->y = c.group->originalY = atY;
    c.icon = display::newImage(c.group, image.path, image.w, image.h);
    if (margin >= 0) {
        c.hitArea = utils::createHitArea(c.group, c.icon, margin);
        c.hitArea->name = controlName;
        c.hitArea->manager = manager_;
    }
    return c;
}

void HomeIcons::build(const Layers& layers, const Arrangement* shown) {
    // Set before any makeControl call, which copies it into each touch area.
    manager_ = layers.manager;
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    const double s = std::ceil(contentW / kLayoutColumns);
    // The centre of a row, counted from 1, on a five-row board centred on the screen. With content
    // 320 by 480, s is 64 and the board's top is at 80, so row 4 is centred at 80 + 3.5 * 64 =
    // 304.
    auto boardRowY = [&](int row) { return contentH / 2 - kLayoutColumns * s / 2 + (row - 0.5) * s; };
    const double midX = contentW / 2;
    const auto& d = device::get();
    // Four controls (daily among them) take the four-place layout; Android's fifth, achievements,
    // joins them at the same spacing.
    const std::vector<double> places =
        d.isAndroid
            ? std::vector<double>{midX - 2 * s - 12, midX - s - 6, midX, midX + s + 6, midX + 2 * s + 12}
            : std::vector<double>{midX - 1.5 * s - 9, midX - 0.5 * s - 4, midX + 0.5 * s + 3,
                                  midX + 1.5 * s + 9};
    const double row = rowY(shown);
    about_ = makeControl(layers.home, "about", kAboutIcon, places[0], row, 40);
    leaderboards_ = makeControl(layers.home, "leaderboards", kLeaderboardsIcon, places[1], row, 40);
    if (d.isAndroid)
        achievements_ = makeControl(layers.home, "achievements", kAchievementsIcon, places[2], row, 40);
    // Counted from the end, so daily and settings take the last two places in both layouts:
    // indexes 2 and 3 of four, or 3 and 4 of five, where achievements has index 2.
    daily_ = makeControl(layers.home, "daily", kDailyIcon, places[places.size() - 2], row, 40);
    settings_ = makeControl(layers.home, "settings", kSettingsIcon, places.back(), row, 40);
    play_ = makeControl(layers.home, "play", kPlayIcon, midX + 1, boardRowY(4) + 1, 30);
    close_ = makeControl(layers.close, "close", kCloseIcon, midX, globals::HEADER_SLICE_HEIGHT / 2, 40);
    const auto [logoX, logoY] = logoPlace();
    logo_ = makeControl(layers.logo, "logo", kLogoIcon, logoX, logoY, -1);
    // The icons themselves are made transparent here, not their groups, so fadeInHome alone does
    // not bring them into view; replace puts in fresh icons. home() leaves out close, whose icon
    // keeps its alpha.
    for (auto* c : home()) c->icon->alpha = 0;
    logo_.icon->alpha = 0;
}

std::pair<double, double> HomeIcons::logoPlace() {
    return {display::contentWidth() / 2 + 1, display::contentHeight() / 2 + 2};
}

// Row 2 of the showcase on show: its hue count sets the rows, so the row moves with the showcase.
double HomeIcons::rowY(const Arrangement* shown) {
    // With no showcase, this is the centre of row 2 on the five-hue board: 1.5 blocks below its
    // top.
    if (!shown) {
        const double s = std::ceil(display::contentWidth() / kLayoutColumns);
        return display::contentHeight() / 2 - kLayoutColumns * s / 2 + 1.5 * s;
    }
    return shown->y + shown->getBlocksGroup()->y + shown->getPositionAtCoordinate(2, 1).second;
}

std::vector<HomeIcons::Control*> HomeIcons::home() {
    std::vector<Control*> list{&about_, &leaderboards_};
    // The group exists only where build made the control, so elsewhere achievements is missing
    // from every list and named("achievements") gives null.
    if (achievements_.group) list.push_back(&achievements_);
    list.insert(list.end(), {&daily_, &settings_, &play_});
    return list;
}

std::vector<const HomeIcons::Control*> HomeIcons::home() const {
    // The cast is sound because the other overload only reads members; the pointers handed back
    // are const again.
    auto list = const_cast<HomeIcons*>(this)->home();
    return {list.begin(), list.end()};
}

std::vector<HomeIcons::Control*> HomeIcons::small() {
    std::vector<Control*> list;
    for (auto* c : home())
        if (c != &play_) list.push_back(c);
    return list;
}

std::vector<HomeIcons::Control*> HomeIcons::all() {
    auto list = home();
    list.insert(list.end(), {&close_, &logo_});
    return list;
}

HomeIcons::Control* HomeIcons::named(const std::string& controlName) {
    for (auto* c : all())
        if (c->name == controlName) return c;
    return nullptr;
}

const HomeIcons::Control* HomeIcons::named(const std::string& controlName) const {
    return const_cast<HomeIcons*>(this)->named(controlName);
}

// The close control stands on row 1, the section's header.
void HomeIcons::colorize(const colors::RGB& accent, const Arrangement* shown) {
    for (auto* c : all()) {
        // Before build there are no icons to tint. During a cross-fade only the new icon is
        // tinted, and the outgoing one keeps its old colour.
        if (!c->icon) continue;
        const auto ink = colors::withContrast(accent, coloursUnder(*c, shown), colors::kMarkContrastAim);
        c->icon->setFillColor(ink.r, ink.g, ink.b);
    }
}

std::vector<colors::RGB> HomeIcons::coloursUnder(const Control& c, const Arrangement* shown) const {
    if (!shown || !c.group) return {};
    if (&c == &close_) return shown->getRowColours(1, 1);
    // The small controls follow row 2 of whichever showcase is on show (they glide to it).
    if (&c != &logo_ && &c != &play_) return shown->getRowColours(2, 2);
    display::Bounds box;
    // Play and the logo do not follow a row, so the icon's box is taken to content coordinates,
    // with the group's current place and scale, to find the blocks beneath it.
    c.group->localToContent(-c.image.w / 2.0, -c.image.h / 2.0, box.xMin, box.yMin);
    c.group->localToContent(c.image.w / 2.0, c.image.h / 2.0, box.xMax, box.yMax);
    return shown->getColoursUnder(box);
}

void HomeIcons::replaceIcon(Control& c, bool immediate) {
    // Settles any cross-fade still running, so a control holds at most one outgoing icon.
    endCrossFade(c);
    auto fresh = display::newImage(nullptr, c.image.path, c.image.w, c.image.h);
    c.group->insert(0, fresh);
    auto old = std::exchange(c.icon, fresh);
    if (immediate) {
        if (old) old->removeSelf();
        return;
    }
    fresh->alpha = 0;
    c.fadeIn = transition::to(fresh, {.alpha = 1, .time = 750, .easing = easing::outQuad});
    if (!old) return;
    c.outgoing = old;
    // The old icon fades more slowly than the new one appears, so the control is never blank
    // between them: at 750 ms the new icon is full while the old is still at 1 - 0.6 * 0.6 = 0.64.
    c.fadeOut = transition::to(
        old, {.alpha = 0, .time = 1250, .easing = easing::inQuad, .onComplete = [weak = manager_, &c, old] {
                  old->removeSelf();
                  // The old image goes in any case, but the control is touched only while the
                  // manager lives, and cleared only if this image is still its outgoing one. The
                  // reference to the control stays good because HomeIcons cannot be copied.
                  if (weak.lock() && c.outgoing == old) c.outgoing.reset();
              }});
}

void HomeIcons::endCrossFade(Control& c) {
    transition::cancel(c.fadeOut);
    // Full alpha is set only if a fade-in was really cut short; an icon left transparent by build
    // stays so.
    if (transition::cancel(c.fadeIn) && c.icon) c.icon->alpha = 1;
    if (c.outgoing) c.outgoing->removeSelf();
    c.outgoing.reset();
}

void HomeIcons::replace(bool immediate) {
    for (auto* c : all()) replaceIcon(*c, immediate);
}

// Stops the tweens where they are, without settling them as endCrossFade does: alphas stay part
// way and an outgoing icon stays in its group.
void HomeIcons::cancelCrossFades() {
    for (auto* c : all()) {
        transition::cancel(c->fadeOut);
        transition::cancel(c->fadeIn);
    }
}

// The small controls follow row 2 of a new showcase, gliding as the old one fades.
void HomeIcons::followRow(const Arrangement* shown, double time, transition::TweenList& glides) {
    const double row = rowY(shown);
    for (auto* c : small()) {
        // Updated at once even when the group glides, so that hideHomeAtOnce can finish an
        // interrupted glide on the new row.
        c->group->originalY = row;
        if (time <= 0)
            c->group->y = row;
        else
            glides.add(c->group, {.y = row, .time = time, .easing = easing::outQuad});
    }
}

void HomeIcons::hideHomeAtOnce() {
    for (auto* c : home()) {
        disable(*c);
        // Cancelled before alpha and y are set, or a running tween would overwrite them.
        transition::cancel(c->group.get());
        c->group->alpha = 0;
        c->group->y = c->group->originalY;  // a glide cut short still lands on its row
    }
}

// Brings back only the look: touch areas cleared by hideHomeAtOnce need enable again.
void HomeIcons::fadeInHome(transition::TweenList& tweens, double time) {
    for (auto* c : home()) tweens.add(c->group, {.alpha = 1, .time = time, .easing = easing::outQuart});
}

// A new pulse cancels the last one and starts from whatever scale play has then. The same handle
// holds the swell and then the spring back, so stopPulse ends either half, leaving the scale as it
// is; restorePlay resets it.
void HomeIcons::pulsePlay() {
    transition::cancel(pulse_);
    pulse_ = transition::to(play_.group,
                            {.xScale = 1.25,
                             .yScale = 1.25,
                             .time = 750,
                             .easing = easing::inExpo,
                             .onComplete = [weak = manager_, this] {
                                 if (!weak.lock()) return;
                                 pulse_ = transition::to(
                                     play_.group,
                                     {.xScale = 1, .yScale = 1, .time = 1250, .easing = easing::outElastic});
                             }});
}

void HomeIcons::restorePlay() {
    transition::cancel(pulse_);
    auto& group = *play_.group;
    group.isVisible = true;
    group.x = group.originalX;
    group.y = group.originalY;
    group.xScale = group.yScale = 1;
}

void HomeIcons::enable(Control& c, display::TouchListener listener) {
    if (!c.hitArea) return;
    // Cleared first so that the new listener takes the old one's place.
    c.hitArea->clearTouchListener();
    c.hitArea->setTouchListener(std::move(listener));
}

void HomeIcons::disable(Control& c) {
    if (c.hitArea) c.hitArea->clearTouchListener();
}

}  // namespace game
