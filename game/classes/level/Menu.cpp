#include "game/classes/level/Menu.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/system/Log.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/Level.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_catalogue.hpp"
#include "game/scenes/level.hpp"
#include "services/analytics.hpp"

namespace game::level {

namespace {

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
    cancelTimers();
    cancelTransitions();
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
    arrangement_ = Arrangement::create(arrangementLayer_, {.data = std::move(*record)});
    arrangement_->setMgr(std::static_pointer_cast<Menu>(shared_from_this()));
    arrangement_->position();
}

void Menu::buildHeader() {
    const double width = display::contentWidth();
    const auto accent = getAccentRGB(1);
    undo_ = makeControl(headerLayer_, kUndoIcon, 29, kHeaderY, kHeaderPadding, accent);
    pause_ = makeControl(headerLayer_, kPauseIcon, width / 2, kHeaderY, kHeaderPadding, accent);
    restart_ = makeControl(headerLayer_, kRestartIcon, width - 29, kHeaderY, kHeaderPadding, accent);
    undo_.listener = listenerFor(Kind::Undo);
    pause_.listener = listenerFor(Kind::Pause);
    restart_.listener = listenerFor(Kind::Restart);
}

void Menu::buildFooter() {
    const double width = display::contentWidth();
    const double centre = display::contentHeight() - kFooterCentreFromBottom;
    const auto accent = getAccentRGB(getRowCount());
    const double eyeLift = device::get().isiPad ? 4 : 6;
    reveal_ = makeControl(footerLayer_, kRevealIcon, width / 2, centre - eyeLift, kFooterPadding, accent);
    hints_ = makeControl(footerLayer_, kHintsIcon, width - 27, centre - 9, kFooterPadding, accent);
    hints_.label = display::newText(hints_.group, "", 0, kHintsIcon.h / 2,
                                    fonts::families().sanfrancisco.at("semibold"), 11);
    hints_.label->anchorY = 0;
    hints_.label->setFillColor(accent.r, accent.g, accent.b);
    hints_.label->alpha = restAlpha_;
    reveal_.listener = listenerFor(Kind::Reveal);
    hints_.listener = listenerFor(Kind::Hints);
    updateHintsLabel();
}

void Menu::destroy() {
    destroyed_ = true;
    if (arrangement_) {
        arrangement_->destroy();
        arrangement_->removeSelf();
        arrangement_.reset();
    }
    cancelTimers();
    cancelTransitions();
    transition::cancel(undoBounce_);
    transition::cancel(restartBounce_);
    for (auto* slot : {&undoCallout_, &warning_, &processing_}) clearCallout(*slot);
    destroyContent();
    for (auto* c : {&undo_, &pause_, &restart_, &reveal_, &hints_}) {
        disableControl(*c);
        c->hook = nullptr;
    }
}

// --- Showing and hiding ---

void Menu::show() {
    cancelTransitions();
    showHeaderNav();
    showReveal();
    revealHints();
}

void Menu::hide() {
    cancelTransitions();
    hideHeaderNav();
    hideReveal();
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
    addTween(c.group, {.alpha = alpha, .time = time, .easing = easing::outQuint});
}

void Menu::cancelTransitionsSettlingControls() {
    // A press may cut the controls' fades short; each lands where it was going, never half faded.
    cancelTransitions();
    for (auto* c : {&undo_, &pause_, &restart_, &reveal_, &hints_})
        if (c->fadingTo >= 0) c->group->alpha = c->fadingTo;
}

void Menu::enableHeaderNav() {
    enableUndo();
    enablePause();
    enableRestartShortcut();
}

void Menu::disableHeaderNav() {
    disableUndo();
    disablePause();
    disableRestartShortcut();
}

void Menu::showHeaderNav() {
    showUndo();
    showPause();
    showRestartShortcut();
}

void Menu::hideHeaderNav() {
    hideUndo();
    hidePause();
    hideRestartShortcut();
}

void Menu::enableUndo() {
    enableControl(undo_);
}
void Menu::disableUndo() {
    disableControl(undo_);
}
void Menu::showUndo() {
    showControl(undo_);
}
void Menu::hideUndo() {
    hideControl(undo_);
}
void Menu::enablePause() {
    enableControl(pause_);
}
void Menu::disablePause() {
    disableControl(pause_);
}
void Menu::showPause() {
    showControl(pause_);
}
void Menu::hidePause() {
    hideControl(pause_);
}
void Menu::enableRestartShortcut() {
    enableControl(restart_);
}
void Menu::disableRestartShortcut() {
    disableControl(restart_);
}
void Menu::showRestartShortcut() {
    showControl(restart_);
}
void Menu::hideRestartShortcut() {
    hideControl(restart_);
}
void Menu::enableReveal() {
    enableControl(reveal_);
}
void Menu::disableReveal() {
    disableControl(reveal_);
}
void Menu::showReveal() {
    showControl(reveal_);
}
void Menu::hideReveal() {
    hideControl(reveal_);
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
    bounce(undo_, undoBounce_, 0);
}
void Menu::bounceRestartShortcut() {
    bounce(restart_, restartBounce_, 100);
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
        if (auto* scene = getScene()) scene->showHintInstructions();
    }
    auto* level = getLevel();
    if (level && level->isHintsAllowed() && !level->hasUserMoved())
        showHints();
    else
        fadeHints();
}

void Menu::showHints() {
    enableHints();
    fadeControl(hints_, 1, 500);
}

void Menu::fadeHints() {
    // Still answers a press: the level then says why no hint comes.
    enableHints();
    fadeControl(hints_, kFadedHintAlpha, 250);
}

void Menu::hideHints() {
    disableHints();
    fadeControl(hints_, 0, 250);
}

void Menu::makeHintsInvisible() {
    disableHints();
    hints_.group->isVisible = false;
}

void Menu::makeHintsVisible() {
    hints_.group->isVisible = true;
    if (onboarded() && canHintsBeShown()) enableHints();
}

void Menu::enableHints() {
    enableControl(hints_);
}
void Menu::disableHints() {
    disableControl(hints_);
}

void Menu::updateHintsLabel() {
    // Hints never run out.
    hints_.label->setText("\u221e");
}

// --- Hooks and listeners ---

void Menu::setRestartShortcutCallback(Action action) {
    restart_.hook = std::move(action);
}
void Menu::setPauseCallback(Action action) {
    pause_.hook = std::move(action);
}
void Menu::setUndoCallback(Action action) {
    undo_.hook = std::move(action);
}

void Menu::setFooterNavCallback(Action action) {
    // One hook for both footer controls: whichever is pressed first uses it.
    reveal_.hook = action;
    hints_.hook = std::move(action);
}

display::TouchListener Menu::getRestartShortcutListener() {
    return restart_.listener;
}
display::TouchListener Menu::getPauseListener() {
    return pause_.listener;
}
display::TouchListener Menu::getUndoListener() {
    return undo_.listener;
}

display::TouchListener Menu::getFooterNavListener(const std::string& which) {
    return which == "hints" ? hints_.listener : reveal_.listener;
}

// --- The press pattern ---

display::TouchListener Menu::listenerFor(Kind kind) {
    return [weak = display::weakOf(this), kind](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->handleTouch(kind, event) : false;
    };
}

Menu::Control& Menu::control(Kind kind) {
    switch (kind) {
        case Kind::Undo:
            return undo_;
        case Kind::Pause:
            return pause_;
        case Kind::Restart:
            return restart_;
        case Kind::Reveal:
            return reveal_;
        case Kind::Hints:
            break;
    }
    return hints_;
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
        cancelTransitions();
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
        cancelTransitions();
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
        cancelTransitions();
        hidePalette();
    }
    if (auto hook = std::exchange(c.hook, nullptr)) {
        // The footer shares its hook between its two controls.
        if (kind == Kind::Reveal) hints_.hook = nullptr;
        if (kind == Kind::Hints) reveal_.hook = nullptr;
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
            break;
    }
}

// --- Actions ---

void Menu::storeMoveProgress() {
    // A daily level's chapter character is no chapter progress of the player's.
    if (isDaily()) return;
    if (auto* level = getLevel())
        userdata::setLevelProgress(pathname_, props_.levelid, level->getMoveProgress());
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
    if (auto* scene = getScene()) scene->destroyLevel();
    const int rows = arrangement_ ? arrangement_->getRowCount() : getRowCount();
    const double wait = rows * rows * 10 + 500;
    if (arrangement_) {
        arrangement_->fadeOut();
        addTimer(wait, [weak = display::weakOf(this)] {
            auto self = weak.lock();
            if (self && self->arrangement_) self->arrangement_->fadeOutBase();
        });
    }
    return wait;
}

void Menu::goAfterExit(std::function<void(LevelScene&)> destination) {
    const double wait = prepForExit();
    addTimer(wait + 1000, [weak = display::weakOf(this), destination = std::move(destination)] {
        auto self = weak.lock();
        if (!self) return;
        if (auto* scene = self->getScene()) destination(*scene);
    });
}

void Menu::exit() {
    storeMoveProgress();
    if (globals::BACKGROUND) globals::BACKGROUND->setFillColor(1, 1, 1);
    designEvent("Level:Exit");
    const bool daily = isDaily();
    goAfterExit([daily](LevelScene& scene) { daily ? scene.gotoHome() : scene.gotoPaths(); });
}

void Menu::nextLevel() {
    if (isDaily()) {
        goAfterExit([](LevelScene& scene) { scene.gotoHome(); });
        return;
    }
    const bool completed = userdata::isPathCompleted(pathname_);
    if (!completed && !lastLevel_) {
        goAfterExit([](LevelScene& scene) { scene.nextLevel(); });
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
    goAfterExit([home](LevelScene& scene) { home ? scene.gotoHome() : scene.gotoPaths(); });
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
    if (auto* scene = getScene()) {
        scene->destroyHintInstructions();
        if (mode_ != "paused") scene->destroyLevelInstructions();
    }
    showOverlay();
    cancelTransitions();
    if (auto* level = getLevel()) level->cancelTimers();
    hide();
    if (arrangement_) arrangement_->forceFade(false);
    addTimer(600, [weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (!self) return;
        if (self->arrangement_) self->arrangement_->expand("menu");
        self->addTimer(750, [weak] {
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
    cancelTransitions();
    disable();
    hideClose();
    hideAndDestroyContent();
    if (arrangement_) arrangement_->contract();
    addTimer(1000, [weak = display::weakOf(this)] {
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
    close_ = makeControl(closeLayer_, {"assets/img/close.png", 17, 17}, display::contentWidth() / 2,
                         25 - lift, 40, getAccentRGB(1));
    close_.hitArea->height = 17 + 40;
    close_.icon->alpha = kPressedAlpha;
    close_.group->alpha = 1;
    close_.listener = [weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->pageTouch("close", event) : false;
    };
}

void Menu::showClose() {
    closeLayer_->alpha = 0;
    addTween(closeLayer_, {.alpha = pageAlpha_,
                           .time = 1000,
                           .easing = easing::outQuint,
                           .onComplete = [weak = display::weakOf(this)] {
                               auto self = weak.lock();
                               if (self && self->onboarded()) self->enableClose();
                           }});
}

void Menu::hideClose() {
    disableClose();
    addTween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
}

void Menu::enableClose() {
    enableControl(close_);
}
void Menu::disableClose() {
    disableControl(close_);
}

void Menu::activatePageControls() {
    for (auto& [name, area] : pageControls_) {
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
    if (!native::canShare()) {
        // Nothing else changes: the page stays as it is.
        native::showAlert("Twitter Installed?", "Twitter must be installed on your device to continue.",
                          {"Ok, thanks!"}, nullptr);
        return;
    }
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
    if (isDaily())
        return "I solved the daily level of " + daily_ + " in " + build_settings::get("SOCIAL_HANDLE") +
               "! " + globals::APP_URL();
    return "I solved " + pathname_ + " level " + std::to_string(getDisplayedLevelNumber()) + " in " +
           build_settings::get("SOCIAL_HANDLE") + "! " + globals::APP_URL();
}

void Menu::tweet(const std::string& fileName, files::Directory directory) {
    // A bare file name only: nothing handed back may lead out of the folder.
    const std::filesystem::path name(fileName);
    const bool bare = !fileName.empty() && name == name.filename() && fileName != "." && fileName != "..";
    if (!bare) logging::print("share: refused the picture name " + fileName);
    if (bare &&
        native::share(files::directory(directory) / name, getTweetText()) == native::ShareResult::Sent)
        settings::set("tweeted", true);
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
    if (auto area = getPageControl("wallpaper")) area->clearTouchListener();
    if (wallpaperItem_) {
        transition::cancel(wallpaperItem_);
        wallpaperItem_->alpha = 0.25;
        auto caption = std::dynamic_pointer_cast<display::Text>(wallpaperItem_->child(0));
        if (caption && !globals::isInternational()) caption->setText(" saved ");
    }
    showClose();
    showContent();
    hideOverlay();
}

// --- The page content ---

int Menu::getDisplayedLevelNumber() const {
    // A daily level goes by its day of the month.
    if (auto date = calendar::parseDate(daily_)) return date->day;
    int n = props_.levelid;
    for (int pathid = globals::FIRST_DEFAULT_PATH_ID; pathid < props_.pathid; ++pathid)
        n += globals::levelCount(pathid);
    return n;
}

double Menu::getContentHeight() const {
    return display::contentHeight() - globals::HEADER_SLICE_HEIGHT -
           globals::FOOTER_SLICE_HEIGHT * (getRowCount() - 2) - globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
}

const fonts::Theme& Menu::chapterTheme() const {
    const auto& themes = fonts::THEMES();
    auto it = themes.find(pathname_);
    return it != themes.end() ? it->second : themes.begin()->second;
}

const fonts::Theme& Menu::captionTheme() const {
    // Captions are translated: other languages take the international set, which can draw them.
    const auto& themes = fonts::getThemes();
    auto it = themes.find(pathname_);
    return it != themes.end() ? it->second : chapterTheme();
}

display::TextPtr Menu::addStyledText(const display::GroupPtr& group, const std::string& copy, double x,
                                     double y, const fonts::Theme& theme, const std::string& style,
                                     const colors::RGB& accent) {
    auto found = theme.menu.find(style);
    fonts::TextStyle fallback;
    fallback.size = 14;
    const fonts::TextStyle& s = found != theme.menu.end() ? found->second : fallback;
    auto text = display::newText(group, copy, x + s.xOffset, y + s.yOffset, theme.fontOf(s), s.size);
    text->setFillColor(accent.r, accent.g, accent.b);
    return text;
}

void Menu::addTitleItems(const colors::RGB& accent) {
    const double half = display::contentWidth() / 2;
    const double lift = device::get().isiPad ? 6 : 0;
    // The daily level is titled like a chapter: by a name of its own in the chapter's face.
    const std::string heading = isDaily() ? "daily" : pathname_;
    auto title =
        addStyledText(content_, "    " + heading + "    ", half, -lift, chapterTheme(), "title", accent);
    title->anchorY = 0;
    items_.push_back(title);
    auto number = addStyledText(content_, " " + std::to_string(getDisplayedLevelNumber()) + " ", half, -lift,
                                chapterTheme(), "level", accent);
    number->anchorY = 0;
    items_.push_back(number);
}

void Menu::addMusicRow() {
    const double width = display::contentWidth();
    const double offset = globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
    const auto accent = getAccentRGB(3);
    auto row = display::newGroup(content_);
    row->x = width / 2;
    row->y = getContentHeight() + offset / 2 + 3.5;
    const auto& raleway = fonts::families().raleway;
    // Laid out for the current track's lines, which show once it is heard.
    auto track =
        display::newText(row, "\"" + music::getCurrentTrackTitle() + "\"", 0, 0, raleway.at("regular"), 11);
    auto album = display::newText(row, music::getCurrentAlbumTitle(), 0, 0, raleway.at("medium"), 8);
    album->alpha = 0.65;
    // The two lines together are centred on the row.
    const double total = track->height + album->height;
    track->anchorY = album->anchorY = 0;
    track->y = -total / 2;
    album->y = track->y + track->height;
    for (const auto& label : {track, album}) label->setFillColor(accent.r, accent.g, accent.b);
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
    const double linkAlpha = onboarded() ? 0.65 : 0.2;
    for (auto [name, icon, x] : {std::tuple{"store", store, -width / 2 + margin + store.w / 2},
                                 std::tuple{"stream", stream, width / 2 - margin - stream.w / 2}}) {
        auto link = display::newGroup(row);
        auto button = utils::createButton({.parent = link, .icon = icon, .buffer = 40, .x = x, .y = 0});
        button.icon->setFillColor(accent.r, accent.g, accent.b);
        link->alpha = linkAlpha;
        pageControls_[name] = button.hitArea;
    }
    items_.push_back(row);
}

void Menu::addProgressItem(const std::string& caption, int percent, double x, double y,
                           const colors::RGB& accent) {
    auto group = display::newGroup(content_);
    group->x = x;
    group->y = y;
    auto label = addStyledText(group, " " + globals::translate(caption) + ": ", 0, 0, captionTheme(),
                               "captions_progress", accent);
    label->anchorY = 1;
    const bool lower = globals::isInternational() || props_.pathid >= globals::FIRST_DEFAULT_PATH_ID;
    auto value = addStyledText(group, " " + std::to_string(percent) + "% ", 0, lower ? 4 : 0, chapterTheme(),
                               "progress", accent);
    value->anchorY = 0;
    items_.push_back(group);
}

display::GroupPtr Menu::addIconItem(const std::string& name, const std::string& caption,
                                    const utils::Icon& icon, double x, double y, double iconDrop,
                                    double captionDrop, const colors::RGB& accent) {
    auto group = display::newGroup(content_);
    group->x = x;
    group->y = y;
    auto label = addStyledText(group, caption, 0, captionDrop, captionTheme(), "captions_lower", accent);
    label->anchorY = 0;
    auto image = display::newImage(group, icon.path, icon.w, icon.h);
    image->y = -icon.h / 2 + iconDrop;
    image->setFillColor(accent.r, accent.g, accent.b);
    pageControls_[name] = utils::createHitArea(group, image, 40);
    items_.push_back(group);
    return group;
}

void Menu::addPausedItems(const colors::RGB& accent) {
    const double half = display::contentWidth() / 2, height = getContentHeight();
    const double dx = device::get().isiPad ? 100 : 76;
    auto* level = getLevel();
    const int current = level ? level->getMoveProgress() : 0;
    addProgressItem("current", current, half - dx, 0.78 * height, accent);
    // A daily level's best is whether its date is solved: its sittings are not kept.
    const int best = !isDaily() ? userdata::getLevelProgress(pathname_, props_.levelid)
                     : dailyDate() && dailydata::isCompleted(*dailyDate()) ? 100
                                                                           : current;
    addProgressItem("best", best, half + dx, 0.78 * height, accent);
    const auto found = captionTheme().menu.find("captions_lower");
    const double iconOffset =
        found != captionTheme().menu.end() && found->second.iconOffset ? *found->second.iconOffset : 0;
    const std::string caption = globals::isInternational() ? globals::translate("continue") : " resume ";
    const double y = (device::get().isTall ? 0.5 : 0.58) * height;
    addIconItem("resume", caption, {"assets/img/home/play.png", 27, 35}, half, y, iconOffset, 0, accent);
    setResumeButtonPosition(half, y);
}

void Menu::addCompleteItems(const colors::RGB& accent) {
    const double half = display::contentWidth() / 2, height = getContentHeight();
    const double dx = device::get().isiPad ? 110 : 90;
    const bool english = !globals::isInternational();
    const double y = (device::get().isTall ? 0.5 : 0.58) * height;
    // English captions stand one space off each side.
    auto caption = [english](const std::string& copy) {
        return english ? " " + globals::translate(copy) + " " : globals::translate(copy);
    };
    addIconItem("next", caption(lastLevel_ ? "continue" : "next level"), {"assets/img/home/play.png", 27, 35},
                half + 2, y, 4, english ? 0 : 5, accent);
    addIconItem("share", caption("share"), {"assets/img/level/twitter.png", 31, 25}, half - dx, 0.76 * height,
                0, 0, accent);
    wallpaperItem_ =
        addIconItem("wallpaper", caption("wallpaper"), {"assets/img/level/wallpaper.png", 20, 28}, half + dx,
                    0.76 * height, 0, 0, accent);
    if (isDaily()) addStreakItem(accent);
}

// The daily streak under the page's controls, above the music row, once the completion is recorded.
void Menu::addStreakItem(const colors::RGB& accent) {
    const int days = dailydata::currentStreak(calendar::today());
    if (days < 1) return;
    const double half = display::contentWidth() / 2, height = getContentHeight();
    const double y = 0.91 * height;
    auto line = addStyledText(content_, " " + dailydata::streakText(days) + " ", half, y, captionTheme(),
                              "captions_progress", accent);
    line->name = "streak";
    items_.push_back(line);
}

std::optional<calendar::Date> Menu::dailyDate() const {
    return calendar::parseDate(daily_);
}

void Menu::fadeInItems() {
    double delay = 0;
    for (const auto& item : items_) {
        delay += 50;
        item->alpha = 0;
        addTween(item, {.alpha = pageAlpha_, .time = 1000, .delay = delay, .easing = easing::outCubic});
    }
}

void Menu::createContent(const std::string& mode) {
    destroyContent();
    content_ = display::newGroup(std::static_pointer_cast<display::Group>(shared_from_this()));
    content_->y = globals::HEADER_SLICE_HEIGHT;
    const auto accent = getAccentRGB(2);
    addTitleItems(accent);
    addMusicRow();
    if (mode == "complete")
        addCompleteItems(accent);
    else
        addPausedItems(accent);
    activatePageControls();
    fadeInItems();
    // The shield and the callouts stay above the page.
    if (overlay_) overlay_->toFront();
    for (auto* slot : {&undoCallout_, &warning_, &processing_})
        if (slot->callout) slot->callout->toFront();
}

void Menu::destroyContent() {
    wallpaperItem_.reset();
    if (!content_) return;
    for (auto& [name, area] : pageControls_) area->clearTouchListener();
    pageControls_.clear();
    music::clearTrackLabel();
    music::clearAlbumLabel();
    content_->removeSelf();
    content_.reset();
    items_.clear();
}

void Menu::showContent() {
    if (content_) addTween(content_, {.alpha = 1, .time = 1000, .easing = easing::outQuint});
}

void Menu::hideContent() {
    if (content_) addTween(content_, {.alpha = 0, .time = 500, .easing = easing::outQuint});
}

void Menu::hideAndDestroyContent() {
    if (!content_) return;
    addTween(
        content_,
        {.alpha = 0, .time = 250, .easing = easing::outQuint, .onComplete = [weak = display::weakOf(this)] {
             if (auto self = weak.lock()) self->destroyContent();
         }});
}

std::shared_ptr<utils::HitArea> Menu::getPageControl(const std::string& name) const {
    auto it = pageControls_.find(name);
    return it != pageControls_.end() ? it->second : nullptr;
}

// --- Queries ---

LevelScene* Menu::getScene() const {
    return dynamic_cast<LevelScene*>(composer::sceneOf(this));
}

Level* Menu::getLevel() const {
    auto* scene = getScene();
    return scene ? scene->getLevel().get() : nullptr;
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

// --- Owned timers and tweens ---

void Menu::designEvent(const std::string& id) const {
    analytics::addDesignEvent(id, pathname_, std::to_string(props_.levelid));
}

void Menu::addTimer(double ms, std::function<void()> fn) {
    timers_.add(ms, std::move(fn));
}

void Menu::addTween(const display::ObjectPtr& object, transition::Params params) {
    transitions_.add(object, std::move(params));
}

void Menu::cancelTimers() {
    timers_.cancelAll();
}

void Menu::cancelTransitions() {
    transitions_.cancelAll();
}

}  // namespace game::level
