#include "game/classes/level/Menu.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/Share.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_catalogue.hpp"
#include "services/analytics.hpp"

namespace game::level {

namespace {

// The header's and the footer's controls; the page's close control goes its own way.
constexpr Menu::Kind kPlayControls[] = {Menu::Kind::Undo, Menu::Kind::Pause, Menu::Kind::Restart,
                                        Menu::Kind::Reveal, Menu::Kind::Hints};

constexpr double kPressedAlpha = 0.75;
constexpr double kFadedHintAlpha = 0.2;
constexpr double kBounceScale = 0.5;
constexpr double kControlHeight = 50;
constexpr double kHeaderPadding = 40;
constexpr double kFooterPadding = 70;
constexpr double kHeaderY = 27;
constexpr double kFooterCentreFromBottom = 25;
constexpr double kCalloutDrop = 20;
constexpr const char* kHintsShownKey = "hintInstructionsShown";

const utils::Icon kUndoIcon{"assets/img/level/undo.png", 27, 23};
const utils::Icon kPauseIcon{"assets/img/level/pause.png", 22, 22};
const utils::Icon kRestartIcon{"assets/img/level/restart-small.png", 27, 23};
const utils::Icon kRevealIcon{"assets/img/level/eye.png", 31, 23};
const utils::Icon kHintsIcon{"assets/img/level/hint.png", 15, 25};

double number(const nlohmann::json& record, const char* key) {
    return record.contains(key) && record[key].is_number() ? record[key].get<double>() : 0;
}

}  // namespace

std::shared_ptr<Menu> Menu::create(Properties properties) {
    std::shared_ptr<Menu> menu(new Menu());
    auto parent = properties.parent;
    if (parent) parent->insert(menu);
    menu->build(std::move(properties));
    return menu;
}

Menu::~Menu() {
    work_.cancelTimers();
    work_.cancelTweens();
}

void Menu::build(Properties properties) {
    name = "menu";
    props_ = std::move(properties);
    pathname_ = gamedata::getPathName(props_.pathid);
    if (pathname_.empty()) pathname_ = globals::pathName(props_.pathid);
    if (props_.leveldata) daily_ = Data(nullptr, props_.leveldata).getDailyDate();
    if (pathname_ == "holiday") restAlpha_ = pageAlpha_ = 1;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    arrangementLayer_ = display::newGroup(self);
    headerLayer_ = display::newGroup(self);
    footerLayer_ = display::newGroup(self);
    closeLayer_ = display::newGroup(self);
    closeLayer_->alpha = 0;
    buildArrangement();
    buildHeader();
    buildFooter();
    buildClose();
}

Menu::Control Menu::makeControl(const display::GroupPtr& layer, const utils::Icon& icon, double x, double y,
                                double padding, const colors::RGB& accent) {
    Control c;
    c.group = display::newGroup(layer);
    c.group->x = c.group->originalX = x;
    c.group->y = c.group->originalY = y;
    c.group->alpha = 0;
    c.icon = display::newImage(c.group, icon.path, icon.w, icon.h);
    c.icon->setFillColor(accent.r, accent.g, accent.b);
    c.icon->alpha = restAlpha_;
    c.hitArea = std::make_shared<utils::HitArea>();
    c.hitArea->width = icon.w + padding;
    c.hitArea->height = kControlHeight;
    c.hitArea->isVisible = false;
    c.hitArea->isHitTestable = true;
    c.hitArea->manager = weak_from_this();
    c.group->insert(c.hitArea);
    return c;
}

void Menu::buildArrangement() {
    // A copy of its own, so that reshaping it never touches the level's record. The record handed
    // in is the level being played: a daily level's (pathid, levelid) name a chapter's level
    // whose palette is another one, so only a menu made without a record loads one by number.
    std::optional<nlohmann::json> record;
    if (props_.leveldata)
        record = *props_.leveldata;
    else
        record = gamedata::getLevelData(props_.pathid, props_.levelid);
    if (!record) return;
    arrangement_ = Arrangement::create(arrangementLayer_, {.data = std::move(*record), .pace = Pace::Play});
    arrangement_->setMgr(std::static_pointer_cast<Menu>(shared_from_this()));
    arrangement_->position();
}

void Menu::buildHeader() {
    const double width = display::contentWidth();
    const auto accent = getAccentRGB(1);
    control(Kind::Undo) = makeControl(headerLayer_, kUndoIcon, 29, kHeaderY, kHeaderPadding, accent);
    control(Kind::Pause) = makeControl(headerLayer_, kPauseIcon, width / 2, kHeaderY, kHeaderPadding, accent);
    control(Kind::Restart) =
        makeControl(headerLayer_, kRestartIcon, width - 29, kHeaderY, kHeaderPadding, accent);
    control(Kind::Undo).listener = listenerFor(Kind::Undo);
    control(Kind::Pause).listener = listenerFor(Kind::Pause);
    control(Kind::Restart).listener = listenerFor(Kind::Restart);
}

void Menu::buildFooter() {
    const double width = display::contentWidth();
    const double centre = display::contentHeight() - kFooterCentreFromBottom;
    const auto accent = getAccentRGB(getRowCount());
    const double eyeLift = device::get().isiPad ? 4 : 6;
    control(Kind::Reveal) =
        makeControl(footerLayer_, kRevealIcon, width / 2, centre - eyeLift, kFooterPadding, accent);
    control(Kind::Hints) =
        makeControl(footerLayer_, kHintsIcon, width - 27, centre - 9, kFooterPadding, accent);
    control(Kind::Hints).label = display::newText(control(Kind::Hints).group, "", 0, kHintsIcon.h / 2,
                                                  fonts::families().sanfrancisco.at("semibold"), 11);
    control(Kind::Hints).label->anchorY = 0;
    control(Kind::Hints).label->setFillColor(accent.r, accent.g, accent.b);
    control(Kind::Hints).label->alpha = restAlpha_;
    control(Kind::Reveal).listener = listenerFor(Kind::Reveal);
    control(Kind::Hints).listener = listenerFor(Kind::Hints);
    updateHintsLabel();
}

void Menu::destroy() {
    destroyed_ = true;
    if (arrangement_) {
        arrangement_->destroy();
        arrangement_->removeSelf();
        arrangement_.reset();
    }
    work_.cancelTimers();
    work_.cancelTweens();
    transition::cancel(undoBounce_);
    transition::cancel(restartBounce_);
    for (auto* slot : {&undoCallout_, &warning_, &processing_}) clearCallout(*slot);
    destroyContent();
    for (Kind kind : kPlayControls) {
        disableControl(control(kind));
        control(kind).hook = nullptr;
    }
}

// --- Showing and hiding ---

void Menu::show() {
    work_.cancelTweens();
    showHeaderNav();
    showControl(control(Kind::Reveal));
    revealHints();
}

void Menu::hide() {
    work_.cancelTweens();
    hideHeaderNav();
    hideControl(control(Kind::Reveal));
    hideHints();
}

void Menu::enableControl(Control& c) {
    // Off, then on: a control never answers one touch twice.
    c.hitArea->clearTouchListener();
    c.hitArea->setTouchListener(c.listener);
}

void Menu::disableControl(Control& c) {
    if (c.hitArea) c.hitArea->clearTouchListener();
}

void Menu::showControl(Control& c) {
    if (onboarded()) enableControl(c);
    fadeControl(c, 1, 500);
}

void Menu::hideControl(Control& c) {
    disableControl(c);
    fadeControl(c, 0, 250);
}

void Menu::fadeControl(Control& c, double alpha, double time) {
    c.fadingTo = alpha;
    work_.tween(c.group, {.alpha = alpha, .time = time, .easing = easing::outQuint});
}

void Menu::cancelTransitionsSettlingControls() {
    // A press may cut the controls' fades short; each lands where it was going, never half faded.
    work_.cancelTweens();
    for (Kind kind : kPlayControls)
        if (auto& c = control(kind); c.fadingTo >= 0) c.group->alpha = c.fadingTo;
}

void Menu::enableHeaderNav() {
    enableControl(control(Kind::Undo));
    enableControl(control(Kind::Pause));
    enableControl(control(Kind::Restart));
}

void Menu::disableHeaderNav() {
    disableControl(control(Kind::Undo));
    disableControl(control(Kind::Pause));
    disableControl(control(Kind::Restart));
}

void Menu::showHeaderNav() {
    showControl(control(Kind::Undo));
    showControl(control(Kind::Pause));
    showControl(control(Kind::Restart));
}

void Menu::hideHeaderNav() {
    hideControl(control(Kind::Undo));
    hideControl(control(Kind::Pause));
    hideControl(control(Kind::Restart));
}

void Menu::enableReveal() {
    enableControl(control(Kind::Reveal));
}
void Menu::disableReveal() {
    disableControl(control(Kind::Reveal));
}

void Menu::bounce(Control& c, transition::TweenHandle& handle, double delay) {
    transition::cancel(handle);
    auto icon = c.icon;
    handle = transition::to(
        icon, {.xScale = kBounceScale,
               .yScale = kBounceScale,
               .time = 250,
               .delay = delay,
               .easing = easing::inQuint,
               .onComplete = [weak = display::weakOf(this), icon, &handle] {
                   if (!weak.lock()) return;
                   handle = transition::to(
                       icon, {.xScale = 1, .yScale = 1, .time = 1500, .easing = easing::outElastic});
               }});
}

void Menu::bounceUndo() {
    bounce(control(Kind::Undo), undoBounce_, 0);
}
void Menu::bounceRestartShortcut() {
    bounce(control(Kind::Restart), restartBounce_, 100);
}

// --- The hint control ---

bool Menu::canHintsBeShown() {
    // A daily level is no chapter's opening level: its hints are there from the start.
    const bool early = !isDaily() && (pathname_ == "holiday" || pathname_ == "enlighten") &&
                       props_.levelid < globals::MIN_HINT_LEVEL_ID;
    return !early || settings::isTrue(kHintsShownKey);
}

void Menu::revealHints() {
    // Over a page the hint control stays hidden, and its tutorial waits for another level.
    if (pageUp_ || !onboarded() || !canHintsBeShown()) return;
    if (!settings::isTrue(kHintsShownKey)) {
        // Stored before the tutorial exists, so that it runs once whatever happens next.
        settings::set(kHintsShownKey, true);
        disableHeaderNav();
        disableReveal();
        if (auto* scene = getHost()) scene->showHintInstructions();
    }
    auto* level = getLevel();
    if (level && level->isHintsAllowed() && !level->hasUserMoved())
        showHints();
    else
        fadeHints();
}

void Menu::showHints() {
    enableControl(control(Kind::Hints));
    fadeControl(control(Kind::Hints), 1, 500);
}

void Menu::fadeHints() {
    // Still answers a press: the level then says why no hint comes.
    enableControl(control(Kind::Hints));
    fadeControl(control(Kind::Hints), kFadedHintAlpha, 250);
}

void Menu::hideHints() {
    disableControl(control(Kind::Hints));
    fadeControl(control(Kind::Hints), 0, 250);
}

void Menu::makeHintsInvisible() {
    disableControl(control(Kind::Hints));
    control(Kind::Hints).group->isVisible = false;
}

void Menu::makeHintsVisible() {
    control(Kind::Hints).group->isVisible = true;
    if (onboarded() && canHintsBeShown()) enableControl(control(Kind::Hints));
}

void Menu::updateHintsLabel() {
    // Hints never run out.
    control(Kind::Hints).label->setText("\u221e");
}

// --- Hooks and listeners ---

void Menu::setRestartShortcutCallback(Action action) {
    control(Kind::Restart).hook = std::move(action);
}
void Menu::setPauseCallback(Action action) {
    control(Kind::Pause).hook = std::move(action);
}
void Menu::setUndoCallback(Action action) {
    control(Kind::Undo).hook = std::move(action);
}

void Menu::setFooterNavCallback(Action action) {
    // One hook for both footer controls: whichever is pressed first uses it.
    control(Kind::Reveal).hook = action;
    control(Kind::Hints).hook = std::move(action);
}

display::TouchListener Menu::getRestartShortcutListener() {
    return control(Kind::Restart).listener;
}
display::TouchListener Menu::getPauseListener() {
    return control(Kind::Pause).listener;
}
display::TouchListener Menu::getUndoListener() {
    return control(Kind::Undo).listener;
}

display::TouchListener Menu::getFooterNavListener(const std::string& which) {
    return which == "hints" ? control(Kind::Hints).listener : control(Kind::Reveal).listener;
}

// --- The press pattern ---

display::TouchListener Menu::listenerFor(Kind kind) {
    return [weak = display::weakOf(this), kind](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->handleTouch(kind, event) : false;
    };
}

Menu::Control& Menu::control(Kind kind) {
    return controls_[static_cast<size_t>(kind)];
}

const Menu::Control& Menu::getControl(Kind kind) const {
    return controls_[static_cast<size_t>(kind)];
}

void Menu::setIconAlpha(Control& c, double alpha) {
    c.icon->alpha = alpha;
    if (c.label) c.label->alpha = alpha;
}

bool Menu::handleTouch(Kind kind, const display::TouchEvent& event) {
    Control& c = control(kind);
    // A tutorial's target area may forward the touch: it then keeps the focus itself.
    display::ObjectPtr holder =
        event.target ? event.target->shared_from_this() : display::ObjectPtr(c.hitArea);
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(holder, event.id);
            if (kind == Kind::Undo || kind == Kind::Restart) c.icon->xScale = c.icon->yScale = 1;
            setIconAlpha(c, kPressedAlpha);
            pressed(kind);
            break;
        case display::TouchPhase::Moved:
            if (input::focus(event.id) != holder) break;
            if (std::abs(event.y - event.yStart) > globals::HEADER_SLICE_HEIGHT) {
                input::setFocus(nullptr, event.id);
                setIconAlpha(c, restAlpha_);
                abandoned(kind);
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            input::setFocus(nullptr, event.id);
            setIconAlpha(c, restAlpha_);
            released(kind);
            break;
    }
    return true;
}

void Menu::pressed(Kind kind) {
    if (kind == Kind::Reveal) {
        work_.cancelTweens();
        if (arrangement_) arrangement_->forceFade(false);
        hideHeaderNav();
        makeHintsInvisible();
        designEvent("Level:Reveal");
    } else if (kind == Kind::Hints) {
        cancelTransitionsSettlingControls();
        designEvent("Level:Hints");
    }
}

void Menu::abandoned(Kind kind) {
    if (kind != Kind::Reveal && kind != Kind::Hints) return;
    if (kind == Kind::Hints)
        cancelTransitionsSettlingControls();
    else
        work_.cancelTweens();
    if (kind == Kind::Reveal) hidePalette();
}

void Menu::hidePalette() {
    if (arrangement_) arrangement_->hideBlocksImmediately();
    showHeaderNav();
    makeHintsVisible();
}

void Menu::released(Kind kind) {
    Control& c = control(kind);
    if (kind == Kind::Hints) cancelTransitionsSettlingControls();
    if (kind == Kind::Reveal) {
        work_.cancelTweens();
        hidePalette();
    }
    if (auto hook = std::exchange(c.hook, nullptr)) {
        // The footer shares its hook between its two controls.
        if (kind == Kind::Reveal) control(Kind::Hints).hook = nullptr;
        if (kind == Kind::Hints) control(Kind::Reveal).hook = nullptr;
        hook();
    }
    if (destroyed_) return;
    switch (kind) {
        case Kind::Undo:
            undo();
            break;
        case Kind::Pause:
            pause();
            break;
        case Kind::Restart:
            restartShortcut();
            break;
        case Kind::Hints:
            if (auto* level = getLevel()) level->hint();
            break;
        case Kind::Reveal:
        case Kind::Close:  // the page's close control has its own handler
            break;
    }
}

// --- Actions ---

void Menu::storeMoveProgress() {
    // The level's record keeps no chapter progress for a daily level.
    if (auto* level = getLevel()) level->storeMoveProgress();
}

void Menu::restartShortcut() {
    storeMoveProgress();
    if (auto* level = getLevel()) level->restart();
    designEvent("Level:RestartShortcut");
}

void Menu::undo() {
    auto* level = getLevel();
    const bool undone = level && level->undo();
    designEvent(undone ? "Level:Undo" : "Level:UndoDisabled");
}

void Menu::pause() {
    designEvent("Level:Pause");
    setMode("paused");
    open();
}

void Menu::incomplete() {
    designEvent("Level:Incomplete");
}

void Menu::complete(bool isLastLevel) {
    setLastLevel(isLastLevel);
    designEvent("Level:Complete");
    setMode("complete");
    open();
}

double Menu::prepForExit() {
    showOverlay();
    hideClose();
    hideContent();
    if (auto* scene = getHost()) scene->destroyLevel();
    const int rows = arrangement_ ? arrangement_->getRowCount() : getRowCount();
    const double wait = rows * rows * 10 + 500;
    if (arrangement_) {
        arrangement_->fadeOut();
        work_.after(wait, [weak = display::weakOf(this)] {
            auto self = weak.lock();
            if (self && self->arrangement_) self->arrangement_->fadeOutBase();
        });
    }
    return wait;
}

void Menu::goAfterExit(std::function<void(LevelHost&)> destination) {
    const double wait = prepForExit();
    work_.after(wait + 1000, [weak = display::weakOf(this), destination = std::move(destination)] {
        auto self = weak.lock();
        if (!self) return;
        if (auto* scene = self->getHost()) destination(*scene);
    });
}

void Menu::exit() {
    storeMoveProgress();
    if (globals::BACKGROUND) globals::BACKGROUND->setFillColor(1, 1, 1);
    designEvent("Level:Exit");
    const bool daily = isDaily();
    goAfterExit([daily](LevelHost& scene) { daily ? scene.gotoHome() : scene.gotoPaths(); });
}

void Menu::nextLevel() {
    if (isDaily()) {
        goAfterExit([](LevelHost& scene) { scene.gotoHome(); });
        return;
    }
    const bool completed = userdata::isPathCompleted(pathname_);
    if (!completed && !lastLevel_) {
        goAfterExit([](LevelHost& scene) { scene.nextLevel(); });
        return;
    }
    const int current = settings::read(settings::keys::lastPathUsed, props_.pathid);
    int target = current;
    bool home = false;
    if (completed) {
        target = current + 1;
        if (props_.pathid == globals::LAST_PATH_ID) {
            target = 1;
            home = true;
        }
    }
    if (target != current) {
        settings::set(settings::keys::lastPathUsed, target);
        music::fadeToNextPath(target);
    }
    goAfterExit([home](LevelHost& scene) { home ? scene.gotoHome() : scene.gotoPaths(); });
}

// --- The touch shield ---

void Menu::showOverlay() {
    if (!overlay_) {
        const double width = display::contentWidth(), height = display::contentHeight();
        overlay_ = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()), width / 2,
                                    height / 2, width, height);
        overlay_->name = "menu shield";
        overlay_->isVisible = false;
        overlay_->isHitTestable = true;
        overlay_->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    overlay_->toFront();
}

void Menu::hideOverlay() {
    if (!overlay_) return;
    overlay_->removeSelf();
    overlay_.reset();
}

// --- Callouts ---

void Menu::clearCallout(CalloutSlot& slot) {
    timer::cancel(slot.timer);
    transition::cancel(slot.fade);
    if (slot.callout) {
        slot.callout->destroy();
        slot.callout->removeSelf();
        slot.callout.reset();
    }
}

void Menu::showCallout(CalloutSlot& slot, Callout::Options options, double hideAfter, bool removesShield) {
    clearCallout(slot);
    options.parent = std::static_pointer_cast<display::Group>(shared_from_this());
    options.type = "default";
    options.direction = "down";
    options.position = {display::contentWidth() / 2, display::contentHeight() / 2};
    options.callback = [weak = display::weakOf(this), &slot, removesShield] {
        if (auto self = weak.lock()) self->hideCallout(slot, removesShield);
    };
    slot.callout = Callout::create(std::move(options));
    slot.callout->toFront();
    slot.timer = timer::performWithDelay(hideAfter, [weak = display::weakOf(this), &slot, removesShield] {
        if (auto self = weak.lock()) self->hideCallout(slot, removesShield);
    });
}

void Menu::hideCallout(CalloutSlot& slot, bool removesShield) {
    timer::cancel(slot.timer);
    // The tap and the timer race; whichever comes second finds nothing left to hide.
    if (!slot.callout || transition::isActive(slot.fade)) return;
    auto callout = slot.callout;
    callout->disable();
    callout->hide();
    callout->cancelTransitions();
    slot.fade = transition::to(callout, {.y = callout->y + kCalloutDrop,
                                         .alpha = 0,
                                         .time = 250,
                                         .easing = easing::inCubic,
                                         .onComplete = [weak = display::weakOf(this), &slot, callout] {
                                             callout->removeSelf();
                                             auto self = weak.lock();
                                             if (self && slot.callout == callout) slot.callout.reset();
                                         }});
    if (removesShield) hideOverlay();
}

void Menu::showUndoCallout() {
    showCallout(undoCallout_,
                {.text = {"you may only undo your most recent move"},
                 .font = fonts::families().raleway.at("bold"),
                 .fontsize = 12},
                2000, true);
}

void Menu::hideUndoCallout() {
    hideCallout(undoCallout_, true);
}

void Menu::showHintsWarning() {
    showCallout(warning_,
                {.text = {"Hints are available only until", "you make your first move.",
                          "To use a hint, restart the level."},
                 .font = fonts::families().raleway.at("bold"),
                 .fontsize = 12,
                 .nobutton = true,
                 .spacedline = true},
                3500, true);
}

void Menu::hideHintsWarning() {
    hideCallout(warning_, true);
}

void Menu::showHintsProcessing(const std::string& text) {
    showCallout(processing_,
                {.text = {text},
                 .font = fonts::families().raleway.at("bold"),
                 .fontsize = 11,
                 .nobutton = true,
                 .delay = 250},
                1000, false);
}

void Menu::hideHintsProcessing() {
    hideCallout(processing_, false);
}

void Menu::changeHue(const std::vector<colors::RGB>& rows) {
    if (arrangement_) arrangement_->changeHue(rows);
}

// --- Opening and closing the page ---

void Menu::open() {
    pageUp_ = true;
    // No tutorial stands over a page: the hint tutorial ends here, and the first-play tutorial
    // too unless this is the paused page it opened itself.
    if (auto* scene = getHost()) {
        scene->destroyHintInstructions();
        if (mode_ != "paused") scene->destroyLevelInstructions();
    }
    showOverlay();
    work_.cancelTweens();
    if (auto* level = getLevel()) level->cancelTimers();
    hide();
    if (arrangement_) arrangement_->forceFade(false);
    work_.after(600, [weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (!self) return;
        if (self->arrangement_) self->arrangement_->expand("menu");
        self->work_.after(750, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->enable();
            self->createContent(self->mode_);
            self->showClose();
            self->hideOverlay();
        });
    });
}

void Menu::close() {
    showOverlay();
    work_.cancelTweens();
    disable();
    hideClose();
    hideAndDestroyContent();
    if (arrangement_) arrangement_->contract();
    work_.after(1000, [weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (!self) return;
        if (self->arrangement_) {
            self->arrangement_->removeBase();
            self->arrangement_->fadeOut();
        }
        self->pageUp_ = false;
        self->show();
        self->hideOverlay();
    });
}

void Menu::buildClose() {
    const double lift = getRowCount() > 6 ? 3 : 0;
    control(Kind::Close) = makeControl(closeLayer_, {"assets/img/close.png", 17, 17},
                                       display::contentWidth() / 2, 25 - lift, 40, getAccentRGB(1));
    control(Kind::Close).hitArea->height = 17 + 40;
    control(Kind::Close).icon->alpha = kPressedAlpha;
    control(Kind::Close).group->alpha = 1;
    control(Kind::Close).listener = [weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->pageTouch("close", event) : false;
    };
}

void Menu::showClose() {
    closeLayer_->alpha = 0;
    work_.tween(closeLayer_, {.alpha = pageAlpha_,
                              .time = 1000,
                              .easing = easing::outQuint,
                              .onComplete = [weak = display::weakOf(this)] {
                                  auto self = weak.lock();
                                  if (self && self->onboarded())
                                      self->enableControl(self->control(Kind::Close));
                              }});
}

void Menu::hideClose() {
    disableControl(control(Kind::Close));
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
}

void Menu::activatePageControls() {
    for (const auto& [name, area] : page_.getControls()) {
        // Before onboarding the tutorial leads the way: only the completion page's own controls react.
        const bool always = name == "next" || name == "share" || name == "wallpaper";
        if (!always && !onboarded()) continue;
        area->setTouchListener([weak = display::weakOf(this), name = name](const display::TouchEvent& event) {
            auto self = weak.lock();
            return self ? self->pageTouch(name, event) : false;
        });
    }
}

bool Menu::pageTouch(const std::string& name, const display::TouchEvent& event) {
    auto holder = event.target ? event.target->shared_from_this() : display::ObjectPtr();
    const bool dims = name == "close";
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(holder, event.id);
            if (dims && arrangement_) arrangement_->dimBlocksInRow(1);
            break;
        case display::TouchPhase::Moved:
            if (dims && input::focus(event.id) == holder &&
                std::abs(event.y - event.yStart) > globals::HEADER_SLICE_HEIGHT) {
                input::setFocus(nullptr, event.id);
                if (arrangement_) arrangement_->undimBlocksInRow(1);
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            input::setFocus(nullptr, event.id);
            if (dims && arrangement_) arrangement_->undimBlocksInRow(1);
            if (enabled_) runPageAction(name);
            break;
    }
    return true;
}

void Menu::openLink(const std::string& link, const std::string& event) {
    designEvent(event + music::getCurrentTrackTitle());
    native::openURL(link);
}

void Menu::runPageAction(const std::string& name) {
    if (name == "close") {
        exit();
    } else if (name == "resume") {
        designEvent("Level:Resume");
        close();
    } else if (name == "next") {
        nextLevel();
    } else if (name == "share") {
        share();
    } else if (name == "wallpaper") {
        designEvent("Wallpaper");
        showWallpaper();
    } else if (name == "store") {
        const auto links = music::getCurrentAlbumLinks();
        const auto& d = device::get();
        std::string link = d.isApple    ? links.itunes
                           : d.isAmazon ? links.amazon
                           : d.isGoogle ? links.google
                                        : "";
        openLink(link.empty() ? music::ARTIST_LINK_DOWNLOAD() : link, "iTunesAlbum:");
    } else if (name == "stream") {
        const auto links = music::getCurrentAlbumLinks();
        openLink(links.spotify.empty() ? music::ARTIST_LINK_STREAM() : links.spotify, "SpotifyAlbum:");
    }
}

void Menu::share() {
    // When the sheet cannot show, the alert says why and the page stays as it is.
    if (!share::canShow()) return;
    showTweet();
    designEvent("Share:Twitter");
}

void Menu::showTweet() {
    showOverlay();
    hideClose();
    hideContent();
    if (arrangement_)
        arrangement_->prepareTweetImage(getAccentRGB(1), props_.pathid, props_.levelid);
    else
        hideTweet();
}

std::string Menu::getTweetText() const {
    return share::text(pathname_, getDisplayedLevelNumber(), daily_);
}

void Menu::tweet(const std::string& fileName, files::Directory directory) {
    share::send(fileName, directory, getTweetText());
    // Sent or not, the page comes back as it was.
    hideTweet();
}

void Menu::hideTweet() {
    if (arrangement_) arrangement_->expandToMenu(true);
    showClose();
    showContent();
    hideOverlay();
}

void Menu::showWallpaper() {
    showOverlay();
    hideClose();
    hideContent();
    setWallpaperStatus(true);
    if (arrangement_)
        arrangement_->saveWallpaper(getAccentRGB(1));
    else
        hideWallpaper();
}

void Menu::hideWallpaper() {
    // Saved once per page: the control stays dimmed and no longer answers.
    if (auto area = page_.getControl("wallpaper")) area->clearTouchListener();
    if (const auto& item = page_.getWallpaperItem()) {
        transition::cancel(item);
        item->alpha = 0.25;
        auto caption = std::dynamic_pointer_cast<display::Text>(item->child(0));
        if (caption && !globals::isInternational()) caption->setText(" saved ");
    }
    showClose();
    showContent();
    hideOverlay();
}

// --- The page content ---

int Menu::getDisplayedLevelNumber() const {
    return Page::displayedLevelNumber(props_.pathid, props_.levelid, daily_);
}

void Menu::createContent(const std::string& mode) {
    auto* level = getLevel();
    page_.create(std::static_pointer_cast<display::Group>(shared_from_this()), mode,
                 {.pathid = props_.pathid,
                  .levelid = props_.levelid,
                  .pathname = pathname_,
                  .daily = daily_,
                  .rowCount = getRowCount(),
                  .accent = getAccentRGB(2),
                  .musicAccent = getAccentRGB(3),
                  .onboarded = onboarded(),
                  .lastLevel = lastLevel_,
                  .currentProgress = level ? level->getMoveProgress() : 0,
                  .alpha = pageAlpha_});
    if (auto resume = page_.getResumePosition()) setResumeButtonPosition(resume->x, resume->y);
    activatePageControls();
    // The shield and the callouts stay above the page.
    if (overlay_) overlay_->toFront();
    for (auto* slot : {&undoCallout_, &warning_, &processing_})
        if (slot->callout) slot->callout->toFront();
}

void Menu::destroyContent() {
    page_.destroy();
}

void Menu::showContent() {
    if (const auto& content = page_.getContent())
        work_.tween(content, {.alpha = 1, .time = 1000, .easing = easing::outQuint});
}

void Menu::hideContent() {
    if (const auto& content = page_.getContent())
        work_.tween(content, {.alpha = 0, .time = 500, .easing = easing::outQuint});
}

void Menu::hideAndDestroyContent() {
    const auto& content = page_.getContent();
    if (!content) return;
    work_.tween(
        content,
        {.alpha = 0, .time = 250, .easing = easing::outQuint, .onComplete = [weak = display::weakOf(this)] {
             if (auto self = weak.lock()) self->destroyContent();
         }});
}

// --- Queries ---

Level* Menu::getLevel() const {
    auto* host = getHost();
    return host ? host->getPlayedLevel() : nullptr;
}

int Menu::getRowCount() const {
    const auto& data = props_.leveldata;
    return data && data->contains("h") && (*data)["h"].is_array() ? static_cast<int>((*data)["h"].size()) : 0;
}

colors::RGB Menu::getAccentRGB(int row) const {
    const nlohmann::json* hue = findHue(row);
    if (!hue) return {1, 1, 1};
    const auto& hsl = (*hue)["hsl"];
    const double l = number(hsl, "l"), s = number(hsl, "s"), h = number(hsl, "h");
    const bool pastel = hue->contains("p") && (*hue)["p"].is_boolean() && (*hue)["p"].get<bool>();
    const auto ground = colors::hslToRGB(colors::clampHue(h), s, l, pastel);
    colors::RGB design;
    if (pathname_ != "holiday") {
        design = l > 50 ? colors::RGB{0, 0, 0} : colors::RGB{1, 1, 1};
    } else {
        const double accent = l > 40 ? std::max(l - 20, 0.0) : std::min(l + 15, 100.0);
        design = colors::hslToRGB(colors::clampHue(h), std::min(s + 25, 100.0), accent, pastel);
    }
    // The marks stand on the row's own colour: the design's accent where it reads there.
    return colors::withContrast(design, ground, colors::kMarkContrastAim);
}

const nlohmann::json* Menu::findHue(int row) const {
    const nlohmann::json* hue = nullptr;
    if (props_.leveldata && props_.leveldata->contains("h") && (*props_.leveldata)["h"].is_array())
        for (const auto& entry : (*props_.leveldata)["h"])
            if (entry.is_object() && entry.value("id", 0) == row) hue = &entry;
    if (!hue || !hue->contains("hsl") || !(*hue)["hsl"].is_object()) return nullptr;
    return hue;
}

void Menu::designEvent(const std::string& id) const {
    analytics::addDesignEvent(id, pathname_, std::to_string(props_.levelid));
}

}  // namespace game::level
