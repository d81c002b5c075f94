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
constexpr double kDotGap = 14;
constexpr double kTextGap = globals::PATH_CENTER_ROW_Y_OFFSET;  // texts above the band
constexpr double kLeaderboardsDrop = 40;                        // control below the band
constexpr double kIPadTextDrop = 7;
constexpr double kStripRoom = 0.82;  // scroll room after the last item, in content widths
constexpr double kCalloutDrop = 20;
constexpr double kTextMargin = 6;  // least room beside the title and series

const utils::Icon kDot{"assets/img/path/nav-circle.png", 5, 5};
const utils::Icon kLeaderboards{"assets/img/path/leaderboards.png", 42, 42};
const utils::Icon kClose{"assets/img/close.png", 17, 17};
const utils::Icon kLock{"assets/img/path/lock.png", 26, 30};
// The holiday chapter's close control and dots: a warm white instead of the accent.
constexpr colors::RGB kHolidayControls{246 / 255.0, 245 / 255.0, 217 / 255.0};

constexpr settings::FlagKey kOnboardedKey = settings::keys::onboardedNav;

// Our faces stand in for the chapters' own and run wider in places: a text whose ink (its copy
// without the padding blanks) would pass the room is scaled down to fit.
void fitWidth(display::Text& text, double room) {
    std::string copy = text.text();
    copy.erase(0, copy.find_first_not_of(' '));
    copy.erase(copy.find_last_not_of(' ') + 1);
    const double ink = display::newText(nullptr, copy, 0, 0, text.font(), text.size())->width;
    if (ink > room) text.xScale = text.yScale = room / ink;
}

display::RectPtr touchable(const display::GroupPtr& parent, double x, double y, double w, double h) {
    auto rect = display::newRect(parent, x, y, w, h);
    rect->isVisible = false;
    rect->isHitTestable = true;
    return rect;
}

}  // namespace

const std::array<Paths::Showcase, globals::PATH_COUNT>& Paths::showcases() {
    static const std::array<Showcase, globals::PATH_COUNT> table{{
        {1, 23, 94, 0, 11},
        {2, 30, 187, 27, 76},
        {3, 2, 123, 135, 83},
        {4, 5, 246, 231, 251},
        {3, 17, 70, 0, 35},  // the last chapter shows a level of the third
    }};
    return table;
}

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
    unsubscribePulse();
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

colors::RGB Paths::accent() const {
    const auto& showcase = showcases().at(currentID_ - 1);
    return {showcase.r / 255.0, showcase.g / 255.0, showcase.b / 255.0};
}

// The path layout: row 1 is the header (close), row 2 holds the title and series, row 3 is the
// band of levels (numbers, lock), rows 4 on hold the dots and the leaderboards control.
colors::RGB Paths::accentOver(const colors::RGB& colour, int firstRow, int lastRow) const {
    const size_t at = static_cast<size_t>(currentID_ - 1);
    const auto* arrangement = at < arrangements_.size() ? arrangements_[at].get() : nullptr;
    if (!arrangement) return colour;
    return colors::withContrast(colour, arrangement->getRowColours(firstRow, lastRow),
                                colors::kMarkContrastAim);
}

HomeHost* Paths::host() const {
    return host_;
}

// --- Building ---

void Paths::build() {
    name = "paths";
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    arrangementsLayer_ = display::newGroup(self);
    buildArrangements();
    // Every arrangement's third row becomes the band; the first one sets its size.
    double s = std::ceil(display::contentWidth() / 5);
    if (arrangements_[0])
        if (auto* block = arrangements_[0]->findBlockAtPosition(3, 1)) s = block->getSize();
    bandHeight_ = s + 2 * globals::PATH_CENTER_ROW_PADDING;
    bandCentre_ = display::contentHeight() / 2 + globals::PATH_CENTER_ROW_Y_OFFSET;
    buildControls();
    buildStrip();
    lockLayer_ = display::newGroup(self);
    calloutsLayer_ = display::newGroup(self);
    // Above everything else of the selector, so a swipe along the bottom always reaches it.
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    const double swipeHeight = 2 * globals::HEADER_SLICE_HEIGHT;
    swipe_ = touchable(self, contentW / 2, contentH - swipeHeight / 2, contentW, swipeHeight);
    swipe_->name = "swipe area";
}

void Paths::buildArrangements() {
    auto self = std::static_pointer_cast<Paths>(shared_from_this());
    for (int i = 0; i < globals::PATH_COUNT; ++i) {
        const auto& showcase = showcases()[i];
        auto record = gamedata::loadLevel(showcase.pathid, showcase.levelid);
        if (!record) continue;
        auto arrangement = Arrangement::create(
            arrangementsLayer_, {.data = std::move(*record), .id = i + 1, .pace = Pace::Showcase});
        arrangement->alpha = 0;
        arrangement->showBlocksImmediately();
        arrangement->setMgr(self);
        arrangement->position();
        arrangement->expand("path", false);
        arrangements_[i] = arrangement;
    }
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
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    const double bandTop = bandCentre_ - bandHeight_ / 2, bandBottom = bandCentre_ + bandHeight_ / 2;
    close_ = makeControl(
        contentW / 2, globals::HEADER_SLICE_HEIGHT / 2, kClose.w + kTouchMargin, [this] { close(); }, 1);
    close_.group->name = "close";
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    titleGroup_ = display::newGroup(self);
    seriesGroup_ = display::newGroup(self);
    titleGroup_->alpha = seriesGroup_->alpha = 0;
    titleY_ = bandTop - kTextGap + (device::get().isiPad ? kIPadTextDrop : 0);
    leaderboards_ = makeControl(
        contentW / 2, bandBottom + kLeaderboardsDrop, kLeaderboards.w + kTouchMargin,
        [this] { showLeaderboards(); }, 0);
    leaderboards_.group->name = "leaderboards";
    dotsGroup_ = display::newGroup(self);
    dotsGroup_->x = contentW / 2;
    dotsGroup_->y = contentH - globals::HEADER_SLICE_HEIGHT / 2;
    dotsGroup_->alpha = 0;
}

void Paths::buildStrip() {
    const double contentW = display::contentWidth();
    strip_ =
        widget::ScrollView::create(std::static_pointer_cast<display::Group>(shared_from_this()),
                                   {.left = 0,
                                    .top = bandCentre_ - bandHeight_ / 2,
                                    .width = contentW,
                                    .height = bandHeight_,
                                    .leftPadding = contentW / 2,
                                    .rightPadding = kStripRoom * contentW,
                                    .locked = true,
                                    .onBegan = [weak = display::weakOf(this)](const display::TouchEvent&) {
                                        if (auto self = weak.lock()) self->removeOnboardingCallouts();
                                    }});
    strip_->name = "level strip";
    strip_->alpha = 0;
}

// --- Revealing ---

void Paths::reveal(int pathid) {
    if (destroyed_) return;
    pathid = std::clamp(pathid, 1, globals::PATH_COUNT);
    const auto& next = arrangements_[pathid - 1];
    if (current_ && current_ != next) current_->hide();
    if (transitioning_ == next) transitioning_.reset();
    current_ = next;
    currentID_ = pathid;
    if (current_) {
        current_->toFront();
        current_->show();
    }
    open_ = isPathOpen(pathid);
    update(open_);
    show(open_);
    open_ ? unlockPath() : lockPath();
    if (!settings::read(kOnboardedKey)) {
        settings::set(kOnboardedKey, true);
        showOnboardingCallouts();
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
    const auto colour = accent();
    updateTexts(colour);
    const auto controls = pathName(currentID_) == "holiday" ? kHolidayControls : colour;
    updateDots(accentOver(controls, 4, 99));
    close_.icon = replaceIcon(close_, kClose, accentOver(controls, 1, 1), 1250);
}

void Paths::dropOutgoing() {
    for (auto& object : outgoing_) object->removeSelf();
    outgoing_.clear();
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

std::string Paths::seriesText() const {
    std::string series = gamedata::getPathSeries(currentID_);
    if (!globals::isInternational()) return " " + series + " ";
    if (pathName(currentID_) == "holiday") return globals::translate(series);
    for (size_t at = series.find("chapter "); at != std::string::npos; at = series.find("chapter "))
        series.erase(at, 8);
    const std::string chapter = globals::translate("chapter");
    return globals::getLanguageCache() == "ko" ? series + " " + chapter : chapter + " " + series;
}

void Paths::updateTexts(const colors::RGB& colour) {
    const std::string title = pathName(currentID_);
    const double midX = display::contentWidth() / 2;
    auto place = [&](const display::GroupPtr& group, display::TextPtr& text, const std::string& copy,
                     const fonts::Theme& theme, const fonts::TextStyle& style) {
        if (text) fadeAndRemove(text, 750, easing::inQuad);
        text = display::newText(group, copy, midX + style.xOffset, titleY_ + style.yOffset,
                                theme.fontOf(style), style.size);
        utils::setAnchorBottomCenter(text);
        fitWidth(*text, display::contentWidth() - 2 * kTextMargin);
        const auto ink = accentOver(colour, 2, 2);
        text->setFillColor(ink.r, ink.g, ink.b);
        text->alpha = 0;
        work_.tween(text, {.alpha = 1, .time = 1250, .easing = easing::outQuad});
    };
    // The chapter's name keeps its own face in every language; the series line is translated.
    const auto& titleTheme = fonts::THEMES().at(title);
    place(titleGroup_, title_, "    " + title + "    ", titleTheme, titleTheme.texts.at("title"));
    const auto& seriesTheme = fonts::getThemes().at(title);
    place(seriesGroup_, series_, seriesText(), seriesTheme, seriesTheme.texts.at("series"));
    leaderboards_.icon = replaceIcon(leaderboards_, kLeaderboards, accentOver(colour, 4, 99), 750);
}

void Paths::updateDots(const colors::RGB& colour) {
    if (dots_.empty()) {
        const double step = kDot.w + kDotGap;
        const double first = -step * (globals::PATH_COUNT - 1) / 2;
        for (int i = 0; i < globals::PATH_COUNT; ++i)
            dots_.push_back(display::newImage(dotsGroup_, kDot.path, kDot.w, kDot.h));
        for (int i = 0; i < globals::PATH_COUNT; ++i) dots_[i]->x = first + i * step;
    }
    for (int i = 0; i < globals::PATH_COUNT; ++i) {
        auto& dot = dots_[i];
        dot->alpha = i + 1 == currentID_ ? 1 : kInactiveAlpha;
        dot->xScale = dot->yScale = 1;
        dot->setFillColor(colour.r, colour.g, colour.b);
    }
}

// --- The level strip ---

void Paths::updateSelector(bool open) {
    strip_->setIsLocked(true);
    const size_t count = static_cast<size_t>(globals::levelCount(currentID_));
    auto self = std::static_pointer_cast<Paths>(shared_from_this());
    // Items are kept from chapter to chapter: only the difference is made or thrown away.
    while (items_.size() < count) {
        auto item = SelectorLevel::create({.manager = self,
                                           .parent = strip_->content(),
                                           .id = static_cast<int>(items_.size()) + 1,
                                           .height = bandHeight_});
        item->setSelector(strip_);
        items_.push_back(std::move(item));
    }
    while (items_.size() > count) {
        if (items_.back() == target_) target_.reset();
        items_.back()->destroy();
        items_.back()->removeSelf();
        items_.pop_back();
    }
    const auto colour = accentOver(accent(), 3, 3);
    for (auto& item : items_) {
        item->update();
        item->colorize(colour.r, colour.g, colour.b);
        item->show();
    }
    layOutItems();
    if (items_.empty()) return;
    const int targetID =
        std::clamp(userdata::getTargetLevel(pathName(currentID_)), 1, static_cast<int>(count));
    const auto& targetItem = items_[targetID - 1];
    strip_->scrollToPosition(-targetItem->getPosition(), 350, [weak = display::weakOf(this)] {
        if (auto strong = weak.lock()) strong->strip_->setIsLocked(false);
    });
    if (open) {
        leaderboards_.hitArea->setTouchListener(leaderboards_.action);
        target_ = targetItem;
        subscribePulse();
    } else {
        target_.reset();
        leaderboards_.hitArea->clearTouchListener();
        unsubscribePulse();
    }
}

void Paths::layOutItems() {
    double position = 0, previousWidth = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        item->stopPulsate();
        if (i > 0) position += previousWidth / 2 + kItemGap + item->getWidth() / 2;
        item->setPosition(position);
        previousWidth = item->getWidth();
    }
    const double span = items_.empty() ? 0 : position + items_.front()->getWidth() / 2 + previousWidth / 2;
    strip_->setScrollWidth(span);
}

void Paths::enableSelectorLevels(bool open) {
    const std::string title = pathName(currentID_);
    const int latest = userdata::getCurrentLevelID(title);
    // Read once for the whole strip.
    const auto file = userdata::loadPathFile(title);
    const nlohmann::json record = file ? *file : userdata::freshFile();
    for (auto& item : items_) {
        if (!open || item->getID() > latest) {
            item->disable();
            continue;
        }
        // enable() leaves an enabled item's opacity alone, so an item dimmed for the chapter shown
        // before would stay dim here: start every playable item from disabled.
        item->disable();
        item->enable();
        if (item != target_ && !userdata::isLevelCompleted(title, item->getID(), &record)) item->dim();
    }
}

void Paths::subscribePulse() {
    if (pulse_) return;
    pulse_ = music::makeCueListener([weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (self && self->target_) self->target_->pulsate();
    });
    music::subscribeAccentAnimation(pulse_);
}

void Paths::unsubscribePulse() {
    if (!pulse_) return;
    music::unsubscribeAccentAnimation(pulse_);
    pulse_.reset();
}

// --- Showing and hiding the controls ---

void Paths::show(bool open) {
    auto fade = [this](const display::ObjectPtr& object, double toAlpha, double time,
                       std::function<void()> done = {}) {
        work_.tween(
            object,
            {.alpha = toAlpha, .time = time, .easing = easing::outQuint, .onComplete = std::move(done)});
    };
    for (const auto& group : {titleGroup_, seriesGroup_})
        if (group->alpha < 1) fade(group, 1, 1000);
    fade(leaderboards_.group, open ? 1 : kInactiveAlpha, 1000);
    if (open) {
        leaderboards_.hitArea->setTouchListener(leaderboards_.action);
    } else {
        leaderboards_.hitArea->clearTouchListener();
    }
    strip_->setIsLocked(false);
    enableSelectorLevels(open);
    fade(strip_, 1, 750);
    swipe_->setTouchListener([weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self && self->swipe(event);
    });
    fade(dotsGroup_, 1, 500);
    fade(close_.group, 1, 750, [weak = display::weakOf(this)] {
        if (auto self = weak.lock()) self->close_.hitArea->setTouchListener(self->close_.action);
    });
}

void Paths::hide() {
    cancelTransitions();
    removeOnboardingCallouts(250);
    removeLockOverlay(500);
    leaderboards_.hitArea->clearTouchListener();
    auto fade = [this](const display::ObjectPtr& object, double time) {
        work_.tween(object, {.alpha = 0, .time = time, .easing = easing::outQuint});
    };
    fade(titleGroup_, 500);
    fade(seriesGroup_, 500);
    fade(leaderboards_.group, 500);
    strip_->setIsLocked(true);
    for (auto& item : items_) item->disable();
    fade(strip_, 250);
    swipe_->clearTouchListener();
    fade(dotsGroup_, 500);
    close_.hitArea->clearTouchListener();
    fade(close_.group, 500);
}

// --- Presses on the selector's own controls ---

bool Paths::controlTouch(const display::TouchEvent& event, const display::ObjectPtr& holder, int highlightRow,
                         const std::function<void()>& action) {
    using display::TouchPhase;
    if (event.phase == TouchPhase::Began) {
        input::setFocus(holder, event.id);
        if (highlightRow > 0 && current_) current_->dimBlocksInRow(highlightRow);
        return true;
    }
    if (event.phase == TouchPhase::Moved || input::focus(event.id) != holder) return true;
    input::setFocus(nullptr, event.id);
    if (highlightRow > 0 && current_) current_->undimBlocksInRow(highlightRow);
    action();
    return true;
}

void Paths::close() {
    hide();
    if (current_) current_->hide();
    if (auto* h = host()) h->hidePaths();
}

void Paths::showLeaderboards() {
    const int score = userdata::getCurrentLevelID(pathName(currentID_)) - 1;
    collaborators::call(collaborators::slots().leaderboardsShow, std::optional<int>(currentID_),
                        std::optional<int>(score));
}

void Paths::playLevel(int levelid) {
    showShield();
    strip_->setIsLocked(true);
    if (auto* h = host()) h->destroyMenu();
    if (destroyed_) return;
    hide();
    if (current_) current_->fadeOut();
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
            removeOnboardingCallouts();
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
    const auto& next = arrangements_[*nextPathID_ - 1];
    if (!next) return;
    if (transitioning_ != next) {
        transitioning_ = next;
        // Its own show or hide would fight the finger.
        transition::cancel(next.get());
        next->toFront();
    }
    next->alpha = std::min(1.0, std::abs(dx) / swipeThreshold());
}

void Paths::forgetSwipe(bool hideTransitioning) {
    if (hideTransitioning && transitioning_ && transitioning_ != current_) transitioning_->hide();
    transitioning_.reset();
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
        return self && area && self->controlTouch(event, area, 0, [&self] { self->showLockCallout(); });
    });
    auto icon = display::newImage(lock_, kLock.path, kLock.w, kLock.h);
    icon->x = contentW / 2;
    const auto colour = accentOver(accent(), 3, 3);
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
    fadeOutAndLeave(overlay, time, easing::outExpo);
}

void Paths::fadeOutAndLeave(const display::ObjectPtr& object, double time, easing::Function curve) {
    if (time <= 0) {
        object->removeSelf();
        return;
    }
    auto handle = transition::to(
        object,
        {.alpha = 0, .time = time, .easing = curve, .onComplete = [weak = display::weakOf(this), object] {
             object->removeSelf();
             if (auto self = weak.lock())
                 std::erase_if(self->leaving_, [&](const Leaving& l) { return l.object == object; });
         }});
    leaving_.push_back({object, handle});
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

void Paths::clearLockCallout() {
    timer::cancel(lockTimer_);
    transition::cancel(lockMessageFade_);
    if (!lockMessage_) return;
    lockMessage_->destroy();
    lockMessage_->removeSelf();
    lockMessage_.reset();
}

void Paths::showLockCallout() {
    showShield();
    clearLockCallout();
    lockMessage_ = Callout::create({.parent = std::static_pointer_cast<display::Group>(shared_from_this()),
                                    .text = {"complete the previous chapter to unlock"},
                                    .type = "default",
                                    .position = {display::contentWidth() / 2, bandCentre_},
                                    .direction = "down",
                                    .callback =
                                        [weak = display::weakOf(this)] {
                                            if (auto self = weak.lock()) self->hideLockCallout();
                                        },
                                    .font = fonts::families().raleway.at("bold"),
                                    .fontsize = 12});
    // Over the shield, so that a tap on it still hides it.
    lockMessage_->toFront();
    lockTimer_ = timer::performWithDelay(kLockMessageMs, [weak = display::weakOf(this)] {
        if (auto self = weak.lock()) self->hideLockCallout();
    });
}

void Paths::hideLockCallout() {
    timer::cancel(lockTimer_);
    // The tap and the timer race; whichever comes second finds nothing left to hide.
    if (!lockMessage_ || transition::isActive(lockMessageFade_)) return;
    auto callout = lockMessage_;
    callout->disable();
    callout->hide();
    callout->cancelTransitions();
    lockMessageFade_ = transition::to(callout, {.y = callout->y + kCalloutDrop,
                                                .alpha = 0,
                                                .time = 250,
                                                .easing = easing::inCubic,
                                                .onComplete = [weak = display::weakOf(this), callout] {
                                                    callout->removeSelf();
                                                    auto self = weak.lock();
                                                    if (self && self->lockMessage_ == callout)
                                                        self->lockMessage_.reset();
                                                }});
    hideShield();
}

// --- Onboarding ---

void Paths::showOnboardingCallouts() {
    removeOnboardingCallouts(0);
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    const auto font = fonts::families().raleway.at("bold");
    // Between the level number's ink and the leaderboards control there is room for a compact
    // bubble only; the chapter hint takes the same shape.
    onboarding_[0] = Callout::create({.parent = calloutsLayer_,
                                      .text = {"swipe to select a level"},
                                      .type = "up",
                                      .position = {contentW / 2, bandCentre_ + 8},
                                      .font = font,
                                      .compact = true});
    onboarding_[1] =
        Callout::create({.parent = calloutsLayer_,
                         .text = {"swipe to select a chapter"},
                         .type = "down",
                         .position = {contentW / 2, contentH - globals::HEADER_SLICE_HEIGHT / 2 + 2},
                         .font = font,
                         .compact = true});
}

void Paths::removeOnboardingCallouts(double time) {
    for (auto& callout : onboarding_) {
        if (!callout) continue;
        auto leaving = std::exchange(callout, nullptr);
        leaving->hide();
        leaving->disable();
        if (time <= 0) leaving->destroy();
        fadeOutAndLeave(leaving, time, easing::inQuad);
    }
}

// --- Teardown ---

void Paths::destroy() {
    destroyed_ = true;
    if (leaderboards_.hitArea) leaderboards_.hitArea->clearTouchListener();
    if (close_.hitArea) close_.hitArea->clearTouchListener();
    if (swipe_) swipe_->clearTouchListener();
    removeOnboardingCallouts(0);
    removeLockOverlay(0);
    clearLockCallout();
    unsubscribePulse();
    target_.reset();
    for (auto& item : items_) {
        item->destroy();
        item->removeSelf();
    }
    items_.clear();
    if (strip_) {
        // Locking stops a coast, and the scroll tween would run on in the detached strip.
        strip_->setIsLocked(true);
        transition::cancel(strip_->content());
        strip_->removeSelf();
    }
    cancelTimers();
    cancelTransitions();
    dropOutgoing();
    for (auto& leaving : leaving_) {
        transition::cancel(leaving.fade);
        leaving.object->removeSelf();
    }
    leaving_.clear();
    for (auto& arrangement : arrangements_) {
        if (!arrangement) continue;
        arrangement->destroy();
        arrangement->removeSelf();
        arrangement.reset();
    }
    current_.reset();
    transitioning_.reset();
    hideShield();
}

void Paths::cancelTimers() {
    work_.cancelTimers();
}

void Paths::cancelTransitions() {
    work_.cancelTweens();
}

}  // namespace game
