/*
 * Runs the page over a level as a chain of timed steps: opening clears the play controls, grows
 * the palette, then builds the page and its controls, and closing or leaving undoes that in its
 * own order. Touches on the page and on the close control pass through one handler, which turns a
 * completed touch into a named action. The shield goes up first in each transition; it comes down
 * when the page or the board is back, and stays up on the ways out. Delayed steps and listeners
 * hold the owner weakly, and the steps test the arrangement again when they run. The close layer
 * must be built before a page opens, since showing the close control dereferences it.
 */
#include "game/classes/level/PageFlow.hpp"

#include <cmath>
#include <utility>

#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/Share.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_catalogue.hpp"

namespace game::level {

using Kind = Controls::Kind;

// The lambda captures this raw, which is sound because the flow is a member of the owner: while
// the lock succeeds, both exist. The locked pointer is kept until the step returns, so a step that
// drops the last other reference to the menu cannot destroy the flow under itself. The owner must
// already be held by a shared pointer when this is called, so not in its constructor.
std::function<void()> PageFlow::guarded(std::function<void(PageFlow&)> step) {
    // The flow lives as long as the menu that holds it.
    return [weak = std::weak_ptr<display::DisplayObject>(owner_.shared_from_this()), this,
            step = std::move(step)] {
        if (auto keep = weak.lock()) step(*this);
    };
}

// --- Opening and closing the page ---

void PageFlow::pause() {
    facts_.designEvent("Level:Pause");
    // The mode is set before opening, because open() reads it at once to decide about the tutorial
    // and again later, when it builds the content.
    setMode("paused");
    open();
}

void PageFlow::complete(bool isLastLevel) {
    setLastLevel(isLastLevel);
    facts_.designEvent("Level:Complete");
    setMode("complete");
    open();
}

void PageFlow::open() {
    pageUp_ = true;
    // No tutorial stands over a page: the hint tutorial ends here, and the first-play tutorial
    // too unless this is the paused page it opened itself.
    if (auto* scene = facts_.host) {
        scene->destroyHintInstructions();
        if (mode_ != "paused") scene->destroyLevelInstructions();
    }
    shield_.show();
    // Cancelled before the page's own fades are started, as they go into the same tween list.
    work_.cancelTweens();
    if (auto* level = facts_.level()) level->cancelTimers();
    owner_.hide();
    if (arrangement_) arrangement_->forceFade(false);
    // Two steps in a row: at 600 ms the palette expands, and 750 ms after that the content is
    // built. The mode is read when the inner step runs, not when it is queued.
    work_.after(600, guarded([](PageFlow& flow) {
                    if (flow.arrangement_) flow.arrangement_->layout().expand("menu");
                    flow.work_.after(750, flow.guarded([](PageFlow& self) {
                        self.enable();
                        self.createContent(self.mode_);
                        self.showClose();
                        self.shield_.hide();
                    }));
                }));
}

void PageFlow::close() {
    shield_.show();
    work_.cancelTweens();
    // From here pageTouch() still tracks touches but runs no action, so a second tap during the
    // fade cannot start another way out.
    enabled_ = false;
    hideClose();
    hideAndDestroyContent();
    if (arrangement_) arrangement_->layout().contract();
    // The content's fade takes 250 ms, so it has been removed well before this step gives the
    // controls back. The page counts as up until then.
    work_.after(1000, guarded([](PageFlow& flow) {
                    if (flow.arrangement_) {
                        flow.arrangement_->base().removeBase();
                        flow.arrangement_->fadeOut();
                    }
                    flow.pageUp_ = false;
                    flow.owner_.show();
                    flow.shield_.hide();
                }));
}

// --- The ways out ---

void PageFlow::storeMoveProgress() {
    // The level's record keeps no chapter progress for a daily level.
    if (auto* level = facts_.level()) level->storeMoveProgress();
}

// The wait grows with the square of the row count: 6 rows give 6 * 6 * 10 + 500 = 860 ms, 8 rows
// give 1140 ms. The palette's base starts to fade only after that wait. Without an arrangement the
// row count comes from the facts, and the wait still applies.
double PageFlow::prepForExit() {
    shield_.show();
    hideClose();
    hideContent();
    if (auto* scene = facts_.host) scene->destroyLevel();
    const int rows = arrangement_ ? arrangement_->getRowCount() : facts_.rowCount();
    const double wait = rows * rows * 10 + 500;
    if (arrangement_) {
        arrangement_->fadeOut();
        work_.after(wait, guarded([](PageFlow& flow) {
                        if (flow.arrangement_) flow.arrangement_->base().fadeOutBase();
                    }));
    }
    return wait;
}

// Adds a second to the wait for the base to fade: with 6 rows the scene changes after 860 + 1000 =
// 1860 ms. The destination runs only if there is still a host.
void PageFlow::goAfterExit(std::function<void(LevelHost&)> destination) {
    const double wait = prepForExit();
    work_.after(wait + 1000, guarded([destination = std::move(destination)](PageFlow& flow) {
                    if (auto* scene = flow.facts_.host) destination(*scene);
                }));
}

void PageFlow::exit() {
    // Must come before goAfterExit(), which destroys the level that holds the progress.
    storeMoveProgress();
    if (globals::BACKGROUND) globals::BACKGROUND->setFillColor(1, 1, 1);
    facts_.designEvent("Level:Exit");
    // Read now and captured by value, so the choice of scene does not depend on the facts once the
    // level is gone.
    const bool daily = facts_.isDaily();
    goAfterExit([daily](LevelHost& scene) { daily ? scene.gotoHome() : scene.gotoPaths(); });
}

void PageFlow::nextLevel() {
    if (facts_.isDaily()) {
        goAfterExit([](LevelHost& scene) { scene.gotoHome(); });
        return;
    }
    // Completion is tested before the last level: in a completed chapter, the next control leads
    // on to the next chapter even from a level in the middle. An unfinished chapter left from its
    // last level falls through with the target unchanged and goes to the chapter selector.
    const bool completed = userdata::isPathCompleted(facts_.pathname);
    if (!completed && !lastLevel_) {
        goAfterExit([](LevelHost& scene) { scene.nextLevel(); });
        return;
    }
    const int current = settings::read(settings::keys::lastPathUsed, facts_.pathid);
    int target = current;
    bool home = false;
    // The target counts from the stored chapter, or from this one if none is stored: 2 becomes 3.
    // After the final chapter it wraps to 1 and the way leads home.
    if (completed) {
        target = current + 1;
        if (facts_.pathid == globals::LAST_PATH_ID) {
            target = 1;
            home = true;
        }
    }
    // An unchanged target leaves both the setting and the music alone.
    if (target != current) {
        settings::set(settings::keys::lastPathUsed, target);
        music::fadeToNextPath(target);
    }
    goAfterExit([home](LevelHost& scene) { home ? scene.gotoHome() : scene.gotoPaths(); });
}

// --- The close control and the page's controls ---

void PageFlow::buildClose(const display::GroupPtr& layer) {
    closeLayer_ = layer;
    // With more than 6 rows the control sits 3 units higher, at y 22 instead of 25.
    const double lift = facts_.rowCount() > 6 ? 3 : 0;
    controls_.make(Kind::Close, closeLayer_, {"assets/img/close.png", 17, 17}, display::contentWidth() / 2,
                   25 - lift, 40, facts_.accent(1));
    auto& close = controls_.get(Kind::Close);
    close.hitArea->height = 17 + 40;
    close.icon->alpha = Controls::kPressedAlpha;
    // The group stays fully opaque because the fades act on the layer around it.
    close.group->alpha = 1;
    close.listener = [weak = std::weak_ptr<display::DisplayObject>(owner_.shared_from_this()),
                      this](const display::TouchEvent& event) {
        auto keep = weak.lock();
        return keep ? pageTouch("close", event) : false;
    };
}

void PageFlow::showClose() {
    closeLayer_->alpha = 0;
    // The control answers only when its one-second fade has ended, and before onboarding it shows
    // but stays inert.
    work_.tween(closeLayer_, {.alpha = facts_.pageAlpha,
                              .time = 1000,
                              .easing = easing::outQuint,
                              .onComplete = guarded([](PageFlow& flow) {
                                  if (flow.facts_.onboarded()) flow.controls_.enable(Kind::Close);
                              })});
}

// Touches are switched off at once, before the fade, so a control that is disappearing cannot be
// used.
void PageFlow::hideClose() {
    controls_.disable(Kind::Close);
    work_.tween(closeLayer_, {.alpha = 0, .time = 250, .easing = easing::outQuint});
}

void PageFlow::activatePageControls() {
    for (const auto& [itemName, area] : page_.getControls()) {
        // Before onboarding the tutorial leads the way: only the completion page's own controls react.
        const bool always = itemName == "next" || itemName == "share" || itemName == "wallpaper";
        if (!always && !facts_.onboarded()) continue;
        // The name is copied into the listener, which outlives this loop.
        area->setTouchListener([weak = std::weak_ptr<display::DisplayObject>(owner_.shared_from_this()), this,
                                item = itemName](const display::TouchEvent& event) {
            auto keep = weak.lock();
            return keep ? pageTouch(item, event) : false;
        });
    }
}

// A touch takes the focus when it begins, and its action runs only if the same object still holds
// that focus at the end and the page is enabled. Only the close control dims the palette's first
// row, and only it gives up the focus when the finger moves vertically by more than the header
// slice height. Each phase is reported as handled.
bool PageFlow::pageTouch(const std::string& item, const display::TouchEvent& event) {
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

void PageFlow::openLink(const std::string& link, const std::string& event) {
    facts_.designEvent(event + music::getCurrentTrackTitle());
    native::openURL(link);
}

void PageFlow::runPageAction(const std::string& item) {
    if (item == "close") {
        exit();
    } else if (item == "resume") {
        facts_.designEvent("Level:Resume");
        close();
    } else if (item == "next") {
        nextLevel();
    } else if (item == "share") {
        share();
    } else if (item == "wallpaper") {
        facts_.designEvent("Wallpaper");
        showWallpaper();
    } else if (item == "store") {
        const auto links = music::getCurrentAlbumLinks();
        const auto& d = device::get();
        // A device of none of these kinds leaves the link empty, as does a missing album link;
        // both fall back to the artist's download link.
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

// --- Sharing and the wallpaper ---

void PageFlow::share() {
    // A daily level shares its result as a text alone: the platform always has a way to send text.
    if (facts_.isDaily()) {
        if (auto* level = facts_.level()) share::sendText(share::dailyText(share::dailyResult(*level)));
        facts_.designEvent("Share:Daily");
        return;
    }
    // When the sheet cannot show, the alert says why and the page stays as it is.
    if (!share::canShow()) return;
    showTweet();
    facts_.designEvent("Share:Twitter");
}

// Starts a round trip: the page is hidden but kept, the arrangement prepares the picture, and
// hideTweet() restores the page. Without an arrangement nothing would call back, so the page is
// restored right here.
void PageFlow::showTweet() {
    shield_.show();
    hideClose();
    hideContent();
    if (arrangement_)
        arrangement_->saves().prepareTweetImage(facts_.accent(1), facts_.pathid, facts_.levelid);
    else
        hideTweet();
}

void PageFlow::tweet(const std::string& fileName, files::Directory directory) {
    // The shared text gives the number the player sees on the page, which can differ from the
    // level id.
    const int number = Page::displayedLevelNumber(facts_.pathid, facts_.levelid, facts_.daily);
    share::send(fileName, directory, share::text(facts_.pathname, number, facts_.daily));
    // Sent or not, the page comes back as it was.
    hideTweet();
}

void PageFlow::hideTweet() {
    if (arrangement_) arrangement_->layout().expandToMenu(true);
    showClose();
    showContent();
    shield_.hide();
}

void PageFlow::showWallpaper() {
    shield_.show();
    hideClose();
    hideContent();
    wallpaperSaved_ = true;
    if (arrangement_)
        arrangement_->saves().saveWallpaper(facts_.accent(1));
    else
        hideWallpaper();
}

void PageFlow::hideWallpaper() {
    // Saved once per page: the control stays dimmed and no longer answers.
    if (auto area = page_.getControl("wallpaper")) area->clearTouchListener();
    if (const auto& item = page_.getWallpaperItem()) {
        // A fade still running on the item would overwrite the dimmed alpha. The dimming is set on
        // the item, so it survives showContent(), which fades only the group around it.
        transition::cancel(item);
        item->alpha = 0.25;
        // The cast yields null if the first child is not a text, and the caption is then left
        // alone.
        auto caption = std::dynamic_pointer_cast<display::Text>(item->child(0));
        if (caption && !globals::isInternational()) caption->setText(" saved ");
    }
    showClose();
    showContent();
    shield_.hide();
}

// --- The page content ---

void PageFlow::createContent(const std::string& mode) {
    auto* level = facts_.level();
    page_.create(std::static_pointer_cast<display::Group>(owner_.shared_from_this()), mode,
                 {.pathid = facts_.pathid,
                  .levelid = facts_.levelid,
                  .pathname = facts_.pathname,
                  .daily = facts_.daily,
                  .rowCount = facts_.rowCount(),
                  .accent = facts_.accent(2),
                  .musicAccent = facts_.accent(3),
                  .onboarded = facts_.onboarded(),
                  .lastLevel = lastLevel_,
                  .currentProgress = level ? level->getBoard().getMoveProgress() : 0,
                  .alpha = facts_.pageAlpha});
    // The completion page may report no resume position; the last known one is then kept.
    if (auto resume = page_.getResumePosition()) resumePosition_ = {resume->x, resume->y};
    activatePageControls();
    // The shield and the callouts stay above the page.
    if (const auto& shield = shield_.get()) shield->toFront();
    callouts_.toFront();
}

void PageFlow::destroyContent() {
    page_.destroy();
}

void PageFlow::showContent() {
    if (const auto& content = page_.getContent())
        work_.tween(content, {.alpha = 1, .time = 1000, .easing = easing::outQuint});
}

// Only fades the content; its items and listeners remain, so showContent() can bring the same page
// back.
void PageFlow::hideContent() {
    if (const auto& content = page_.getContent())
        work_.tween(content, {.alpha = 0, .time = 500, .easing = easing::outQuint});
}

// The content is removed when the fade completes, not before, so it stays visible while fading.
// With no content there is nothing to do.
void PageFlow::hideAndDestroyContent() {
    const auto& content = page_.getContent();
    if (!content) return;
    work_.tween(content, {.alpha = 0,
                          .time = 250,
                          .easing = easing::outQuint,
                          .onComplete = guarded([](PageFlow& flow) { flow.destroyContent(); })});
}

}  // namespace game::level
