/*
 * Drives the chapter selector from its parts: create builds them in drawing order, and reveal
 * makes one chapter current. reveal is the hub, since both outside callers and a completed swipe
 * go through it; it switches the showcase, recolours texts and controls, fades them in and sets or
 * lifts the lock. The current chapter id and the open flag are the state the rest reads. Leaving
 * runs through hide, either by close, which returns to the host at once, or by playLevel, which
 * waits behind a touch shield before asking the host to start the level.
 */
#include "game/classes/Paths.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.hpp"
#include "game/classes/HomeHost.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/libs/switches.hpp"

namespace game {

namespace {

constexpr double kTextGap = globals::PATH_CENTER_ROW_Y_OFFSET;  // texts above the band
constexpr double kLeaderboardsDrop = 40;                        // control below the band
constexpr double kIPadTextDrop = 7;

// The holiday chapter's close control and dots: a warm white instead of the accent.
constexpr colors::RGB kHolidayControls{246 / 255.0, 245 / 255.0, 217 / 255.0};

constexpr settings::FlagKey kOnboardedKey = settings::keys::onboardedNav;

// An invisible rectangle that still receives touches: isHitTestable keeps it in hit testing
// although isVisible is false. Position is its centre.
display::RectPtr touchable(const display::GroupPtr& parent, double x, double y, double w, double h) {
    auto rect = display::newRect(parent, x, y, w, h);
    rect->isVisible = false;
    rect->isHitTestable = true;
    return rect;
}

}  // namespace

// The object is held by a shared_ptr before build runs, because build calls shared_from_this and
// hands out weak references. The host is set first for the same reason of order: build must find
// the selector complete.
std::shared_ptr<Paths> Paths::create(Properties properties) {
    std::shared_ptr<Paths> paths(new Paths());
    paths->host_ = properties.host;
    if (properties.parent) properties.parent->insert(paths);
    paths->build();
    return paths;
}

Paths::~Paths() {
    cancelTimers();
    cancelTransitions();
}

// Only the chapter directly before counts: chapter 4 asks whether chapter 3 is complete and does
// not look at earlier ones.
bool Paths::isPathOpen(int pathid) {
    if (pathid <= globals::FIRST_DEFAULT_PATH_ID) return true;
    return userdata::isPathCompleted(globals::pathName(pathid - 1));
}

// Rounded down to whole units: a content width of 320 gives 106.
double Paths::swipeThreshold() {
    return std::floor(display::contentWidth() / 3);
}

// Prefers the name in the game data and falls back to the built-in one when that is empty, so the
// text, the strip and the holiday check share one name.
std::string Paths::pathName(int pathid) const {
    std::string text = gamedata::getPathName(pathid);
    return text.empty() ? globals::pathName(pathid) : text;
}

int Paths::getCurrentArrangementID() const {
    return currentID_;
}

colors::RGB Paths::accentOver(const colors::RGB& colour, int firstRow, int lastRow) const {
    return showcases_.over(currentID_, colour, firstRow, lastRow);
}

HomeHost* Paths::host() const {
    return host_;
}

// --- Building ---

void Paths::build() {
    name = "paths";
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    arrangementsLayer_ = display::newGroup(self);
    showcases_.build(arrangementsLayer_, std::static_pointer_cast<Paths>(shared_from_this()));
    // Every arrangement's third row becomes the band; the first one sets its size.
    double s = std::ceil(display::contentWidth() / 5);
    // Block size is taken from the third row of the first arrangement. If that arrangement or
    // block is absent, a fifth of the content width rounded up stands in, 64 for a width of 320.
    if (const auto& first = showcases_.get(1))
        if (auto* block = first->findBlockAtPosition(3, 1)) s = block->getSize();
    bandHeight_ = s + 2 * globals::PATH_CENTER_ROW_PADDING;
    bandCentre_ = display::contentHeight() / 2 + globals::PATH_CENTER_ROW_Y_OFFSET;
    auto weak = display::weakOf(this);
    controls_.setUp(weak, [this] { return showcases_.current().get(); });
    buildControls();
    strip_.build({.parent = self,
                  .owner = weak,
                  .top = bandCentre_ - bandHeight_ / 2,
                  .height = bandHeight_,
                  .onBegan = [weak] {
                      if (auto strong = weak.lock()) strong->callouts_.removeOnboarding();
                  }});
    // Created after the strip so that the lock draws over the band; the callouts' layer follows
    // and so lies over the lock.
    lockLayer_ = display::newGroup(self);
    lock_.build({.layer = lockLayer_,
                 .bandCentre = bandCentre_,
                 .bandHeight = bandHeight_,
                 .onTouch = [weak](const display::TouchEvent& event, const display::ObjectPtr& area) {
                     auto strong = weak.lock();
                     return strong && strong->controls_.press(
                                          event, area, 0, [&strong] { strong->callouts_.showLockMessage(); });
                 }});
    calloutsLayer_ = display::newGroup(self);
    callouts_.build({.selector = self,
                     .layer = calloutsLayer_,
                     .owner = weak,
                     .bandCentre = bandCentre_,
                     .showShield =
                         [weak] {
                             if (auto strong = weak.lock()) strong->showShield();
                         },
                     .hideShield =
                         [weak] {
                             if (auto strong = weak.lock()) strong->hideShield();
                         }});
    // Above everything else of the selector, so a swipe along the bottom always reaches it.
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    // The centre sits half the height above the bottom edge, so the area ends exactly there: with
    // a slice of 50 it is 100 high and centred 50 above the bottom.
    const double swipeHeight = 2 * globals::HEADER_SLICE_HEIGHT;
    swipe_ = touchable(self, contentW / 2, contentH - swipeHeight / 2, contentW, swipeHeight);
    swipe_->name = "swipe area";
}

void Paths::buildControls() {
    const double bandTop = bandCentre_ - bandHeight_ / 2, bandBottom = bandCentre_ + bandHeight_ / 2;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    controls_.buildClose(self, [this] { close(); });
    titles_.buildTexts(self, bandTop - kTextGap + (device::get().isiPad ? kIPadTextDrop : 0),
                       weak_from_this());
    controls_.buildLeaderboards(self, bandBottom + kLeaderboardsDrop, [this] { showLeaderboards(); });
    titles_.buildDots(self);
}

// --- Revealing ---

void Paths::reveal(int pathid) {
    // A late call after destroy is ignored. Otherwise an id out of range is moved to the nearest
    // chapter, so 0 shows chapter 1.
    if (destroyed_) return;
    pathid = std::clamp(pathid, 1, globals::PATH_COUNT);
    showcases_.show(pathid);
    // Set before the steps below, which read it for names, colours and the lock.
    currentID_ = pathid;
    open_ = isPathOpen(pathid);
    // Must come before show: update cancels the running tweens, and would stop the fades that show
    // starts.
    update(open_);
    show(open_);
    open_ ? unlockPath() : lockPath();
    if (!settings::read(kOnboardedKey)) {
        // Stored as soon as the callouts are due, so later reveals skip them.
        settings::set(kOnboardedKey, true);
        callouts_.showOnboarding();
    }
    if (!globals::switches().DEBUG_HIDE_EFFECTS) {
        auto& slots = collaborators::slots();
        // Each chapter other than the holiday one asks for the snow to stop, so no record is kept
        // of whether it is falling.
        collaborators::call(pathName(pathid) == "holiday" ? slots.startSnow : slots.stopSnow);
    }
    settings::set(settings::keys::lastPathUsed, pathid);
}

void Paths::update(bool open) {
    cancelTransitions();
    dropOutgoing();
    updateSelector(open);
    const auto colour = PathShowcases::accent(currentID_);
    updateTexts(colour);
    const auto controls = pathName(currentID_) == "holiday" ? kHolidayControls : colour;
    // Each control's colour is worked out against the rows it stands on: row 1 for close, row 2
    // for the texts, row 3 for the band, row 4 onward for the dots and leaderboards.
    titles_.updateDots(currentID_, accentOver(controls, 4, 99));
    controls_.recolourClose(accentOver(controls, 1, 1));
}

void Paths::dropOutgoing() {
    controls_.dropOutgoing();
    titles_.dropOutgoing();
}

void Paths::updateTexts(const colors::RGB& colour) {
    titles_.update(currentID_, pathName(currentID_), accentOver(colour, 2, 2));
    controls_.recolourLeaderboards(accentOver(colour, 4, 99));
}

// --- The level strip ---

void Paths::updateSelector(bool open) {
    auto self = std::static_pointer_cast<Paths>(shared_from_this());
    // When the strip reports false the leaderboards listener is left as it was; in a reveal, show
    // then sets it from the same open flag.
    if (!strip_.update(self, currentID_, pathName(currentID_),
                       accentOver(PathShowcases::accent(currentID_), 3, 3), open))
        return;
    if (open)
        controls_.leaderboards().hitArea->setTouchListener(controls_.leaderboards().action);
    else
        controls_.leaderboards().hitArea->clearTouchListener();
}

// --- Showing and hiding the controls ---

void Paths::show(bool open) {
    auto fade = [this](const display::ObjectPtr& object, double toAlpha, double time,
                       std::function<void()> done = {}) {
        work_.tween(
            object,
            {.alpha = toAlpha, .time = time, .easing = easing::outQuint, .onComplete = std::move(done)});
    };
    // A group already opaque is skipped, so changing chapter does not start a needless fade.
    for (const auto& group : {titles_.titleGroup(), titles_.seriesGroup()})
        if (group->alpha < 1) fade(group, 1, 1000);
    // On a locked chapter the control stays visible but dimmed, and its listener is removed.
    fade(controls_.leaderboards().group, open ? 1 : PathTitles::kInactiveAlpha, 1000);
    if (open) {
        controls_.leaderboards().hitArea->setTouchListener(controls_.leaderboards().action);
    } else {
        controls_.leaderboards().hitArea->clearTouchListener();
    }
    strip_.view()->setIsLocked(false);
    strip_.enableItems(pathName(currentID_), open);
    fade(strip_.view(), 1, 750);
    // The listener holds the selector weakly; a strong reference would form a cycle, as the
    // selector owns the swipe area.
    swipe_->setTouchListener([weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self && self->swipe(event);
    });
    fade(titles_.dotsGroup(), 1, 500);
    // The close control begins to answer only when its fade in has completed, unlike the strip and
    // the swipe area, which answer at once.
    fade(controls_.close().group, 1, 750, [weak = display::weakOf(this)] {
        if (auto self = weak.lock())
            self->controls_.close().hitArea->setTouchListener(self->controls_.close().action);
    });
}

// Cancels first so that fades still coming in do not work against those going out. Listeners are
// removed immediately, so a control that is still fading no longer responds.
void Paths::hide() {
    cancelTransitions();
    callouts_.removeOnboarding(250);
    lock_.unlock(500, callouts_);
    controls_.leaderboards().hitArea->clearTouchListener();
    auto fade = [this](const display::ObjectPtr& object, double time) {
        work_.tween(object, {.alpha = 0, .time = time, .easing = easing::outQuint});
    };
    fade(titles_.titleGroup(), 500);
    fade(titles_.seriesGroup(), 500);
    fade(controls_.leaderboards().group, 500);
    strip_.view()->setIsLocked(true);
    strip_.disableItems();
    fade(strip_.view(), 250);
    swipe_->clearTouchListener();
    fade(titles_.dotsGroup(), 500);
    controls_.close().hitArea->clearTouchListener();
    fade(controls_.close().group, 500);
}

// --- Presses on the selector's own controls ---

void Paths::close() {
    hide();
    if (showcases_.current()) showcases_.current()->hide();
    if (auto* h = host()) h->hidePaths();
}

void Paths::showLeaderboards() {
    // The score sent is one below the current level: a player on level 12 sends 11, and one on
    // level 1 sends 0.
    const int score = userdata::getCurrentLevelID(pathName(currentID_)) - 1;
    collaborators::call(collaborators::slots().leaderboardsShow, std::optional<int>(currentID_),
                        std::optional<int>(score));
}

void Paths::playLevel(int levelid) {
    // Raised before anything else so that no second touch lands during the delay.
    showShield();
    strip_.view()->setIsLocked(true);
    if (auto* h = host()) h->destroyMenu();
    // The host call above may have led to destroy, after which nothing here should be started.
    if (destroyed_) return;
    hide();
    if (showcases_.current()) showcases_.current()->fadeOut();
    // Runs on a timer, which hide leaves alone because it cancels only tweens. The host and
    // chapter are read when the timer fires; the level id is captured now.
    work_.after(kPlayDelayMs, [levelid](Paths& self) {
        if (auto* h = self.host()) h->playLevel(self.currentID_, levelid);
    });
}

// --- Swiping between chapters ---

bool Paths::swipe(const display::TouchEvent& event) {
    using display::TouchPhase;
    if (event.phase == TouchPhase::Began) {
        input::setFocus(swipe_, event.id);
        forgetSwipe(false);
        return true;
    }
    // Once a swipe has changed the chapter the rest of that touch does nothing.
    if (input::focus(event.id) != swipe_) return true;
    if (event.phase == TouchPhase::Moved) {
        const double dx = event.x - event.xStart;
        // The first move fixes the direction: leftward, or no distance, means the next chapter and
        // rightward the previous. At either end the clamp yields the current chapter, so a
        // rightward swipe on chapter 1 gives 1 and changes nothing.
        if (!navPolarity_) {
            navPolarity_ = dx <= 0 ? 1 : -1;
            nextPathID_ = std::clamp(currentID_ + *navPolarity_, 1, globals::PATH_COUNT);
        } else if ((*navPolarity_ == 1) == (dx > 0)) {
            // Back past where the touch began: start over in the new direction on the next move.
            forgetSwipe(true);
            return true;
        }
        // With a threshold of 106, a dx of -106 on chapter 2 reveals chapter 3. The id is copied
        // because forgetSwipe resets it, and the focus is released so that the rest of the touch
        // is ignored.
        if (std::abs(dx) >= swipeThreshold() && *nextPathID_ != currentID_) {
            const int next = *nextPathID_;
            input::setFocus(nullptr, event.id);
            forgetSwipe(false);
            reveal(next);
            music::fadeToNextPath(next);
            callouts_.removeOnboarding();
            return true;
        }
        swipeMoved(dx);
        return true;
    }
    // Released or cancelled short of the threshold: the preview is hidden and the chapter stays.
    forgetSwipe(true);
    input::setFocus(nullptr, event.id);
    return true;
}

// Preview progress is the share of the threshold covered, at most 1: a drag of 53 out of 106 gives
// 0.5.
void Paths::swipeMoved(double dx) {
    if (*nextPathID_ == currentID_) return;
    showcases_.preview(*nextPathID_, std::min(1.0, std::abs(dx) / swipeThreshold()));
}

// Passing true also hides the previewed arrangement, for an abandoned swipe; false leaves it in
// place, as when reveal is about to show it.
void Paths::forgetSwipe(bool hideTransitioning) {
    showcases_.forgetPreview(hideTransitioning);
    nextPathID_.reset();
    navPolarity_.reset();
}

// --- Locking ---

void Paths::lockPath() {
    lock_.lock(accentOver(PathShowcases::accent(currentID_), 3, 3));
}

void Paths::unlockPath() {
    lock_.unlock(500, callouts_);
}

// Covers the screen bounds rather than just the content area, and swallows each touch by returning
// true. It is created on first need and brought to the front on every call, so repeated calls keep
// a single shield.
void Paths::showShield() {
    if (!shield_) {
        const auto screen = display::screenBounds();
        shield_ = touchable(std::static_pointer_cast<display::Group>(shared_from_this()),
                            (screen.xMin + screen.xMax) / 2, (screen.yMin + screen.yMax) / 2, screen.width(),
                            screen.height());
        shield_->name = "paths shield";
        shield_->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    shield_->toFront();
}

void Paths::hideShield() {
    if (!shield_) return;
    shield_->removeSelf();
    shield_.reset();
}

// --- Teardown ---

void Paths::destroy() {
    // Set first, since reveal and playLevel test it and do nothing further once it is true.
    destroyed_ = true;
    if (controls_.leaderboards().hitArea) controls_.leaderboards().hitArea->clearTouchListener();
    if (controls_.close().hitArea) controls_.close().hitArea->clearTouchListener();
    if (swipe_) swipe_->clearTouchListener();
    callouts_.removeOnboarding(0);
    lock_.unlock(0, callouts_);
    callouts_.clearLockMessage();
    strip_.destroy();
    cancelTimers();
    cancelTransitions();
    dropOutgoing();
    callouts_.dropLeaving();
    showcases_.destroy();
    hideShield();
}

void Paths::cancelTimers() {
    work_.cancelTimers();
}

// Titles and controls run tweens of their own beside the selector's, so all three are cancelled
// together. Timers continue, which keeps a pending level start alive.
void Paths::cancelTransitions() {
    work_.cancelTweens();
    titles_.cancelTweens();
    controls_.cancelTweens();
}

}  // namespace game
