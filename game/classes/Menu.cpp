/*
 * Runs the home screen: a showcase of arrangements with the icons, the logo and at most one open
 * section above it. Touches come in by control name through handleTouch, which locks the showcase
 * and lights a row; on release, act opens a section, brings on the chapter selector, or leaves
 * through prepForExit and the host. Music cues change the arrangement meanwhile, unless the lock
 * or the Destroyed state holds it still. The delayed steps and most fades belong to work_, so that
 * stop can cancel them together before the menu goes.
 */
#include "game/classes/Menu.hpp"

#include "engine/tween/Easing.hpp"
#include "game/classes/HomeHost.hpp"
#include "game/classes/menu/HomeActions.hpp"
#include "game/classes/menu/HomeControl.hpp"
#include "game/classes/menu/HomePress.hpp"
#include "game/classes/menu/IntroMarks.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"

namespace game {

// --- Building ---

std::shared_ptr<Menu> Menu::create(Properties properties) {
    // Building is kept out of the constructor because build calls shared_from_this and
    // weak_from_this, which need a shared pointer to own the menu.
    std::shared_ptr<Menu> menu(new Menu());
    menu->host_ = properties.host;
    if (properties.parent) properties.parent->insert(menu);
    menu->build();
    return menu;
}

Menu::~Menu() {
    work_.cancelTimers();
    work_.cancelTweens();
    icons_.stopPulse();
    cycle_.stopFades();
    rowGlides_.cancelAll();
    icons_.cancelCrossFades();
    // Does nothing when stop has already unsubscribed, since subscribed_ is then false.
    unsubscribeCues();
}

void Menu::build() {
    name = "home menu";
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    // The layers are made from back to front: showcase, home icons, section, close control, logo.
    arrangementLayer_ = display::newGroup(self);
    homeLayer_ = display::newGroup(self);
    sectionLayer_ = display::newGroup(self);
    closeLayer_ = display::newGroup(self);
    logoLayer_ = display::newGroup(self);
    // The cycle starts before the icons are built, because they are given the arrangement on show.
    cycle_.start(arrangementLayer_, std::static_pointer_cast<Menu>(shared_from_this()), weak_from_this());
    closeLayer_->alpha = 0;
    icons_.build({.home = homeLayer_, .close = closeLayer_, .logo = logoLayer_, .manager = weak_from_this()},
                 shown().get());
    colorize();
    unlock();
}

// A control counts as enabled while its hit area has a touch listener. The icons are searched
// first, then the open section; an unknown name answers false.
bool Menu::isEnabled(const std::string& controlName) const {
    if (const auto* c = icons_.named(controlName)) return c->hitArea && c->hitArea->hasTouchListener();
    auto area = section_ ? section_->getControl(controlName) : nullptr;
    return area && area->hasTouchListener();
}

// --- Icons ---

std::vector<colors::RGB> Menu::coloursUnder(const Control& c) const {
    return icons_.coloursUnder(c, shown().get());
}

colors::RGB Menu::getSectionAccent() const {
    const auto accent = getShowcase().accent();
    // Without an arrangement there is nothing to contrast with, so the showcase's accent is used
    // as it is.
    if (!shown()) return accent;
    // A section stands on the menu layout's body, the second row.
    return colors::withContrast(accent, shown()->getRowColours(2, 2), colors::kMarkContrastAim);
}

// --- Entrances ---

void Menu::reveal() {
    state_ = State::Entering;
    icons_.hideHomeAtOnce();
    hideLogo(true);
    // Placed before being coloured, as an icon's colours depend on what lies under it.
    icons_.replace(true);
    colorize();
    if (globals::logo) {
        introEntrance();
    } else {
        if (shown()) shown()->forceFade(false);
        // The state stays Entering and the controls stay off until this wait is over, while the
        // arrangement fades in alone.
        work_.after(750, [](Menu& self) {
            self.fadeInLogo();
            self.icons_.fadeInHome(self.work_.tweens(), 1500);
            self.enableHomeControls();
            self.state_ = State::Home;
        });
    }
    // The cues are followed from the start of the entrance, not from its end: changeArrangement
    // does not look for Entering.
    subscribeCues();
}

// After the intro the word-marks stand where the logo comes: a white veil lets the palette
// come through slowly while the marks give way to the logo.
void Menu::introEntrance() {
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    // Half as large again as the content, so it reaches past the edges: 320 by 480 gives 480 by
    // 720, which is 80 more on either side and 120 more above and below.
    whiteout_ = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()), contentW / 2,
                                 contentH / 2, contentW * 1.5, contentH * 1.5);
    whiteout_->name = "intro veil";
    // The veil was added last and would cover the logo, so the logo's layer is raised above it.
    logoLayer_->toFront();
    if (shown()) {
        // The blocks stand complete at once, because here the fading veil does the revealing.
        shown()->showBlocksImmediately();
        shown()->base().setBaseReference(shown()->findBlockAtPosition(3, 1));
        shown()->base().updateBase();
    }
    const double arrival = intro_marks::bringHome(getLogoPlace());
    // A positive arrival is the wait until the marks reach the logo's place; otherwise there is
    // nothing to wait for and the logo fades in now.
    if (arrival > 0)
        work_.after(arrival, [](Menu& self) { self.fadeInLogo(); });
    else
        fadeInLogo();
    // Full alpha at once: the icons lie under the veil and appear as it clears.
    for (auto* c : icons_.home()) c->group->alpha = 1;
    work_.tween(whiteout_, {.alpha = 0,
                            .time = 4000,
                            .delay = 100,
                            .easing = easing::linear,
                            .onComplete = [weak = display::weakOf(this)] {
                                auto self = weak.lock();
                                if (!self) return;
                                if (self->whiteout_) self->whiteout_->removeSelf();
                                self->whiteout_.reset();
                                // The controls wake only now, 4100 after the start (a delay of 100
                                // and a fade of 4000). Until then no press on an icon can reach
                                // open or play, whose paths cancel the tweens in work_, this one
                                // included.
                                self->enableHomeControls();
                                self->state_ = State::Home;
                            }});
}

// Shows the finished showcase without an entrance. The logo and icons stay hidden and the state is
// left alone; showHome is what brings them in and enables them.
void Menu::snap() {
    hideLogo(true);
    icons_.hideHomeAtOnce();
    icons_.replace(true);
    colorize();
    if (shown()) shown()->showBlocksImmediately();
    subscribeCues();
}

void Menu::subscribeCues() {
    // Both entrances, reveal and snap, come here, so a second call must not subscribe twice. The
    // listeners are kept as members because unsubscribing needs the same ones.
    if (subscribed_) return;
    auto weak = display::weakOf(this);
    paletteCue_ = music::makeCueListener([weak] {
        if (auto self = weak.lock()) self->changeArrangement();
    });
    accentCue_ = music::makeCueListener([weak] {
        if (auto self = weak.lock()) self->icons_.pulsePlay();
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

void Menu::enableHomeControls() {
    for (auto* c : icons_.home()) enable(*c);
}

void Menu::disableHomeControls() {
    for (auto* c : icons_.home()) HomeIcons::disable(*c);
}

void Menu::fadeInLogo() {
    work_.tween(icons_.logo().group, {.alpha = 1, .time = 750, .easing = easing::outQuint});
}

void Menu::hideLogo(bool immediate) {
    if (immediate) {
        // A fade still running would raise the alpha again after it is set to 0.
        transition::cancel(icons_.logo().group.get());
        icons_.logo().group->alpha = 0;
    } else {
        work_.tween(icons_.logo().group, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    }
}

void Menu::showHome() {
    fadeInLogo();
    // Comes before the fade: play made its icon invisible, and raising the alpha alone would not
    // show it.
    icons_.restorePlay();
    icons_.fadeInHome(work_.tweens(), 1500);
    enableHomeControls();
    unlock();
    state_ = State::Home;
}

// --- Music cues ---

void Menu::changeArrangement() {
    // The cycle is asked last, so a locked menu does not step it and lose an arrangement unseen.
    // Once next succeeds, shown() is the new arrangement, and the icons are placed and coloured
    // for that one.
    if (locked_ || state_ == State::Destroyed || !cycle_.next()) return;
    icons_.replace(false);
    colorize();
    icons_.followRow(shown().get(), 2000, rowGlides_);
    shown()->forceFade(true);
}

// --- The chapter selector and the sections ---

void Menu::play() {
    icons_.play().group->isVisible = false;
    lock();
    icons_.hideHomeAtOnce();
    work_.tween(icons_.logo().group, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    // Whatever its hue count, the showcase lays its band where the selector's comes.
    if (shown()) shown()->layout().expand("path", true, ArrangementLayout::getSelectorBand());
    state_ = State::Paths;
    // Leaves the band 500 to open before the selector comes. Without a host nothing follows, and
    // the menu stays locked in Paths until showHome.
    work_.after(500, [](Menu& self) {
        if (auto* host = self.getHost()) host->showPaths();
    });
}

void Menu::open(MenuSection::Kind kind) {
    // Fades left over from an entrance or a return home would pull the same alphas the other way,
    // so they go first.
    work_.cancelTweens();
    work_.tween(
        closeLayer_,
        {.alpha = 1, .time = 750, .easing = easing::outQuint, .onComplete = [weak = display::weakOf(this)] {
             auto self = weak.lock();
             // The close control takes touches once it has fully appeared, and only if the section
             // is still the current state by then.
             if (self && self->state_ == State::Section) self->enable(self->icons_.close());
         }});
    for (auto* c : icons_.home()) {
        HomeIcons::disable(*c);
        icons_.endCrossFade(*c);
        work_.tween(c->group, {.alpha = 0, .time = 500, .easing = easing::outExpo});
    }
    work_.tween(icons_.logo().group, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    section_ = MenuSection::create({.parent = sectionLayer_,
                                    .kind = kind,
                                    .accent = getSectionAccent(),
                                    .rowCount = shown() ? shown()->getRowCount() : 5});
    // Attached before the reveal, so the section's controls already have their listeners as it
    // comes in.
    listenToSection();
    section_->reveal();
    if (shown()) shown()->layout().expand("menu");
    state_ = State::Section;
}

void Menu::listenToSection() {
    for (const auto& [controlName, area] : section_->getControls())
        area->setTouchListener(listenerFor(controlName));
}

void Menu::close() {
    work_.cancelTweens();
    // Disabled at once, so that a second tap during the fade cannot close again.
    HomeIcons::disable(icons_.close());
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    if (section_) {
        section_->destroy();
        // The section fades on in its layer after section_ lets go of it, and isEnabled stops
        // finding its controls at once.
        section_->fadeOut(250, true);
        section_.reset();
    }
    if (shown()) shown()->layout().contract();
    // Waits until the fades of 250 are over, with 150 to spare, before the icons return. The state
    // remains Section until then.
    work_.after(400, [](Menu& self) { self.showHome(); });
}

// Starts the way out and returns how long the caller must wait before asking the host for the next
// screen. The menu stays locked, and nothing here brings it back.
double Menu::prepForExit() {
    lock();
    state_ = State::Exiting;
    const auto screen = display::screenBounds();
    shield_ = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()),
                               (screen.xMin + screen.xMax) / 2, (screen.yMin + screen.yMax) / 2,
                               screen.width(), screen.height());
    shield_->name = "home menu shield";
    // Invisible yet hit-testable: it takes the touches over the whole screen while the showcase
    // still shows through.
    shield_->isVisible = false;
    shield_->isHitTestable = true;
    shield_->setTouchListener([](const display::TouchEvent&) { return true; });
    HomeIcons::disable(icons_.close());
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
    if (section_) section_->fadeOut(500, false);
    const int rows = shown() ? shown()->getRowCount() : 0;
    // Grows with the number of cells, 10 for each, plus 500: 6 rows give 36 * 10 + 500 = 860.
    // Without an arrangement it is 500.
    const double wait = rows * rows * 10 + 500;
    if (shown()) {
        shown()->fadeOut();
        // The base goes after the blocks above it have had their time to fade.
        work_.after(wait, [](Menu& self) {
            if (self.shown()) self.shown()->base().fadeOutBase();
        });
    }
    return wait;
}

void Menu::viewTutorial() {
    home_actions::designEvent("Replay:Tutorial", "Settings");
    const double wait = prepForExit();
    work_.after(wait + 1000, [](Menu& self) {
        if (auto* host = self.getHost()) host->replayTutorial();
    });
}

void Menu::playDaily(const calendar::Date& date) {
    // Only a day that has come, at most the section's days back, and one the calendar counts.
    const int64_t back = calendar::dayNumber(calendar::today()) - calendar::dayNumber(date);
    // Today gives 0 and passes, tomorrow gives -1 and is refused; a day exactly DAILY_DAYS back is
    // refused too, so today counts as one of those days.
    if (back < 0 || back >= MenuSection::DAILY_DAYS || !calendar::inRange(date)) return;
    const std::string text = calendar::formatDate(date);
    home_actions::designEvent("Daily:Play", "Daily", text);
    const double wait = prepForExit();
    // The text is captured by copy, because the date is a reference that may be gone when the
    // timer runs. With 6 rows the host is asked after 860 + 250 = 1110.
    work_.after(wait + 250, [text](Menu& self) {
        if (auto* host = self.getHost()) host->playDaily(text);
    });
}

// --- Presses ---

display::TouchListener Menu::listenerFor(const std::string& controlName) {
    return [weak = display::weakOf(this), controlName](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->handleTouch(controlName, event) : false;
    };
}

// Separates the icons of the home state from close and the section's controls; highlight and the
// unlocking of an abandoned press depend on it.
bool Menu::isHomeControl(const std::string& controlName) const {
    return controlName == "about" || controlName == "leaderboards" || controlName == "achievements" ||
           controlName == "daily" || controlName == "settings" || controlName == "play";
}

bool Menu::handleTouch(const std::string& controlName, const display::TouchEvent& event) {
    // The steps hold references to this call's locals, so they may run only before follow returns.
    HomePress::Steps steps;
    steps.began = [&] {
        lock();
        highlight(controlName);
    };
    steps.abandoned = [&] {
        press_.clear(shown().get(), false);
        // Nothing happened: the showcase may follow the music again.
        if (isHomeControl(controlName) && state_ == State::Home) unlock();
    };
    steps.released = [&] {
        // The header slice is cleared by the contraction that closing runs.
        press_.clear(shown().get(), controlName == "close");
        // The lock taken when the press began is kept through the action, so the showcase holds
        // still under a section or the selector until showHome unlocks it.
        act(controlName);
    };
    return HomePress::follow(event, steps);
}

// A home control lights the row of the arrangement under it; close lights the header slice.
void Menu::highlight(const std::string& controlName) {
    // Left empty for a section's own controls and when there is no arrangement, so no row is lit.
    std::optional<int> row;
    const auto* c = icons_.named(controlName);
    if (shown() && controlName == "close")
        row = 1;
    else if (shown() && c && isHomeControl(controlName))
        row = HomePress::rowUnder(*c->group, *shown());
    press_.light(shown().get(), row);
}

void Menu::act(const std::string& controlName) {
    const auto control = home_control::named(controlName);
    // Names that are no control end here, as do those home_actions has dealt with; the switch
    // handles what changes the menu itself.
    if (!control || home_actions::run(*control, controlName, section_.get())) return;
    switch (*control) {
        case HomeControl::Close:
            close();
            break;
        case HomeControl::Play:
            // Unlike open and close, play does not cancel running tweens itself, so it is done
            // before the call.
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
            // The date is what follows the first four characters of the name; if it does not
            // parse, the press does nothing. A parsed date still has to pass the checks in
            // playDaily.
            if (auto date = calendar::parseDate(controlName.substr(4))) playDaily(*date);
            break;
        case HomeControl::Tutorial:
            viewTutorial();
            break;
        default:
            break;
    }
}

// --- Lifecycle ---

void Menu::stop() {
    // Set first, so that a cue or a finished fade arriving during the rest finds the menu already
    // Destroyed and changes nothing.
    state_ = State::Destroyed;
    work_.cancelTimers();
    work_.cancelTweens();
    rowGlides_.cancelAll();
    icons_.stopPulse();
    disableHomeControls();
    HomeIcons::disable(icons_.close());
    unsubscribeCues();
    lock();
    if (section_) section_->destroy();  // its tweens and touches; its drawing stays
    cycle_.stopFades();
    if (shown()) shown()->stop();
}

void Menu::destroy() {
    // Work and touches end before the drawing is taken apart, so that no tween or listener reaches
    // a removed object.
    stop();
    for (auto* c : icons_.all()) icons_.endCrossFade(*c);
    if (section_) {
        section_->removeSelf();
        section_.reset();
    }
    cycle_.clear();
    for (auto* rect : {&shield_, &whiteout_}) {
        if (*rect) (*rect)->removeSelf();
        // Reset as well as removed, so that a second destroy finds nothing left to remove.
        rect->reset();
    }
}

}  // namespace game
