/*
 * Builds two icon buttons and turns touches on them into actions. A button starts as a transparent
 * group with an unseen touch square and a listener that is stored but not yet set; its icon comes
 * with the first recolour, and later recolours cross-fade a new icon over the old. The stored
 * listener passes touches to press, which holds the focus from touch-down to release and then runs
 * the action. setUp has to come before the build calls, because make copies the owner into the
 * touch area and the listener.
 */
#include "game/classes/menu/PathControls.hpp"

#include <algorithm>

#include "engine/input/Touch.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

// Added once to the icon's width to give the side of the touch square: 17 + 40 = 57 for close, 42
// + 40 = 82 for leaderboards.
constexpr double kTouchMargin = 40;
const utils::Icon kLeaderboards{"assets/img/path/leaderboards.png", 42, 42};
const utils::Icon kClose{"assets/img/close.png", 17, 17};

}  // namespace

void PathControls::setUp(std::weak_ptr<display::DisplayObject> owner, std::function<Arrangement*()> shown) {
    owner_ = std::move(owner);
    shown_ = std::move(shown);
}

PathControls::Control PathControls::make(const display::GroupPtr& parent, double atX, double atY,
                                         double touchSize, std::function<void()> action, int highlightRow) {
    Control c;
    c.group = display::newGroup(parent);
    c.group->x = c.group->originalX = atX;
    c.group->y = c.group->originalY = atY;
    c.group->alpha = 0;
    c.hitArea = std::make_shared<utils::HitArea>();
    c.hitArea->width = c.hitArea->height = touchSize;
    c.hitArea->isVisible = false;
    c.hitArea->isHitTestable = true;
    c.hitArea->manager = owner_;
    c.group->insert(c.hitArea);
    // Kept on the side and set on enable, so a disabled control takes no touch.
    c.hitArea->name = "control";
    // Held weakly because the listener ends up on this same area: a strong pointer would make the
    // area keep itself alive.
    auto holder = std::weak_ptr<utils::HitArea>(c.hitArea);
    // The raw this is used only once the owner has locked, so the controls must live as long as
    // their owner.
    c.action = [weak = owner_, this, holder, highlightRow,
                action = std::move(action)](const display::TouchEvent& event) {
        auto self = weak.lock();
        auto area = holder.lock();
        return self && area && press(event, area, highlightRow, action);
    };
    return c;
}

void PathControls::buildClose(const display::GroupPtr& parent, std::function<void()> action) {
    close_ = make(parent, display::contentWidth() / 2, globals::HEADER_SLICE_HEIGHT / 2,
                  kClose.w + kTouchMargin, std::move(action), 1);
    close_.group->name = "close";
}

void PathControls::buildLeaderboards(const display::GroupPtr& parent, double atY,
                                     std::function<void()> action) {
    leaderboards_ =
        make(parent, display::contentWidth() / 2, atY, kLeaderboards.w + kTouchMargin, std::move(action), 0);
    leaderboards_.group->name = "leaderboards";
}

void PathControls::recolourClose(const colors::RGB& ink) {
    close_.icon = replaceIcon(close_, kClose, ink, 1250);
}

void PathControls::recolourLeaderboards(const colors::RGB& ink) {
    leaderboards_.icon = replaceIcon(leaderboards_, kLeaderboards, ink, 750);
}

// On a control's first call there is no old icon and the new one just fades in. Later the new icon
// is full after 250 ms while the old one lingers for fadeOutMs, so the two overlap.
display::ImagePtr PathControls::replaceIcon(Control& control, const utils::Icon& icon,
                                            const colors::RGB& colour, double fadeOutMs) {
    if (auto old = control.icon) {
        outgoing_.push_back(old);
        tweens_.add(old, {.alpha = 0,
                          .time = fadeOutMs,
                          .easing = easing::inQuad,
                          .onComplete = [weak = owner_, this, old] {
                              old->removeSelf();
                              // With the owner gone this may be gone too, so the list is touched
                              // only while the owner locks; the icon itself is removed either way.
                              if (weak.lock()) std::erase(outgoing_, old);
                          }});
    }
    auto image = display::newImage(control.group, icon.path, icon.w, icon.h);
    image->setFillColor(colour.r, colour.g, colour.b);
    image->alpha = 0;
    // The new icon joined the group above the touch area, so the area is raised over it again.
    control.hitArea->toFront();
    tweens_.add(image, {.alpha = 1, .time = 250, .easing = easing::outQuad});
    return image;
}

void PathControls::dropOutgoing() {
    for (auto& object : outgoing_) object->removeSelf();
    outgoing_.clear();
}

// Reports the touch as handled in every case, even for a move or for a release whose focus lies
// elsewhere; those change nothing. A highlightRow of 0, as leaderboards passes, dims no row.
bool PathControls::press(const display::TouchEvent& event, const display::ObjectPtr& holder, int highlightRow,
                         const std::function<void()>& action) {
    using display::TouchPhase;
    Arrangement* shown = shown_ ? shown_() : nullptr;
    if (event.phase == TouchPhase::Began) {
        input::setFocus(holder, event.id);
        if (highlightRow > 0 && shown) shown->dimBlocksInRow(highlightRow);
        return true;
    }
    if (event.phase == TouchPhase::Moved || input::focus(event.id) != holder) return true;
    // Focus and dimming are undone before the action runs, so an action that changes the screen
    // finds no press left over.
    input::setFocus(nullptr, event.id);
    if (highlightRow > 0 && shown) shown->undimBlocksInRow(highlightRow);
    action();
    return true;
}

}  // namespace game
