/*
 * Builds the header and footer controls of a level being played, decides when each one shows and
 * answers, and turns touches into actions. The build methods come first, because the later calls
 * work on the controls they make. A touch travels from the closure made by listenerFor to
 * handleTouch, which calls pressed and then either abandoned or released; released runs a one-shot
 * hook before the control's own action. Fades share the owner's tween list, so show, hide and both
 * ends of a reveal press cancel what is running there first.
 */
#include "game/classes/level/PlayControls.hpp"

#include <cmath>
#include <utility>

#include "engine/input/Touch.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/PageFlow.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/device.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"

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

// The owner must already be held by a shared pointer when this runs, since listenerFor calls
// shared_from_this on it; calling it from the owner's constructor would throw. The same holds for
// buildFooter.
void PlayControls::buildHeader(const display::GroupPtr& layer) {
    const double contentW = display::contentWidth();
    const auto accent = facts_.accent(1);
    controls_.make(Kind::Undo, layer, kUndoIcon, 29, kHeaderY, kHeaderPadding, accent);
    controls_.make(Kind::Pause, layer, kPauseIcon, contentW / 2, kHeaderY, kHeaderPadding, accent);
    controls_.make(Kind::Restart, layer, kRestartIcon, contentW - 29, kHeaderY, kHeaderPadding, accent);
    control(Kind::Undo).listener = listenerFor(Kind::Undo);
    control(Kind::Pause).listener = listenerFor(Kind::Pause);
    control(Kind::Restart).listener = listenerFor(Kind::Restart);
}

void PlayControls::buildFooter(const display::GroupPtr& layer) {
    const double contentW = display::contentWidth();
    // Footer positions count up from the bottom edge: with a content height of 480 the centre is
    // 455, so the eye sits at 449, or at 451 on an iPad.
    const double centre = display::contentHeight() - kFooterCentreFromBottom;
    const auto accent = facts_.accent(facts_.rowCount());
    const double eyeLift = device::get().isiPad ? 4 : 6;
    controls_.make(Kind::Reveal, layer, kRevealIcon, contentW / 2, centre - eyeLift, kFooterPadding, accent);
    controls_.make(Kind::Hints, layer, kHintsIcon, contentW - 27, centre - 9, kFooterPadding, accent);
    auto& hints = control(Kind::Hints);
    hints.label = display::newText(hints.group, "", 0, kHintsIcon.h / 2,
                                   fonts::families().sanfrancisco.at("semibold"), 11);
    // Anchored at its top edge, so the text hangs down from half an icon's height below the
    // group's origin instead of straddling that point.
    hints.label->anchorY = 0;
    hints.label->setFillColor(accent.r, accent.g, accent.b);
    hints.label->alpha = facts_.restAlpha;
    control(Kind::Reveal).listener = listenerFor(Kind::Reveal);
    hints.listener = listenerFor(Kind::Hints);
    // Hints never run out.
    hints.label->setText("\u221e");
}

// The flag is for released, which may still be on the stack when a hook tears the menu down.
// Clearing the hooks also lets go of whatever their closures captured.
void PlayControls::destroy() {
    destroyed_ = true;
    for (Kind kind : Controls::kPlayControls) {
        controls_.disable(kind);
        control(kind).hook = nullptr;
    }
}

// --- Showing and hiding ---

void PlayControls::show() {
    tweens_.cancelAll();
    controls_.showHeader(facts_.onboarded());
    controls_.show(Kind::Reveal, facts_.onboarded());
    // Runs last because its first-time branch turns off the header and the eye, which the calls
    // above may just have enabled.
    revealHints();
}

void PlayControls::hide() {
    tweens_.cancelAll();
    controls_.hideHeader();
    controls_.hide(Kind::Reveal);
    hideHints();
}

// --- The hint control ---

bool PlayControls::canHintsBeShown() const {
    // A daily level is no chapter's opening level: its hints are there from the start.
    const bool early = !facts_.isDaily() &&
                       (facts_.pathname == "holiday" || facts_.pathname == "enlighten") &&
                       facts_.levelid < globals::MIN_HINT_LEVEL_ID;
    // The stored flag is one for the whole game, so once the hint tutorial has run, the early
    // levels of both named chapters offer hints too. A level whose number equals MIN_HINT_LEVEL_ID
    // no longer counts as early.
    return !early || settings::isTrue(kHintsShownKey);
}

void PlayControls::revealHints() {
    // Over a page the hint control stays hidden, and its tutorial waits for another level.
    if (page_.isUp() || !facts_.onboarded() || !canHintsBeShown()) return;
    // With the flag unset, the test above has already turned early levels away, so the tutorial
    // starts on the first level that is a daily, in another chapter or past the early ones.
    if (!settings::isTrue(kHintsShownKey)) {
        // Stored before the tutorial exists, so that it runs once whatever happens next.
        settings::set(kHintsShownKey, true);
        controls_.disableHeader();
        controls_.disable(Kind::Reveal);
        if (auto* scene = facts_.host) scene->showHintInstructions();
    }
    // Full strength needs a level whose board allows hints and has not been moved on yet. A
    // missing level falls through to the faded state.
    auto* level = facts_.level();
    if (level && level->getBoard().isHintsAllowed() && !level->getBoard().hasUserMoved())
        showHints();
    else
        fadeHints();
}

void PlayControls::showHints() {
    controls_.enable(Kind::Hints);
    controls_.fade(Kind::Hints, 1, 500);
}

void PlayControls::fadeHints() {
    // Still answers a press: the level then says why no hint comes.
    controls_.enable(Kind::Hints);
    controls_.fade(Kind::Hints, kFadedHintAlpha, 250);
}

void PlayControls::hideHints() {
    controls_.hide(Kind::Hints);
}

void PlayControls::makeHintsInvisible() {
    controls_.disable(Kind::Hints);
    // Switches visibility and leaves alpha alone, so the control comes back from a reveal press as
    // bright or as faded as it was, with no need to decide that again.
    control(Kind::Hints).group->isVisible = false;
}

void PlayControls::makeHintsVisible() {
    control(Kind::Hints).group->isVisible = true;
    // Visibility returns unconditionally, but answering is tested again. Without the test, letting
    // go of the eye would wake the hint control on a level that does not offer hints yet.
    if (facts_.onboarded() && canHintsBeShown()) controls_.enable(Kind::Hints);
}

void PlayControls::setHook(Kind kind, Action action) {
    // One hook for both footer controls: whichever is pressed first uses it.
    if (kind == Kind::Reveal || kind == Kind::Hints) {
        // Copy first, move second: the other order would fill the reveal slot from an action
        // already moved away.
        control(Kind::Reveal).hook = action;
        control(Kind::Hints).hook = std::move(action);
        return;
    }
    // A hook still waiting here is replaced without being run.
    control(kind).hook = std::move(action);
}

// --- The press pattern ---

display::TouchListener PlayControls::listenerFor(Kind kind) {
    // Captures the owner weakly, because a strong pointer would let any listener handed out keep
    // the menu alive. The raw this is only used while the lock holds, and a touch after the owner
    // is gone is reported as unhandled.
    return [weak = std::weak_ptr<display::DisplayObject>(owner_.shared_from_this()), this,
            kind](const display::TouchEvent& event) {
        // The controls live as long as the menu that holds them; it is kept for the whole press.
        auto keep = weak.lock();
        return keep ? handleTouch(kind, event) : false;
    };
}

// Returns true for every phase, even when the touch no longer holds the focus and nothing is done
// with it.
bool PlayControls::handleTouch(Kind kind, const display::TouchEvent& event) {
    Controls::Control& c = control(kind);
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
            // Once a drag has been abandoned the focus is empty, so the later events of the same
            // touch stop here and at the matching test below, and the action cannot run on
            // release.
            if (input::focus(event.id) != holder) break;
            // Only vertical distance counts: a sideways drag of any length keeps the press alive,
            // and so does a vertical one of exactly the limit.
            if (std::abs(event.y - event.yStart) > globals::HEADER_SLICE_HEIGHT) {
                input::setFocus(nullptr, event.id);
                controls_.setIconAlpha(kind, facts_.restAlpha);
                abandoned(kind);
            }
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (input::focus(event.id) != holder) break;
            // Focus and icon are put back before released is called, because the hook or action it
            // runs may take the whole menu down.
            input::setFocus(nullptr, event.id);
            controls_.setIconAlpha(kind, facts_.restAlpha);
            released(kind);
            break;
    }
    return true;
}

// Only the eye does its work at the press; the others act on release. Its tweens are cancelled
// first so that a fade begun by show cannot run on against the hiding that follows.
void PlayControls::pressed(Kind kind) {
    if (kind == Kind::Reveal) {
        tweens_.cancelAll();
        if (arrangement_) arrangement_->forceFade(false);
        controls_.hideHeader();
        makeHintsInvisible();
        facts_.designEvent("Level:Reveal");
    } else if (kind == Kind::Hints) {
        controls_.settle();
        facts_.designEvent("Level:Hints");
    }
}

// Header controls need nothing more, as handleTouch has already dropped the focus and restored the
// icon. The eye must also take back what pressed did.
void PlayControls::abandoned(Kind kind) {
    if (kind != Kind::Reveal && kind != Kind::Hints) return;
    if (kind == Kind::Hints)
        controls_.settle();
    else
        tweens_.cancelAll();
    if (kind == Kind::Reveal) hidePalette();
}

// The counterpart of the reveal branch in pressed, reached from both abandoned and released so
// that no way of ending the press leaves the header hidden.
void PlayControls::hidePalette() {
    if (arrangement_) arrangement_->hideBlocksImmediately();
    controls_.showHeader(facts_.onboarded());
    makeHintsVisible();
}

void PlayControls::released(Kind kind) {
    Controls::Control& c = control(kind);
    if (kind == Kind::Hints) controls_.settle();
    if (kind == Kind::Reveal) {
        tweens_.cancelAll();
        hidePalette();
    }
    // The slot is emptied before the hook runs, so it cannot fire twice, and a new hook that it
    // sets for the next step is not wiped afterwards. The twin footer slot is cleared ahead of the
    // call for the same reason.
    if (auto hook = std::exchange(c.hook, nullptr)) {
        // The footer shares its hook between its two controls.
        if (kind == Kind::Reveal) control(Kind::Hints).hook = nullptr;
        if (kind == Kind::Hints) control(Kind::Reveal).hook = nullptr;
        hook();
    }
    // The hook may have called destroy. This object is still there, since the listener keeps the
    // owner for the whole press, but the control's action must not follow.
    if (destroyed_) return;
    switch (kind) {
        case Kind::Undo:
            undo();
            break;
        case Kind::Pause:
            page_.pause();
            break;
        case Kind::Restart:
            restartShortcut();
            break;
        case Kind::Hints:
            // Asked for even when the control is faded, since a faded control still answers.
            if (auto* level = facts_.level()) level->hint();
            break;
        case Kind::Reveal:
        case Kind::Close:  // the page's close control has its own handler
            break;
    }
}

// --- Actions ---

void PlayControls::restartShortcut() {
    if (auto* level = facts_.level()) {
        // The level's record keeps no chapter progress for a daily level.
        level->storeMoveProgress();
        level->restart();
    }
    facts_.designEvent("Level:RestartShortcut");
}

void PlayControls::undo() {
    auto* level = facts_.level();
    // Without a level this counts as an undo that did nothing, and is logged as such.
    const bool undone = level && level->undo();
    facts_.designEvent(undone ? "Level:Undo" : "Level:UndoDisabled");
}

}  // namespace game::level
