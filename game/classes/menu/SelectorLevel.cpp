/*
 * Makes one numbered cell of the level strip, from its label to the touch that starts the level.
 * The touch area takes the touches, while alpha and scale changes act on the label's group, so
 * relabelling does not disturb a press or a pulse. A touch that stays near its start plays the
 * level; one that wanders is handed to the strip. Presses return to a resting alpha that enable,
 * disable and dim set. Its tweens run through one work list, so cancelTransitions can stop them
 * together.
 */
#include "game/classes/menu/SelectorLevel.hpp"

#include <cmath>
#include <string>

#include "engine/input/Touch.hpp"
#include "engine/tween/Easing.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/fonts.hpp"

namespace game {

namespace {

constexpr double kLabelLift = 4;
constexpr double kPressedAlpha = 0.25;
constexpr double kPulseScale = 1.2;

// Our faces stand in for the chapters' own and some run wider: a number whose ink would pass
// its cell is scaled down to fit, so neighbours never overlap.
void fitWidth(display::Text& text, const std::string& number, double room) {
    // Measures the bare number in a throwaway text, since the label shown has a blank on each
    // side.
    const double ink = display::newText(nullptr, number, 0, 0, text.font(), text.size())->width;
    if (ink > room) text.xScale = text.yScale = room / ink;
}

}  // namespace

std::shared_ptr<SelectorLevel> SelectorLevel::create(Properties properties) {
    std::shared_ptr<SelectorLevel> item(new SelectorLevel());
    if (properties.parent) properties.parent->insert(item);
    // Runs only once a shared pointer holds the item, because build calls shared_from_this.
    item->build(std::move(properties));
    return item;
}

SelectorLevel::~SelectorLevel() {
    cancelTransitions();
}

// Numbers run on through the chapters: if the chapters before pathid hold 20 levels in all, id 3
// reads 23. For the first default chapter, or a pathid below it, the sum is empty and the label is
// the id.
int SelectorLevel::labelFor(int id, int pathid) {
    int label = id;
    for (int p = globals::FIRST_DEFAULT_PATH_ID; p < pathid && p <= globals::PATH_COUNT; ++p)
        label += globals::levelCount(p);
    return label;
}

// Goes by the id within the chapter, not by the number shown: 9 gives 54, 10 gives 72, 100 gives
// 92. A label can have more digits than its id, and createLabel then shrinks it to the cell.
double SelectorLevel::widthFor(int id) {
    if (id >= 100) return 92;
    return id >= 10 ? 72 : 54;
}

int SelectorLevel::getLevelLabel() const {
    auto* manager = getManager();
    return labelFor(props_.id, manager ? manager->getCurrentArrangementID() : 1);
}

void SelectorLevel::build(Properties properties) {
    props_ = std::move(properties);
    name = "selector level " + std::to_string(props_.id);
    width_ = widthFor(props_.id);
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    // Behind the label and as high as the strip, so a touch anywhere on the cell counts.
    touchArea_ = display::newRect(self, 0, props_.height / 2, width_, props_.height);
    touchArea_->isVisible = false;
    touchArea_->isHitTestable = true;
    labelGroup_ = display::newGroup(self);
    labelGroup_->y = props_.height / 2 - kLabelLift;
    label_ = createLabel();
}

// Without a manager the cell is labelled as in chapter 1, and a chapter without a name borrows the
// first name's face.
display::TextPtr SelectorLevel::createLabel() {
    auto* manager = getManager();
    const int pathid = manager ? manager->getCurrentArrangementID() : 1;
    std::string pathname = globals::pathName(pathid);
    if (pathname.empty()) pathname = globals::PATH_NAMES[0];
    // Numbers are never translated: they keep the chapter's face in every language.
    const auto& theme = fonts::THEMES().at(pathname);
    const auto& style = theme.texts.at("selector");
    const std::string number = std::to_string(labelFor(props_.id, pathid));
    auto text = display::newText(labelGroup_, " " + number + " ", style.xOffset, style.yOffset,
                                 theme.fontOf(style), style.size);
    fitWidth(*text, number, width_);
    // A new label starts white, so after update the colour has to be given again through colorize.
    text->setFillColor(1, 1, 1);
    return text;
}

void SelectorLevel::dropOutgoing() {
    for (auto& text : outgoing_) text->removeSelf();
    outgoing_.clear();
}

// Cross-fades to a label for the manager's current chapter, so the manager must have moved on
// before this is called. The cell's width stays as it was built.
void SelectorLevel::update() {
    // A relabel that comes before the last one has faded drops what is left of it.
    dropOutgoing();
    if (label_) {
        auto old = label_;
        outgoing_.push_back(old);
        work_.tween(old, {.alpha = 0,
                          .time = 250,
                          .easing = easing::inQuad,
                          .onComplete = [weak = display::weakOf(this), old] {
                              // The callback holds the old text itself and can remove it even if
                              // the item is gone; only the list needs the item.
                              old->removeSelf();
                              if (auto self = weak.lock()) std::erase(self->outgoing_, old);
                          }});
    }
    label_ = createLabel();
    label_->alpha = 0;
    work_.tween(label_, {.alpha = 1, .time = 750, .easing = easing::outQuad});
}

void SelectorLevel::colorize(double r, double g, double b) {
    if (label_) label_->setFillColor(r, g, b);
}

void SelectorLevel::setRestingAlpha(double resting) {
    restingAlpha_ = resting;
    // A press or release fade still running would overwrite the alpha set below.
    transition::cancel(pressTween_);
    labelGroup_->alpha = resting;
}

void SelectorLevel::enable() {
    if (enabled_) return;
    enabled_ = true;
    setRestingAlpha(kEnabledAlpha);
    touchArea_->setTouchListener([weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self && self->touch(event);
    });
}

// Has no early return, unlike enable, so it also sets the disabled alpha on an item that was never
// enabled. It needs the label's group to exist.
void SelectorLevel::disable() {
    enabled_ = false;
    setRestingAlpha(kDisabledAlpha);
    if (touchArea_) touchArea_->clearTouchListener();
}

// Changes the look only: the listener stays, so an enabled item still answers while dimmed.
void SelectorLevel::dim() {
    setRestingAlpha(kDimmedAlpha);
}

// One beat, not a loop: up to 1.2 in 750 ms, then an elastic return in 1250 ms. pulseTween_ is
// pointed at the second half when that starts, so stopPulsate can cancel whichever half is
// running.
void SelectorLevel::pulsate() {
    transition::cancel(pulseTween_);
    pulseTween_ = work_.tween(
        labelGroup_, {.xScale = kPulseScale,
                      .yScale = kPulseScale,
                      .time = 750,
                      .easing = easing::inExpo,
                      .onComplete = [weak = display::weakOf(this)] {
                          auto self = weak.lock();
                          if (!self) return;
                          self->pulseTween_ = self->work_.tween(
                              self->labelGroup_,
                              {.xScale = 1, .yScale = 1, .time = 1250, .easing = easing::outElastic});
                      }});
}

void SelectorLevel::stopPulsate() {
    transition::cancel(pulseTween_);
    labelGroup_->xScale = labelGroup_->yScale = 1;
}

void SelectorLevel::press() {
    transition::cancel(pressTween_);
    pressTween_ = work_.tween(labelGroup_, {.alpha = kPressedAlpha, .time = 100, .easing = easing::outQuad});
}

void SelectorLevel::release() {
    transition::cancel(pressTween_);
    pressTween_ = work_.tween(labelGroup_, {.alpha = restingAlpha_, .time = 50, .easing = easing::outQuad});
}

bool SelectorLevel::touch(const display::TouchEvent& event) {
    using display::TouchPhase;
    if (event.phase == TouchPhase::Began) {
        input::setFocus(touchArea_, event.id);
        press();
        return true;
    }
    // A touch that did not begin here, or was handed on, is left to others.
    if (input::focus(event.id) != touchArea_) return false;
    if (event.phase == TouchPhase::Moved) {
        // Only sideways travel counts, measured from where the touch began, so moving straight up
        // or down never hands it over.
        if (std::abs(event.x - event.xStart) <= kHandOverDistance) return true;
        release();
        // The strip follows the finger from here; this item hears no more of the touch.
        if (auto strip = selector_.lock()) {
            strip->takeFocus(event);
        } else {
            // With no strip to take over, the focus must still be let go, or the cell would keep
            // the touch.
            input::setFocus(nullptr, event.id);
        }
        return true;
    }
    input::setFocus(nullptr, event.id);
    release();
    // Passes the id within the chapter, not the running number on the label.
    if (auto* manager = getManager()) manager->playLevel(props_.id);
    return true;
}

// Disabling comes first, while the label's group it changes is still in place. The tweens stop
// before the objects they move are removed.
void SelectorLevel::destroy() {
    disable();
    cancelTransitions();
    dropOutgoing();
    if (touchArea_) touchArea_->removeSelf();
    if (label_) label_->removeSelf();
    if (labelGroup_) labelGroup_->removeSelf();
    label_.reset();
}

void SelectorLevel::cancelTransitions() {
    work_.cancelTweens();
    pressTween_ = pulseTween_ = {};
}

}  // namespace game
