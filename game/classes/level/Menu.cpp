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

constexpr double kPressedAlpha = Controls::kPressedAlpha;
constexpr double kFadedHintAlpha = 0.2;
constexpr double kHeaderPadding = 40;
constexpr double kFooterPadding = 70;
constexpr double kHeaderY = 27;
constexpr double kFooterCentreFromBottom = 25;
constexpr const char* kHintsShownKey = "hintInstructionsShown";

const utils::Icon kUndoIcon{"assets/img/level/undo.png", 27, 23};
const utils::Icon kPauseIcon{"assets/img/level/pause.png", 22, 22};
const utils::Icon kRestartIcon{"assets/img/level/restart-small.png", 27, 23};
const utils::Icon kRevealIcon{"assets/img/level/eye.png", 31, 23};
const utils::Icon kHintsIcon{"assets/img/level/hint.png", 15, 25};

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
    accents_ = Accents(props_.leveldata, pathname_);
    if (pathname_ == "holiday") restAlpha_ = pageAlpha_ = 1;
    controls_.setRestAlpha(restAlpha_);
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
    const double contentW = display::contentWidth();
    const auto accent = getAccentRGB(1);
    controls_.make(Kind::Undo, headerLayer_, kUndoIcon, 29, kHeaderY, kHeaderPadding, accent);
    controls_.make(Kind::Pause, headerLayer_, kPauseIcon, contentW / 2, kHeaderY, kHeaderPadding, accent);
    controls_.make(Kind::Restart, headerLayer_, kRestartIcon, contentW - 29, kHeaderY, kHeaderPadding,
                   accent);
    control(Kind::Undo).listener = listenerFor(Kind::Undo);
    control(Kind::Pause).listener = listenerFor(Kind::Pause);
    control(Kind::Restart).listener = listenerFor(Kind::Restart);
}

void Menu::buildFooter() {
    const double contentW = display::contentWidth();
    const double centre = display::contentHeight() - kFooterCentreFromBottom;
    const auto accent = getAccentRGB(getRowCount());
    const double eyeLift = device::get().isiPad ? 4 : 6;
    controls_.make(Kind::Reveal, footerLayer_, kRevealIcon, contentW / 2, centre - eyeLift, kFooterPadding,
                   accent);
    controls_.make(Kind::Hints, footerLayer_, kHintsIcon, contentW - 27, centre - 9, kFooterPadding, accent);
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
    controls_.cancelBounces();
    callouts_.clear();
    destroyContent();
    for (Kind kind : Controls::kPlayControls) {
        controls_.disable(kind);
        control(kind).hook = nullptr;
    }
}

// --- Showing and hiding ---

void Menu::show() {
    work_.cancelTweens();
    controls_.showHeader(onboarded());
    controls_.show(Kind::Reveal, onboarded());
    revealHints();
}

void Menu::hide() {
    work_.cancelTweens();
    controls_.hideHeader();
    controls_.hide(Kind::Reveal);
    hideHints();
}

void Menu::enableHeaderNav() {
    controls_.enableHeader();
}

void Menu::disableHeaderNav() {
    controls_.disableHeader();
}

void Menu::enableReveal() {
    controls_.enable(Kind::Reveal);
}
void Menu::disableReveal() {
    controls_.disable(Kind::Reveal);
}

void Menu::bounceUndo() {
    controls_.bounce(Kind::Undo, 0);
}
void Menu::bounceRestartShortcut() {
    controls_.bounce(Kind::Restart, 100);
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
    controls_.enable(Kind::Hints);
    controls_.fade(Kind::Hints, 1, 500);
}

void Menu::fadeHints() {
    // Still answers a press: the level then says why no hint comes.
    controls_.enable(Kind::Hints);
    controls_.fade(Kind::Hints, kFadedHintAlpha, 250);
}

void Menu::hideHints() {
    controls_.hide(Kind::Hints);
}

void Menu::makeHintsInvisible() {
    controls_.disable(Kind::Hints);
    control(Kind::Hints).group->isVisible = false;
}

void Menu::makeHintsVisible() {
    control(Kind::Hints).group->isVisible = true;
    if (onboarded() && canHintsBeShown()) controls_.enable(Kind::Hints);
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

bool Menu::handleTouch(Kind kind, const display::TouchEvent& event) {
    Control& c = control(kind);
    // A tutorial's target area may forward the touch: it then keeps the focus itself.
    display::ObjectPtr holder =
        event.target ? event.target->shared_from_this() : display::ObjectPtr(c.hitArea);
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(holder, event.id);
            if (kind == Kind::Undo || kind == Kind::Restart) c.icon->xScale = c.icon->yScale = 1;
            controls_.setIconAlpha(kind, kPressedAlpha);
            pressed(kind);
            break;
        case display::TouchPhase::Moved:
            if (input::focus(event.id) != holder) break;
            if (std::abs(event.y - event.yStart) > globals::HEADER_SLICE_HEIGHT) {
                input::setFocus(nullptr, event.id);
                controls_.setIconAlpha(kind, restAlpha_);
                abandoned(kind);
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            input::setFocus(nullptr, event.id);
            controls_.setIconAlpha(kind, restAlpha_);
            released(kind);
            break;
    }
    return true;
}

void Menu::pressed(Kind kind) {
    if (kind == Kind::Reveal) {
        work_.cancelTweens();
        if (arrangement_) arrangement_->forceFade(false);
        controls_.hideHeader();
        makeHintsInvisible();
        designEvent("Level:Reveal");
    } else if (kind == Kind::Hints) {
        controls_.settle();
        designEvent("Level:Hints");
    }
}

void Menu::abandoned(Kind kind) {
    if (kind != Kind::Reveal && kind != Kind::Hints) return;
    if (kind == Kind::Hints)
        controls_.settle();
    else
        work_.cancelTweens();
    if (kind == Kind::Reveal) hidePalette();
}

void Menu::hidePalette() {
    if (arrangement_) arrangement_->hideBlocksImmediately();
    controls_.showHeader(onboarded());
    makeHintsVisible();
}

void Menu::released(Kind kind) {
    Control& c = control(kind);
    if (kind == Kind::Hints) controls_.settle();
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

// --- The touch shield and the callouts ---

void Menu::showOverlay() {
    shield_.show();
}

void Menu::hideOverlay() {
    shield_.hide();
}

void Menu::showUndoCallout() {
    callouts_.showUndo();
}

void Menu::showHintsWarning() {
    callouts_.showWarning();
}

void Menu::showHintsProcessing(const std::string& text) {
    callouts_.showProcessing(text);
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
            auto menu = weak.lock();
            if (!menu) return;
            menu->enable();
            menu->createContent(menu->mode_);
            menu->showClose();
            menu->hideOverlay();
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
    controls_.make(Kind::Close, closeLayer_, {"assets/img/close.png", 17, 17}, display::contentWidth() / 2,
                   25 - lift, 40, getAccentRGB(1));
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
                                  if (self && self->onboarded()) self->controls_.enable(Kind::Close);
                              }});
}

void Menu::hideClose() {
    controls_.disable(Kind::Close);
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
}

void Menu::activatePageControls() {
    for (const auto& [itemName, area] : page_.getControls()) {
        // Before onboarding the tutorial leads the way: only the completion page's own controls react.
        const bool always = itemName == "next" || itemName == "share" || itemName == "wallpaper";
        if (!always && !onboarded()) continue;
        area->setTouchListener(
            [weak = display::weakOf(this), item = itemName](const display::TouchEvent& event) {
                auto self = weak.lock();
                return self ? self->pageTouch(item, event) : false;
            });
    }
}

bool Menu::pageTouch(const std::string& item, const display::TouchEvent& event) {
    auto holder = event.target ? event.target->shared_from_this() : display::ObjectPtr();
    const bool dims = item == "close";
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
            if (enabled_) runPageAction(item);
            break;
    }
    return true;
}

void Menu::openLink(const std::string& link, const std::string& event) {
    designEvent(event + music::getCurrentTrackTitle());
    native::openURL(link);
}

void Menu::runPageAction(const std::string& item) {
    if (item == "close") {
        exit();
    } else if (item == "resume") {
        designEvent("Level:Resume");
        close();
    } else if (item == "next") {
        nextLevel();
    } else if (item == "share") {
        share();
    } else if (item == "wallpaper") {
        designEvent("Wallpaper");
        showWallpaper();
    } else if (item == "store") {
        const auto links = music::getCurrentAlbumLinks();
        const auto& d = device::get();
        std::string link = d.isApple    ? links.itunes
                           : d.isAmazon ? links.amazon
                           : d.isGoogle ? links.google
                                        : "";
        openLink(link.empty() ? music::ARTIST_LINK_DOWNLOAD() : link, "iTunesAlbum:");
    } else if (item == "stream") {
        const auto links = music::getCurrentAlbumLinks();
        openLink(links.spotify.empty() ? music::ARTIST_LINK_STREAM() : links.spotify, "SpotifyAlbum:");
    }
}

void Menu::share() {
    // A daily level shares its result as a text alone: the platform always has a way to send text.
    if (isDaily()) {
        if (auto* level = getLevel()) share::sendText(share::dailyText(share::dailyResult(*level)));
        designEvent("Share:Daily");
        return;
    }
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
    if (const auto& shield = shield_.get()) shield->toFront();
    callouts_.toFront();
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
    return accents_.rowCount();
}

colors::RGB Menu::getAccentRGB(int row) const {
    return accents_.get(row);
}

void Menu::designEvent(const std::string& id) const {
    analytics::addDesignEvent(id, pathname_, std::to_string(props_.levelid));
}

}  // namespace game::level
