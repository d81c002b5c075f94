/*
 * Builds a bubble of translated text lines over a shadow, with an arrow for the types that point
 * at a spot, then slides and fades it in. The build steps depend on one another: the font decides
 * the line sizes, the text decides the bubble, the bubble decides where the arrow sits, and the
 * whole height decides the position. When the appearance ends, the arrow comes out and touches are
 * enabled. If a callback was given, pressing dims the callout and letting go runs it.
 */
#include "game/classes/level/Callout.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/Touch.hpp"
#include "engine/tween/Easing.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr double kTextAlpha = 0.75;
constexpr double kAsianLineGap = 2;
constexpr double kPadding = 20;
constexpr double kCompactPadding = 7;
constexpr double kShadowAlpha = 0.1;
constexpr double kShadowOffset = 5;
constexpr const char* kArrowPath = "assets/img/instructions/callout-arrow.png";
constexpr double kArrowSize = 19;
constexpr double kArrowShadowAlpha = 0.05;
constexpr double kArrowShadowOffset = 2.5;
constexpr double kArrowInset = 3;
constexpr double kPointerGap = 15;
constexpr double kEdgeMargin = 4;  // least room between a bubble and the screen's side
constexpr double kSlide = 20;
constexpr double kPressedAlpha = 0.75;
constexpr double kLineSpacing = 7;  // how far a line set apart moves down
constexpr const char* kButtonLine = ">";
constexpr const char* kButtonGlyph = "\u00bb";
constexpr double kButtonGlyphSize = 18;

}  // namespace

std::shared_ptr<Callout> Callout::create(Options options) {
    // Building is a separate step because it calls shared_from_this, which works only once a
    // shared pointer owns the object.
    std::shared_ptr<Callout> callout(new Callout());
    callout->options_ = std::move(options);
    callout->build();
    return callout;
}

Callout::~Callout() = default;  // the owner helper drops what is still running

// Everything is measured while the callout is still detached, so that its sizes are its own
// whatever the parent's scale; only then does it go into the parent.
void Callout::build() {
    name = "callout";
    chooseFontAndSize();
    layOutLines();
    buildBubble();
    if (hasArrow()) buildArrow();
    place();
    // The text was created before the bubble, to be measured for it, and would otherwise lie
    // underneath.
    textGroup_->toFront();
    // The parent owns the callout from here on; keeping it too would make a cycle that never frees.
    if (auto parent = std::exchange(options_.parent, nullptr)) parent->insert(shared_from_this());
    show();
}

void Callout::chooseFontAndSize() {
    // Later assignments win. A callout with an arrow and a fontsize of 16 still gets 11 in an
    // international language, and only forcesize overrides that.
    size_ = hasArrow() ? 13 : 14;
    if (options_.fontsize) size_ = *options_.fontsize;
    if (globals::isInternational()) size_ = 11;
    if (options_.forcesize) size_ = *options_.forcesize;
    // Only the international face carries every language's script.
    font_ = options_.font ? *options_.font : fonts::families().raleway.at("regular");
    if (globals::isInternational()) font_ = fonts::getInternationalFont();
}

void Callout::layOutLines() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    textGroup_ = display::newGroup(self);
    const double gap = globals::isAsian() ? kAsianLineGap : 0;
    const bool setsLastLineApart = !options_.nobutton || options_.spacedline;
    const size_t count = options_.text.size();
    double top = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string& copy = options_.text[i];
        const bool glyph = copy == kButtonLine;
        // A line that is just the button mark is replaced by a larger bold glyph and is not
        // translated.
        auto line = glyph ? display::newText(textGroup_, kButtonGlyph, 0, top,
                                             fonts::families().raleway.at("bold"), kButtonGlyphSize)
                          : display::newText(textGroup_, globals::translate(copy), 0, top, font_, size_);
        line->anchorY = 0;
        line->setFillColor(0, 0, 0);
        line->alpha = kTextAlpha;
        top += line->height + gap;
        const int number = static_cast<int>(i) + 1;
        if (setsLastLineApart) {
            // Nothing follows the last line, so top need not grow with it. A single line is never
            // moved.
            if (options_.type == "default" && count >= 2 && i + 1 == count) line->y += kLineSpacing;
        } else if (options_.typepad == number) {
            // The numbering starts at 1. Raising top as well carries every later line down by the
            // same 7, which keeps their spacing.
            line->y += kLineSpacing;
            top += kLineSpacing;
        }
        lines_.push_back(line);
    }
    // Centres the text on the callout's origin, where the bubble is centred too: text 60 high
    // starts at -30.
    textGroup_->y = -textGroup_->contentBounds().height() / 2;
}

void Callout::buildBubble() {
    const double padding = options_.compact ? kCompactPadding : kPadding;
    const auto text = textGroup_->contentBounds();
    // The padding is applied in full on both sides but only half above and half below: text of 100
    // by 40 with padding 20 gives a bubble of 140 by 60.
    const double bubbleW = text.width() + 2 * padding;
    const double bubbleH = text.height() + padding;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    bubbleGroup_ = display::newGroup(self);
    shadow_ = display::newRect(bubbleGroup_, kShadowOffset, kShadowOffset, bubbleW, bubbleH);
    shadow_->setFillColor(0, 0, 0);
    shadow_->alpha = kShadowAlpha;
    bubble_ = display::newRect(bubbleGroup_, 0, 0, bubbleW, bubbleH);
    bubble_->setFillColor(1, 1, 1);
    // Without a callback the bubble gets no listener at all.
    if (!options_.callback) return;
    // The callout owns the bubble and the bubble owns this listener, so a strong pointer here
    // would close a cycle.
    bubble_->setTouchListener([weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto callout = weak.lock();
        return callout ? callout->touch(event) : false;
    });
}

void Callout::buildArrow() {
    const bool up = options_.type == "up";
    const double half = bubble_->height / 2;
    // The arrow overlaps the bubble's edge by 3. On a bubble 60 high it rests at -27 for the up
    // type, on the top edge, and at 27 otherwise.
    arrowY_ = up ? -half + kArrowInset : half - kArrowInset;
    arrowShadowY_ = arrowY_ + kArrowShadowOffset;

    arrowShadow_ = display::newImage(nullptr, kArrowPath, kArrowSize, kArrowSize);
    insert(0, arrowShadow_);  // behind the bubble
    arrowShadow_->setFillColor(0, 0, 0);
    arrowShadow_->alpha = kArrowShadowAlpha;
    arrowShadow_->x = kArrowShadowOffset;
    arrowShadow_->y = arrowShadowY_;
    arrow_ = display::newImage(std::static_pointer_cast<display::Group>(shared_from_this()), kArrowPath,
                               kArrowSize, kArrowSize);
    arrow_->y = arrowY_;
    arrowShadow_->isVisible = arrow_->isVisible = false;
}

void Callout::place() {
    double py = options_.position.y;
    if (hasArrow()) {
        // The whole callout, arrow included, keeps about the gap from the pointed spot.
        const double reach = contentBounds().height() / 2 + kPointerGap;
        const bool up = options_.type == "up";
        py += up ? reach : -reach;
        // Tucked into the bubble until the appearance ends.
        const double tuck = up ? kArrowInset : -kArrowInset;
        // Only the drawn position moves; arrowY_ and arrowShadowY_ keep the resting places that
        // showArrow returns to.
        arrow_->y += tuck;
        arrowShadow_->y += tuck;
    }
    x = options_.position.x + inwardShift();
    // The arrow still points at the spot when the bubble has moved in from an edge.
    if (arrow_) {
        // Takes back exactly the inward shift: if the bubble moved right by 44, the arrow moves
        // left by 44 inside it.
        arrow_->x -= x - options_.position.x;
        arrowShadow_->x -= x - options_.position.x;
    }
    finalY_ = py;
    const bool slidesDown = options_.type == "down" || moveDown();
    // Starts 20 off the final place and fully transparent; show then brings y to finalY_ and alpha
    // to 1.
    y = py + (slidesDown ? -kSlide : kSlide);
    alpha = 0;
}

double Callout::inwardShift() const {
    // A long translation beside a corner control would otherwise run off the screen.
    const double half = bubble_->width / 2, spot = options_.position.x;
    // The right limit also leaves room for the shadow. On a screen 320 wide the limits are 4 and
    // 311, so a bubble 140 wide shifts by 44 for a spot at 30 and by -39 for a spot at 280.
    const double left = kEdgeMargin, right = display::contentWidth() - kEdgeMargin - kShadowOffset;
    // A bubble too wide for both margins is centred on the screen instead.
    if (2 * half > right - left) return display::contentWidth() / 2 - spot;
    if (spot - half < left) return left - (spot - half);
    if (spot + half > right) return right - (spot + half);
    return 0;
}

double Callout::getDelay() const {
    // A given delay wins even when it is 0.
    return options_.delay ? *options_.delay : (hasArrow() ? 500 : 0);
}

void Callout::show() {
    const bool pointing = hasArrow();
    work_.tween(shared_from_this(), {.y = finalY_,
                                     .alpha = 1,
                                     .time = pointing ? 500.0 : 750.0,
                                     .delay = getDelay(),
                                     .easing = pointing ? easing::outExpo : easing::outQuint,
                                     .onComplete = [weak = display::weakOf(this)] {
                                         if (auto self = weak.lock()) {
                                             self->showArrow();
                                             self->enable();
                                         }
                                     }});
}

void Callout::showArrow() {
    if (!hasArrow()) return;
    arrow_->isVisible = arrowShadow_->isVisible = true;
    work_.tween(arrow_, {.y = arrowY_, .time = 250, .easing = easing::outExpo});
    work_.tween(arrowShadow_, {.y = arrowShadowY_, .time = 250, .easing = easing::outExpo});
}

void Callout::hide() {
    if (!hasArrow()) return;
    // Hides the arrow alone; bubble and text stay.
    arrow_->isVisible = arrowShadow_->isVisible = false;
}

void Callout::setPosition(double px, double py) {
    // Skips the edge handling of place, so the caller has to keep the bubble on screen.
    x = px;
    y = py;
}

display::TextPtr Callout::getLabel(int line) const {
    // Lines count from 1, so 0 and numbers past the last line give null.
    if (line < 1 || line > static_cast<int>(lines_.size())) return nullptr;
    return lines_[static_cast<size_t>(line - 1)];
}

void Callout::letGo(int touchId) {
    input::setFocus(nullptr, touchId);
    alpha = 1;
}

bool Callout::touch(const display::TouchEvent& event) {
    const bool focused = input::focus(event.id) == bubble_;
    if (!enabled_) {
        // Disabled in the middle of a press: stand up again without reporting.
        if (focused) letGo(event.id);
        return true;
    }
    switch (event.phase) {
        case display::TouchPhase::Began:
            input::setFocus(bubble_, event.id);
            alpha = kPressedAlpha;
            break;
        case display::TouchPhase::Moved:
            // Half the height of the bubble with its shadow's drop: further away is a change of mind.
            if (focused && std::abs(event.y - event.yStart) > (bubble_->height + kShadowOffset) / 2)
                letGo(event.id);
            break;
        case display::TouchPhase::Ended:
        case display::TouchPhase::Cancelled:
            if (!focused) break;
            // Done before the callback, so a second tap cannot run it again unless preventdisable
            // is set.
            if (!options_.preventdisable) disable();
            letGo(event.id);
            // Calls a local copy, which stays valid even if the callback changes the callout's
            // options.
            if (auto callback = options_.callback) callback();
            break;
    }
    return true;
}

void Callout::cancelTransitions() {
    work_.cancelTweens();
}

void Callout::destroy() {
    cancelTransitions();
}

}  // namespace game
