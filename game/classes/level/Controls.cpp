/*
 * Builds the menu's controls and drives their touch and alpha states. A control is made first,
 * then given its listener through the returned reference, and only then enabled or shown. Two
 * alphas work apart: the group's alpha fades the whole control in and out, while the icon's and
 * label's alpha tells rest from pressed. Each fade records its target, which lets settle finish it
 * at once.
 */
#include "game/classes/level/Controls.hpp"

#include "engine/tween/Easing.hpp"

namespace game::level {

namespace {

constexpr double kBounceScale = 0.5;
constexpr double kControlHeight = 50;

}  // namespace

Controls::Control& Controls::make(Kind kind, const display::GroupPtr& layer, const utils::Icon& icon,
                                  double px, double py, double padding, const colors::RGB& accent) {
    Control& c = get(kind);
    // Starts the entry afresh, so listener, hook, label and fade target must be set again after a
    // second make.
    c = Control{};
    c.group = display::newGroup(layer);
    c.group->x = c.group->originalX = px;
    c.group->y = c.group->originalY = py;
    c.group->alpha = 0;
    c.icon = display::newImage(c.group, icon.path, icon.w, icon.h);
    c.icon->setFillColor(accent.r, accent.g, accent.b);
    c.icon->alpha = restAlpha_;
    c.hitArea = std::make_shared<utils::HitArea>();
    // An icon 20 wide with padding 40 gets an area 60 wide and 50 high.
    c.hitArea->width = icon.w + padding;
    c.hitArea->height = kControlHeight;
    // The area is never drawn, so it must be made hit-testable to receive touches.
    c.hitArea->isVisible = false;
    c.hitArea->isHitTestable = true;
    c.hitArea->manager = owner_.weak_from_this();
    c.group->insert(c.hitArea);
    return c;
}

void Controls::enable(Kind kind) {
    Control& c = get(kind);
    c.hitArea->clearTouchListener();
    c.hitArea->setTouchListener(c.listener);
}

void Controls::disable(Kind kind) {
    // A control that was never made has no touch area and is skipped; enable has no such check and
    // needs make first.
    if (Control& c = get(kind); c.hitArea) c.hitArea->clearTouchListener();
}

void Controls::show(Kind kind, bool answering) {
    if (answering) enable(kind);
    fade(kind, 1, 500);
}

void Controls::hide(Kind kind) {
    disable(kind);
    fade(kind, 0, 250);
}

void Controls::fade(Kind kind, double alpha, double time) {
    Control& c = get(kind);
    c.fadingTo = alpha;
    tweens_.add(c.group, {.alpha = alpha, .time = time, .easing = easing::outQuint});
}

void Controls::settle() {
    // A press may cut the controls' fades short.
    tweens_.cancelAll();
    // A control caught halfway through hiding lands at 0. The initial -1 marks one that has never
    // faded, whose group may not exist yet.
    for (Kind kind : kPlayControls)
        if (auto& c = get(kind); c.fadingTo >= 0) c.group->alpha = c.fadingTo;
}

void Controls::setIconAlpha(Kind kind, double alpha) {
    Control& c = get(kind);
    c.icon->alpha = alpha;
    if (c.label) c.label->alpha = alpha;
}

void Controls::bounce(Kind kind, double delay) {
    // Both halves of the bounce share this handle, so cancelling works during the shrink and the
    // spring back. The reference stays valid because the table is a fixed array inside the owner's
    // member, which is why the callback checks the owner first.
    auto& handle = get(kind).bounce;
    transition::cancel(handle);
    auto icon = get(kind).icon;
    handle = transition::to(
        icon, {.xScale = kBounceScale,
               .yScale = kBounceScale,
               .time = 250,
               .delay = delay,
               .easing = easing::inQuint,
               .onComplete = [weak = display::weakOf(&owner_), icon, &handle] {
                   if (!weak.lock()) return;
                   handle = transition::to(
                       icon, {.xScale = 1, .yScale = 1, .time = 1500, .easing = easing::outElastic});
               }});
}

void Controls::cancelBounces() {
    for (auto& c : table_) transition::cancel(c.bounce);
}

void Controls::enableHeader() {
    for (Kind kind : kHeader) enable(kind);
}

void Controls::disableHeader() {
    for (Kind kind : kHeader) disable(kind);
}

void Controls::showHeader(bool answering) {
    for (Kind kind : kHeader) show(kind, answering);
}

void Controls::hideHeader() {
    for (Kind kind : kHeader) hide(kind);
}

}  // namespace game::level
