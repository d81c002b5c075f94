#include "game/classes/Menu.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.hpp"
#include "engine/system/Log.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/HomeHost.hpp"
#include "game/classes/menu/HomeActions.hpp"
#include "game/classes/menu/HomeControl.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"

namespace game {

namespace {

// The logo and play are laid out on a board of five hues, whatever the showcase on show: the logo
// on its middle row, play on row 4. The small controls stand on row 2 of the showcase itself.
constexpr double kLayoutColumns = 5;
// How long the intro's marks take to finish their slide onto the logo once home is up.
constexpr double kMarksArrival = 1000;

const utils::Icon kAboutIcon{"assets/img/home/about.png", 22, 21};
const utils::Icon kLeaderboardsIcon{"assets/img/home/leaderboards.png", 25, 25};
const utils::Icon kAchievementsIcon{"assets/img/home/achievements.png", 25, 25};
const utils::Icon kSettingsIcon{"assets/img/home/settings.png", 20, 21};
const utils::Icon kDailyIcon{"assets/img/home/daily.png", 23, 23};
const utils::Icon kPlayIcon{"assets/img/home/play.png", 27, 35};
const utils::Icon kCloseIcon{"assets/img/close.png", 17, 17};
const utils::Icon kLogoIcon{"assets/img/home/logo.png", 212, 53};

}  // namespace

// --- Building ---

std::shared_ptr<Menu> Menu::create(Properties properties) {
    std::shared_ptr<Menu> menu(new Menu());
    menu->host_ = properties.host;
    if (properties.parent) properties.parent->insert(menu);
    menu->build();
    return menu;
}

Menu::~Menu() {
    work_.cancelTimers();
    work_.cancelTweens();
    transition::cancel(pulse_);
    outgoingFades_.cancelAll();
    rowGlides_.cancelAll();
    for (auto* c : allControls()) {
        transition::cancel(c->fadeOut);
        transition::cancel(c->fadeIn);
    }
    unsubscribeCues();
}

void Menu::build() {
    name = "home menu";
    showcases_ = getShowcaseTable();
    index_ = chooseFirstShowcase();
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    arrangementLayer_ = display::newGroup(self);
    homeLayer_ = display::newGroup(self);
    sectionLayer_ = display::newGroup(self);
    closeLayer_ = display::newGroup(self);
    logoLayer_ = display::newGroup(self);
    arrangement_ = makeArrangement(index_);
    closeLayer_->alpha = 0;
    buildControls();
    colorize();
    unlock();
}

ArrangementPtr Menu::makeArrangement(int index) {
    const Showcase& showcase = showcases_.at(static_cast<size_t>(index - 1));
    auto record = gamedata::getLevelData(showcase.pathid, showcase.levelid);
    if (!record) {
        logging::print("home menu: no showcase level " + std::to_string(showcase.pathid) + "/" +
                       std::to_string(showcase.levelid));
        return nullptr;
    }
    auto arrangement = Arrangement::create(arrangementLayer_,
                                           {.data = std::move(*record), .id = index, .pace = Pace::Showcase});
    arrangement->setMgr(std::static_pointer_cast<Menu>(shared_from_this()));
    arrangement->position();
    // Named for logs and for the contrast measure, which reports the showcase under the marks.
    arrangement->name = "showcase " + std::to_string(index);
    return arrangement;
}

Menu::Control Menu::makeControl(const display::GroupPtr& layer, const std::string& controlName,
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
        c.hitArea->manager = weak_from_this();
    }
    return c;
}

void Menu::buildControls() {
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    const double s = std::ceil(contentW / kLayoutColumns);
    auto rowY = [&](int row) { return contentH / 2 - kLayoutColumns * s / 2 + (row - 0.5) * s; };
    const double midX = contentW / 2;
    const auto& d = device::get();
    // Four controls (daily among them) take the four-place layout; Android's fifth, achievements,
    // joins them at the same spacing.
    const std::vector<double> places =
        d.isAndroid
            ? std::vector<double>{midX - 2 * s - 12, midX - s - 6, midX, midX + s + 6, midX + 2 * s + 12}
            : std::vector<double>{midX - 1.5 * s - 9, midX - 0.5 * s - 4, midX + 0.5 * s + 3,
                                  midX + 1.5 * s + 9};
    const double row = smallControlsY();
    about_ = makeControl(homeLayer_, "about", kAboutIcon, places[0], row, 40);
    leaderboards_ = makeControl(homeLayer_, "leaderboards", kLeaderboardsIcon, places[1], row, 40);
    if (d.isAndroid)
        achievements_ = makeControl(homeLayer_, "achievements", kAchievementsIcon, places[2], row, 40);
    daily_ = makeControl(homeLayer_, "daily", kDailyIcon, places[places.size() - 2], row, 40);
    settings_ = makeControl(homeLayer_, "settings", kSettingsIcon, places.back(), row, 40);
    play_ = makeControl(homeLayer_, "play", kPlayIcon, midX + 1, rowY(4) + 1, 30);
    close_ = makeControl(closeLayer_, "close", kCloseIcon, midX, globals::HEADER_SLICE_HEIGHT / 2, 40);
    const auto [logoX, logoY] = getLogoPlace();
    logo_ = makeControl(logoLayer_, "logo", kLogoIcon, logoX, logoY, -1);
    for (auto* c : homeControls()) c->icon->alpha = 0;
    logo_.icon->alpha = 0;
}

std::pair<double, double> Menu::getLogoPlace() {
    return {display::contentWidth() / 2 + 1, display::contentHeight() / 2 + 2};
}

// Row 2 of the showcase on show: its hue count sets the rows, so the row moves with the showcase.
double Menu::smallControlsY() const {
    if (!arrangement_) {
        const double s = std::ceil(display::contentWidth() / kLayoutColumns);
        return display::contentHeight() / 2 - kLayoutColumns * s / 2 + 1.5 * s;
    }
    return arrangement_->y + arrangement_->getBlocksGroup()->y +
           arrangement_->getPositionAtCoordinate(2, 1).second;
}

std::vector<Menu::Control*> Menu::smallControls() {
    std::vector<Control*> list;
    for (auto* c : homeControls())
        if (c != &play_) list.push_back(c);
    return list;
}

// The small controls follow row 2 of a new showcase, gliding as the old one fades.
void Menu::placeSmallControls(double time) {
    const double rowY = smallControlsY();
    for (auto* c : smallControls()) {
        c->group->originalY = rowY;
        if (time <= 0)
            c->group->y = rowY;
        else
            rowGlides_.add(c->group, {.y = rowY, .time = time, .easing = easing::outQuad});
    }
}

std::vector<Menu::Control*> Menu::homeControls() {
    std::vector<Control*> list{&about_, &leaderboards_};
    if (achievements_.group) list.push_back(&achievements_);
    list.insert(list.end(), {&daily_, &settings_, &play_});
    return list;
}

std::vector<Menu::Control*> Menu::allControls() {
    auto list = homeControls();
    list.insert(list.end(), {&close_, &logo_});
    return list;
}

std::vector<const Menu::Control*> Menu::getHomeControls() const {
    auto list = const_cast<Menu*>(this)->homeControls();
    return {list.begin(), list.end()};
}

Menu::Control* Menu::control(const std::string& controlName) {
    for (auto* c : allControls())
        if (c->name == controlName) return c;
    return nullptr;
}

const Menu::Control* Menu::getControl(const std::string& controlName) const {
    return const_cast<Menu*>(this)->control(controlName);
}

bool Menu::isEnabled(const std::string& controlName) const {
    if (const auto* c = getControl(controlName)) return c->hitArea && c->hitArea->hasTouchListener();
    auto area = section_ ? section_->getControl(controlName) : nullptr;
    return area && area->hasTouchListener();
}

// --- Icons ---

// Each icon keeps the showcase's accent where that reads over the blocks under it, else the
// nearest lightness of it that does; the close control stands on row 1, the section's header.
void Menu::colorize(const colors::RGB& accent) {
    for (auto* c : allControls()) {
        if (!c->icon) continue;
        const auto ink = colors::withContrast(accent, coloursUnder(*c), colors::kMarkContrastAim);
        c->icon->setFillColor(ink.r, ink.g, ink.b);
    }
}

std::vector<colors::RGB> Menu::coloursUnder(const Control& c) const {
    if (!arrangement_ || !c.group) return {};
    if (&c == &close_) return arrangement_->getRowColours(1, 1);
    // The small controls follow row 2 of whichever showcase is on show (they glide to it).
    if (&c != &logo_ && &c != &play_) return arrangement_->getRowColours(2, 2);
    display::Bounds box;
    c.group->localToContent(-c.image.w / 2.0, -c.image.h / 2.0, box.xMin, box.yMin);
    c.group->localToContent(c.image.w / 2.0, c.image.h / 2.0, box.xMax, box.yMax);
    return arrangement_->getColoursUnder(box);
}

colors::RGB Menu::getSectionAccent() const {
    const auto accent = getShowcase().accent();
    if (!arrangement_) return accent;
    // A section stands on the menu layout's body, the second row.
    return colors::withContrast(accent, arrangement_->getRowColours(2, 2), colors::kMarkContrastAim);
}

void Menu::insertIconOverlay(Control& c, bool immediate) {
    forceIconOverlay(c);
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
    c.fadeOut = transition::to(old, {.alpha = 0,
                                     .time = 1250,
                                     .easing = easing::inQuad,
                                     .onComplete = [weak = display::weakOf(this), &c, old] {
                                         old->removeSelf();
                                         if (weak.lock() && c.outgoing == old) c.outgoing.reset();
                                     }});
}

// Ends a cross-fade at once: the old icon goes and the new one stands in full.
void Menu::forceIconOverlay(Control& c) {
    transition::cancel(c.fadeOut);
    if (transition::cancel(c.fadeIn) && c.icon) c.icon->alpha = 1;
    if (c.outgoing) c.outgoing->removeSelf();
    c.outgoing.reset();
}

void Menu::replaceIconsAtOnce() {
    for (auto* c : allControls()) insertIconOverlay(*c, true);
    colorize();
}

void Menu::crossFadeIcons() {
    for (auto* c : allControls()) insertIconOverlay(*c, false);
    colorize();
}

// --- Entrances ---

void Menu::reveal() {
    state_ = State::Entering;
    hideHomeControlsAtOnce();
    hideLogo(true);
    replaceIconsAtOnce();
    if (globals::logo) {
        introEntrance();
    } else {
        if (arrangement_) arrangement_->forceFade(false);
        work_.after(750, [](Menu& self) {
            self.fadeInLogo();
            self.fadeInHomeControls(1500);
            self.enableHomeControls();
            self.state_ = State::Home;
        });
    }
    subscribeCues();
}

// After the intro the word-marks stand where the logo comes: a white veil lets the palette
// come through slowly while the marks give way to the logo.
void Menu::introEntrance() {
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    whiteout_ = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()), contentW / 2,
                                 contentH / 2, contentW * 1.5, contentH * 1.5);
    whiteout_->name = "intro veil";
    logoLayer_->toFront();
    if (arrangement_) {
        arrangement_->showBlocksImmediately();
        arrangement_->setBaseReference(arrangement_->findBlockAtPosition(3, 1));
        arrangement_->updateBase();
    }
    const double arrival = bringMarksHome();
    if (arrival > 0)
        work_.after(arrival, [](Menu& self) { self.fadeInLogo(); });
    else
        fadeInLogo();
    for (auto* c : homeControls()) c->group->alpha = 1;
    work_.tween(whiteout_, {.alpha = 0,
                            .time = 4000,
                            .delay = 100,
                            .easing = easing::linear,
                            .onComplete = [weak = display::weakOf(this)] {
                                auto self = weak.lock();
                                if (!self) return;
                                if (self->whiteout_) self->whiteout_->removeSelf();
                                self->whiteout_.reset();
                                self->enableHomeControls();
                                self->state_ = State::Home;
                            }});
}

// The intro's last slide may still be under way when the home screen appears: the marks finish
// it here, onto the logo's own place, and the logo comes in under them only once they stand
// there, so the name never shows twice. The marks belong to the stage, not to the menu: their
// moves and fade run to their end whatever happens to the menu, so that they never stay half
// drawn over the next scenes. Returns how long until the marks stand on the logo.
double Menu::bringMarksHome() {
    const auto [homeX, homeY] = getLogoPlace();
    bool travelling = false;
    for (const auto& mark : {globals::logo, globals::logo3})
        if (mark && transition::cancel(mark) > 0) travelling = true;
    for (const auto& mark : {globals::logo, globals::logo3}) {
        if (!mark) continue;
        if (!travelling) {
            mark->x = homeX;
            mark->y = homeY;
            transition::to(mark, {.alpha = 0, .time = 1500, .delay = 1000, .easing = easing::outExpo});
            continue;
        }
        transition::to(mark, {.x = homeX,
                              .y = homeY,
                              .alpha = 1,
                              .time = kMarksArrival,
                              .easing = easing::inOutCubic,
                              .onComplete = [weak = std::weak_ptr<display::Image>(mark)] {
                                  if (auto arrived = weak.lock())
                                      transition::to(arrived,
                                                     {.alpha = 0, .time = 1500, .easing = easing::outExpo});
                              }});
    }
    return travelling ? kMarksArrival : 0;
}

void Menu::snap() {
    hideLogo(true);
    hideHomeControlsAtOnce();
    replaceIconsAtOnce();
    if (arrangement_) arrangement_->showBlocksImmediately();
    subscribeCues();
}

void Menu::subscribeCues() {
    if (subscribed_) return;
    auto weak = display::weakOf(this);
    paletteCue_ = music::makeCueListener([weak] {
        if (auto self = weak.lock()) self->changeArrangement();
    });
    accentCue_ = music::makeCueListener([weak] {
        if (auto self = weak.lock()) self->pulsate();
    });
    music::subscribePaletteAnimation(paletteCue_);
    music::subscribeAccentAnimation(accentCue_);
    subscribed_ = true;
}

void Menu::unsubscribeCues() {
    if (!subscribed_) return;
    music::unsubscribePaletteAnimation(paletteCue_);
    music::unsubscribeAccentAnimation(accentCue_);
    subscribed_ = false;
}

// --- Home controls and logo ---

void Menu::enable(Control& c) {
    if (!c.hitArea) return;
    c.hitArea->clearTouchListener();
    c.hitArea->setTouchListener(listenerFor(c.name));
}

void Menu::disable(Control& c) {
    if (c.hitArea) c.hitArea->clearTouchListener();
}

void Menu::enableHomeControls() {
    for (auto* c : homeControls()) enable(*c);
}

void Menu::disableHomeControls() {
    for (auto* c : homeControls()) disable(*c);
}

void Menu::hideHomeControlsAtOnce() {
    for (auto* c : homeControls()) {
        disable(*c);
        transition::cancel(c->group.get());
        c->group->alpha = 0;
        c->group->y = c->group->originalY;  // a glide cut short still lands on its row
    }
}

void Menu::fadeInHomeControls(double time) {
    for (auto* c : homeControls())
        work_.tween(c->group, {.alpha = 1, .time = time, .easing = easing::outQuart});
}

void Menu::fadeInLogo() {
    work_.tween(logo_.group, {.alpha = 1, .time = 750, .easing = easing::outQuint});
}

void Menu::hideLogo(bool immediate) {
    if (immediate) {
        transition::cancel(logo_.group.get());
        logo_.group->alpha = 0;
    } else {
        work_.tween(logo_.group, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    }
}

void Menu::showHome() {
    fadeInLogo();
    transition::cancel(pulse_);
    play_.group->isVisible = true;
    play_.group->x = play_.group->originalX;
    play_.group->y = play_.group->originalY;
    play_.group->xScale = play_.group->yScale = 1;
    fadeInHomeControls(1500);
    enableHomeControls();
    unlock();
    state_ = State::Home;
}

// --- Music cues ---

void Menu::changeArrangement() {
    if (locked_ || state_ == State::Destroyed || showcases_.empty()) return;
    index_ = index_ % static_cast<int>(showcases_.size()) + 1;
    auto fresh = makeArrangement(index_);
    if (!fresh) return;
    if (auto old = std::exchange(arrangement_, fresh)) {
        outgoing_.push_back(old);
        outgoingFades_.add(old, {.alpha = 0,
                                 .time = 2000,
                                 .easing = easing::outQuad,
                                 .onComplete = [weak = display::weakOf(this), old] {
                                     old->destroy();
                                     old->removeSelf();
                                     if (auto self = weak.lock()) std::erase(self->outgoing_, old);
                                 }});
    }
    crossFadeIcons();
    placeSmallControls(2000);
    arrangement_->forceFade(true);
}

void Menu::pulsate() {
    transition::cancel(pulse_);
    pulse_ = transition::to(play_.group,
                            {.xScale = 1.25,
                             .yScale = 1.25,
                             .time = 750,
                             .easing = easing::inExpo,
                             .onComplete = [weak = display::weakOf(this)] {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 self->pulse_ = transition::to(
                                     self->play_.group,
                                     {.xScale = 1, .yScale = 1, .time = 1250, .easing = easing::outElastic});
                             }});
}

// --- The chapter selector and the sections ---

void Menu::play() {
    play_.group->isVisible = false;
    lock();
    hideHomeControlsAtOnce();
    work_.tween(logo_.group, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    // Whatever its hue count, the showcase lays its band where the selector's comes.
    if (arrangement_) arrangement_->expand("path", true, Arrangement::getSelectorBand());
    state_ = State::Paths;
    work_.after(500, [](Menu& self) {
        if (auto* host = self.getHost()) host->showPaths();
    });
}

void Menu::open(MenuSection::Kind kind) {
    work_.cancelTweens();
    work_.tween(
        closeLayer_,
        {.alpha = 1, .time = 750, .easing = easing::outQuint, .onComplete = [weak = display::weakOf(this)] {
             auto self = weak.lock();
             if (self && self->state_ == State::Section) self->enable(self->close_);
         }});
    for (auto* c : homeControls()) {
        disable(*c);
        forceIconOverlay(*c);
        work_.tween(c->group, {.alpha = 0, .time = 500, .easing = easing::outExpo});
    }
    work_.tween(logo_.group, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    section_ = MenuSection::create({.parent = sectionLayer_,
                                    .kind = kind,
                                    .accent = getSectionAccent(),
                                    .rowCount = arrangement_ ? arrangement_->getRowCount() : 5});
    listenToSection();
    section_->reveal();
    if (arrangement_) arrangement_->expand("menu");
    state_ = State::Section;
}

void Menu::listenToSection() {
    for (const auto& [controlName, area] : section_->getControls())
        area->setTouchListener(listenerFor(controlName));
}

void Menu::close() {
    work_.cancelTweens();
    disable(close_);
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    if (section_) {
        section_->destroy();
        section_->fadeOut(250, true);
        section_.reset();
    }
    if (arrangement_) arrangement_->contract();
    work_.after(400, [](Menu& self) { self.showHome(); });
}

double Menu::prepForExit() {
    lock();
    state_ = State::Exiting;
    const auto screen = display::screenBounds();
    shield_ = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()),
                               (screen.xMin + screen.xMax) / 2, (screen.yMin + screen.yMax) / 2,
                               screen.width(), screen.height());
    shield_->name = "home menu shield";
    shield_->isVisible = false;
    shield_->isHitTestable = true;
    shield_->setTouchListener([](const display::TouchEvent&) { return true; });
    disable(close_);
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    if (section_) section_->fadeOut(500, false);
    const int rows = arrangement_ ? arrangement_->getRowCount() : 0;
    const double wait = rows * rows * 10 + 500;
    if (arrangement_) {
        arrangement_->fadeOut();
        work_.after(wait, [](Menu& self) {
            if (self.arrangement_) self.arrangement_->fadeOutBase();
        });
    }
    return wait;
}

void Menu::viewTutorial() {
    designEvent("Replay:Tutorial", "Settings");
    const double wait = prepForExit();
    work_.after(wait + 1000, [](Menu& self) {
        if (auto* host = self.getHost()) host->replayTutorial();
    });
}

void Menu::playDaily(const calendar::Date& date) {
    // Only a day that has come, at most the section's days back, and one the calendar counts.
    const int64_t back = calendar::dayNumber(calendar::today()) - calendar::dayNumber(date);
    if (back < 0 || back >= MenuSection::DAILY_DAYS || !calendar::inRange(date)) return;
    const std::string text = calendar::formatDate(date);
    designEvent("Daily:Play", "Daily", text);
    const double wait = prepForExit();
    work_.after(wait + 250, [text](Menu& self) {
        if (auto* host = self.getHost()) host->playDaily(text);
    });
}

int Menu::toggleVolume(const std::string& which) {
    return home_actions::toggleVolume(which, section_.get());
}

// --- Presses ---

display::TouchListener Menu::listenerFor(const std::string& controlName) {
    return [weak = display::weakOf(this), controlName](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->handleTouch(controlName, event) : false;
    };
}

bool Menu::isHomeControl(const std::string& controlName) const {
    return controlName == "about" || controlName == "leaderboards" || controlName == "achievements" ||
           controlName == "daily" || controlName == "settings" || controlName == "play";
}

bool Menu::handleTouch(const std::string& controlName, const display::TouchEvent& event) {
    auto holder = event.target ? event.target->shared_from_this() : nullptr;
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(holder, event.id);
            lock();
            highlight(controlName);
            break;
        case display::TouchPhase::Moved:
            if (input::focus(event.id) != holder) break;
            if (std::abs(event.y - event.yStart) > globals::HEADER_SLICE_HEIGHT) {
                input::setFocus(nullptr, event.id);
                clearHighlight(false);
                // Nothing happened: the showcase may follow the music again.
                if (isHomeControl(controlName) && state_ == State::Home) unlock();
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            input::setFocus(nullptr, event.id);
            // The header slice is cleared by the contraction that closing runs.
            clearHighlight(controlName == "close");
            act(controlName);
            break;
    }
    return true;
}

// A home control lights the row of the arrangement under it; close lights the header slice.
void Menu::highlight(const std::string& controlName) {
    highlighted_.clear();
    if (!arrangement_) return;
    if (controlName == "close") {
        highlighted_.push_back(1);
    } else if (const auto* c = getControl(controlName); c && isHomeControl(controlName)) {
        double cx = 0, cy = 0, ox = 0, oy = 0;
        c->group->localToContent(0, 0, cx, cy);
        arrangement_->getBlocksGroup()->localToContent(0, 0, ox, oy);
        const double s = arrangement_->getBlockSize();
        if (s > 0) highlighted_.push_back(static_cast<int>(std::floor((cy - oy) / s)) + 1);
    }
    for (int row : highlighted_) arrangement_->dimBlocksInRow(row);
}

void Menu::clearHighlight(bool keepHeader) {
    if (arrangement_)
        for (int row : highlighted_)
            if (!(keepHeader && row == 1)) arrangement_->undimBlocksInRow(row);
    highlighted_.clear();
}

void Menu::act(const std::string& controlName) {
    const auto control = home_control::named(controlName);
    if (!control || home_actions::run(*control, controlName, section_.get())) return;
    switch (*control) {
        case HomeControl::Close:
            close();
            break;
        case HomeControl::Play:
            work_.cancelTweens();
            play();
            break;
        case HomeControl::About:
            open(MenuSection::Kind::About);
            break;
        case HomeControl::Settings:
            open(MenuSection::Kind::Settings);
            break;
        case HomeControl::Daily:
            open(MenuSection::Kind::Daily);
            break;
        case HomeControl::Today:
            playDaily(calendar::today());
            break;
        case HomeControl::Day:
            if (auto date = calendar::parseDate(controlName.substr(4))) playDaily(*date);
            break;
        case HomeControl::Tutorial:
            viewTutorial();
            break;
        default:
            break;
    }
}

void Menu::designEvent(const std::string& id, const std::string& area,
                       const std::optional<std::string>& value) const {
    home_actions::designEvent(id, area, value);
}

// --- Lifecycle ---

void Menu::stop() {
    state_ = State::Destroyed;
    work_.cancelTimers();
    work_.cancelTweens();
    rowGlides_.cancelAll();
    transition::cancel(pulse_);
    disableHomeControls();
    disable(close_);
    unsubscribeCues();
    lock();
    if (section_) section_->destroy();  // its tweens and touches; its drawing stays
    outgoingFades_.cancelAll();
    if (arrangement_) arrangement_->stop();
}

void Menu::destroy() {
    stop();
    for (auto* c : allControls()) forceIconOverlay(*c);
    if (section_) {
        section_->removeSelf();
        section_.reset();
    }
    dropOutgoing();
    if (arrangement_) {
        arrangement_->destroy();
        arrangement_->removeSelf();
        arrangement_.reset();
    }
    for (auto* rect : {&shield_, &whiteout_}) {
        if (*rect) (*rect)->removeSelf();
        rect->reset();
    }
}

void Menu::dropOutgoing() {
    outgoingFades_.cancelAll();
    for (auto& old : outgoing_) {
        old->destroy();
        old->removeSelf();
    }
    outgoing_.clear();
}

}  // namespace game
