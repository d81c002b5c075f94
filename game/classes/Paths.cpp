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
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/language.hpp"
#include "game/libs/music.hpp"
#include "game/libs/switches.hpp"

namespace game {

namespace {

constexpr double kTouchMargin = 40;
constexpr double kTextGap = globals::PATH_CENTER_ROW_Y_OFFSET;  // texts above the band
constexpr double kLeaderboardsDrop = 40;                        // control below the band
constexpr double kIPadTextDrop = 7;

const utils::Icon kLeaderboards{"assets/img/path/leaderboards.png", 42, 42};
const utils::Icon kClose{"assets/img/close.png", 17, 17};
const utils::Icon kLock{"assets/img/path/lock.png", 26, 30};
// The holiday chapter's close control and dots: a warm white instead of the accent.
constexpr colors::RGB kHolidayControls{246 / 255.0, 245 / 255.0, 217 / 255.0};

constexpr settings::FlagKey kOnboardedKey = settings::keys::onboardedNav;

display::RectPtr touchable(const display::GroupPtr& parent, double x, double y, double w, double h) {
    auto rect = display::newRect(parent, x, y, w, h);
    rect->isVisible = false;
    rect->isHitTestable = true;
    return rect;
}

}  // namespace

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

bool Paths::isPathOpen(int pathid) {
    if (pathid <= globals::FIRST_DEFAULT_PATH_ID) return true;
    return userdata::isPathCompleted(globals::pathName(pathid - 1));
}

double Paths::swipeThreshold() {
    return std::floor(display::contentWidth() / 3);
}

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
    if (const auto& first = showcases_.get(1))
        if (auto* block = first->findBlockAtPosition(3, 1)) s = block->getSize();
    bandHeight_ = s + 2 * globals::PATH_CENTER_ROW_PADDING;
    bandCentre_ = display::contentHeight() / 2 + globals::PATH_CENTER_ROW_Y_OFFSET;
    buildControls();
    auto weak = display::weakOf(this);
    strip_.build({.parent = self,
                  .owner = weak,
                  .top = bandCentre_ - bandHeight_ / 2,
                  .height = bandHeight_,
                  .onBegan = [weak] {
                      if (auto strong = weak.lock()) strong->callouts_.removeOnboarding();
                  }});
    lockLayer_ = display::newGroup(self);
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
    const double swipeHeight = 2 * globals::HEADER_SLICE_HEIGHT;
    swipe_ = touchable(self, contentW / 2, contentH - swipeHeight / 2, contentW, swipeHeight);
    swipe_->name = "swipe area";
}

Paths::Control Paths::makeControl(double atX, double atY, double touchSize, std::function<void()> action,
                                  int highlightRow) {
    Control c;
    c.group = display::newGroup(std::static_pointer_cast<display::Group>(shared_from_this()));
    c.group->x = c.group->originalX = atX;
    c.group->y = c.group->originalY = atY;
    c.group->alpha = 0;
    c.hitArea = std::make_shared<utils::HitArea>();
    c.hitArea->width = c.hitArea->height = touchSize;
    c.hitArea->isVisible = false;
    c.hitArea->isHitTestable = true;
    c.hitArea->manager = weak_from_this();
    c.group->insert(c.hitArea);
    // Kept on the side and set on enable, so a disabled control takes no touch.
    c.hitArea->name = "control";
    auto holder = std::weak_ptr<utils::HitArea>(c.hitArea);
    c.action = [weak = display::weakOf(this), holder, highlightRow,
                action = std::move(action)](const display::TouchEvent& event) {
        auto self = weak.lock();
        auto area = holder.lock();
        return self && area && self->controlTouch(event, area, highlightRow, action);
    };
    return c;
}

void Paths::buildControls() {
    const double contentW = display::contentWidth();
    const double bandTop = bandCentre_ - bandHeight_ / 2, bandBottom = bandCentre_ + bandHeight_ / 2;
    close_ = makeControl(
        contentW / 2, globals::HEADER_SLICE_HEIGHT / 2, kClose.w + kTouchMargin, [this] { close(); }, 1);
    close_.group->name = "close";
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    titles_.buildTexts(self, bandTop - kTextGap + (device::get().isiPad ? kIPadTextDrop : 0),
                       weak_from_this());
    leaderboards_ = makeControl(
        contentW / 2, bandBottom + kLeaderboardsDrop, kLeaderboards.w + kTouchMargin,
        [this] { showLeaderboards(); }, 0);
    leaderboards_.group->name = "leaderboards";
    titles_.buildDots(self);
}

// --- Revealing ---

void Paths::reveal(int pathid) {
    if (destroyed_) return;
    pathid = std::clamp(pathid, 1, globals::PATH_COUNT);
    showcases_.show(pathid);
    currentID_ = pathid;
    open_ = isPathOpen(pathid);
    update(open_);
    show(open_);
    open_ ? unlockPath() : lockPath();
    if (!settings::read(kOnboardedKey)) {
        settings::set(kOnboardedKey, true);
        callouts_.showOnboarding();
    }
    if (!globals::switches().DEBUG_HIDE_EFFECTS) {
        auto& slots = collaborators::slots();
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
    titles_.updateDots(currentID_, accentOver(controls, 4, 99));
    close_.icon = replaceIcon(close_, kClose, accentOver(controls, 1, 1), 1250);
}

void Paths::dropOutgoing() {
    for (auto& object : outgoing_) object->removeSelf();
    outgoing_.clear();
    titles_.dropOutgoing();
}

void Paths::fadeAndRemove(const display::ObjectPtr& object, double time, easing::Function curve) {
    outgoing_.push_back(object);
    work_.tween(
        object,
        {.alpha = 0, .time = time, .easing = curve, .onComplete = [weak = display::weakOf(this), object] {
             object->removeSelf();
             if (auto self = weak.lock()) std::erase(self->outgoing_, object);
         }});
}

display::ImagePtr Paths::replaceIcon(Control& control, const utils::Icon& icon, const colors::RGB& colour,
                                     double fadeOutMs) {
    if (control.icon) fadeAndRemove(control.icon, fadeOutMs, easing::inQuad);
    auto image = display::newImage(control.group, icon.path, icon.w, icon.h);
    image->setFillColor(colour.r, colour.g, colour.b);
    image->alpha = 0;
    control.hitArea->toFront();
    work_.tween(image, {.alpha = 1, .time = 250, .easing = easing::outQuad});
    return image;
}

void Paths::updateTexts(const colors::RGB& colour) {
    titles_.update(currentID_, pathName(currentID_), accentOver(colour, 2, 2));
    leaderboards_.icon = replaceIcon(leaderboards_, kLeaderboards, accentOver(colour, 4, 99), 750);
}

// --- The level strip ---

void Paths::updateSelector(bool open) {
    auto self = std::static_pointer_cast<Paths>(shared_from_this());
    if (!strip_.update(self, currentID_, pathName(currentID_),
                       accentOver(PathShowcases::accent(currentID_), 3, 3), open))
        return;
    if (open)
        leaderboards_.hitArea->setTouchListener(leaderboards_.action);
    else
        leaderboards_.hitArea->clearTouchListener();
}

// --- Showing and hiding the controls ---

void Paths::show(bool open) {
    auto fade = [this](const display::ObjectPtr& object, double toAlpha, double time,
                       std::function<void()> done = {}) {
        work_.tween(
            object,
            {.alpha = toAlpha, .time = time, .easing = easing::outQuint, .onComplete = std::move(done)});
    };
    for (const auto& group : {titles_.titleGroup(), titles_.seriesGroup()})
        if (group->alpha < 1) fade(group, 1, 1000);
    fade(leaderboards_.group, open ? 1 : PathTitles::kInactiveAlpha, 1000);
    if (open) {
        leaderboards_.hitArea->setTouchListener(leaderboards_.action);
    } else {
        leaderboards_.hitArea->clearTouchListener();
    }
    strip_.view()->setIsLocked(false);
    strip_.enableItems(pathName(currentID_), open);
    fade(strip_.view(), 1, 750);
    swipe_->setTouchListener([weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self && self->swipe(event);
    });
    fade(titles_.dotsGroup(), 1, 500);
    fade(close_.group, 1, 750, [weak = display::weakOf(this)] {
        if (auto self = weak.lock()) self->close_.hitArea->setTouchListener(self->close_.action);
    });
}

void Paths::hide() {
    cancelTransitions();
    callouts_.removeOnboarding(250);
    removeLockOverlay(500);
    leaderboards_.hitArea->clearTouchListener();
    auto fade = [this](const display::ObjectPtr& object, double time) {
        work_.tween(object, {.alpha = 0, .time = time, .easing = easing::outQuint});
    };
    fade(titles_.titleGroup(), 500);
    fade(titles_.seriesGroup(), 500);
    fade(leaderboards_.group, 500);
    strip_.view()->setIsLocked(true);
    strip_.disableItems();
    fade(strip_.view(), 250);
    swipe_->clearTouchListener();
    fade(titles_.dotsGroup(), 500);
    close_.hitArea->clearTouchListener();
    fade(close_.group, 500);
}

// --- Presses on the selector's own controls ---

bool Paths::controlTouch(const display::TouchEvent& event, const display::ObjectPtr& holder, int highlightRow,
                         const std::function<void()>& action) {
    using display::TouchPhase;
    if (event.phase == TouchPhase::Began) {
        input::setFocus(holder, event.id);
        if (highlightRow > 0 && showcases_.current()) showcases_.current()->dimBlocksInRow(highlightRow);
        return true;
    }
    if (event.phase == TouchPhase::Moved || input::focus(event.id) != holder) return true;
    input::setFocus(nullptr, event.id);
    if (highlightRow > 0 && showcases_.current()) showcases_.current()->undimBlocksInRow(highlightRow);
    action();
    return true;
}

void Paths::close() {
    hide();
    if (showcases_.current()) showcases_.current()->hide();
    if (auto* h = host()) h->hidePaths();
}

void Paths::showLeaderboards() {
    const int score = userdata::getCurrentLevelID(pathName(currentID_)) - 1;
    collaborators::call(collaborators::slots().leaderboardsShow, std::optional<int>(currentID_),
                        std::optional<int>(score));
}

void Paths::playLevel(int levelid) {
    showShield();
    strip_.view()->setIsLocked(true);
    if (auto* h = host()) h->destroyMenu();
    if (destroyed_) return;
    hide();
    if (showcases_.current()) showcases_.current()->fadeOut();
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
        if (!navPolarity_) {
            navPolarity_ = dx <= 0 ? 1 : -1;
            nextPathID_ = std::clamp(currentID_ + *navPolarity_, 1, globals::PATH_COUNT);
        } else if ((*navPolarity_ == 1) == (dx > 0)) {
            // Back past where the touch began: start over in the new direction on the next move.
            forgetSwipe(true);
            return true;
        }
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
    forgetSwipe(true);
    input::setFocus(nullptr, event.id);
    return true;
}

void Paths::swipeMoved(double dx) {
    if (*nextPathID_ == currentID_) return;
    showcases_.preview(*nextPathID_, std::min(1.0, std::abs(dx) / swipeThreshold()));
}

void Paths::forgetSwipe(bool hideTransitioning) {
    showcases_.forgetPreview(hideTransitioning);
    nextPathID_.reset();
    navPolarity_.reset();
}

// --- Locking ---

void Paths::lockPath() {
    transition::cancel(lockTween_);
    if (lock_) lock_->removeSelf();
    const double contentW = display::contentWidth();
    lock_ = display::newGroup(lockLayer_);
    lock_->name = "lock";
    lock_->y = bandCentre_;
    // Takes the touches meant for the strip.
    auto band = touchable(lock_, contentW / 2, 0, contentW, bandHeight_);
    band->setTouchListener([weak = display::weakOf(this),
                            holder = std::weak_ptr<display::Rect>(band)](const display::TouchEvent& event) {
        auto self = weak.lock();
        auto area = holder.lock();
        return self && area &&
               self->controlTouch(event, area, 0, [&self] { self->callouts_.showLockMessage(); });
    });
    auto icon = display::newImage(lock_, kLock.path, kLock.w, kLock.h);
    icon->x = contentW / 2;
    const auto colour = accentOver(PathShowcases::accent(currentID_), 3, 3);
    icon->setFillColor(colour.r, colour.g, colour.b);
    lock_->alpha = 0;
    lockTween_ = transition::to(lock_, {.alpha = 1, .time = 1500, .easing = easing::outCubic});
}

void Paths::unlockPath() {
    removeLockOverlay(500);
}

void Paths::removeLockOverlay(double time) {
    transition::cancel(lockTween_);
    if (!lock_) return;
    auto overlay = std::exchange(lock_, nullptr);
    // A fading lock no longer answers.
    for (const auto& child : overlay->children()) child->clearTouchListener();
    callouts_.leave(overlay, time, easing::outExpo);
}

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
    destroyed_ = true;
    if (leaderboards_.hitArea) leaderboards_.hitArea->clearTouchListener();
    if (close_.hitArea) close_.hitArea->clearTouchListener();
    if (swipe_) swipe_->clearTouchListener();
    callouts_.removeOnboarding(0);
    removeLockOverlay(0);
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

void Paths::cancelTransitions() {
    work_.cancelTweens();
    titles_.cancelTweens();
}

}  // namespace game
