/*
 * Draws a list of rows as a panel over the game and takes it down again. Opening builds the
 * drawing first and then attaches three listeners: touch on the shield, a per-frame check and the
 * back key. The listeners reach the screen through weak pointers, so the caller's shared pointer
 * decides how long it lives. Closing by tap, key, call or destruction goes through close, and an
 * empty view_ marks the screen as closed.
 */
#include "services/local_services_screen.hpp"

#include <algorithm>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"

namespace game_services {
namespace {

constexpr double kMargin = 20;
constexpr double kRowHeight = 34;
constexpr double kHeaderHeight = 64;
constexpr double kFooterHeight = 40;
constexpr display::Color kInk{0.13, 0.13, 0.15, 1};
constexpr display::Color kQuiet{0.45, 0.45, 0.5, 1};
constexpr display::Color kRule{0.88, 0.88, 0.9, 1};
constexpr display::Color kHighlight{0.92, 0.95, 1, 1};

void paint(const display::ObjectPtr& object, const display::Color& c) {
    object->setFillColor(c.r, c.g, c.b, c.a);
}

// The anchor says which part of the line sits at x: 0 its left edge, 0.5 its middle, 1 its right
// edge. That is how addRow lines up values on the right whatever their length.
display::TextPtr text(const display::GroupPtr& parent, const std::string& line, double x, double y,
                      const std::string& font, double size, const display::Color& color, double anchorX) {
    auto t = display::newText(parent, line, x, y, font, size);
    t->anchorX = anchorX;
    paint(t, color);
    return t;
}

// The dimmed backdrop over the whole screen, letterbox included; it takes every touch.
void addShield(const display::GroupPtr& view) {
    auto screen = display::screenBounds();
    auto shield = display::newRect(view, (screen.xMin + screen.xMax) / 2, (screen.yMin + screen.yMax) / 2,
                                   screen.width(), screen.height());
    shield->setFillColor(0, 0, 0, 0.55);
    shield->isHitTestable = true;
    shield->name = "game services shield";
}

// The highlight is drawn first so that it lies behind the label and value. A value of "-" is drawn
// in the quiet colour.
void addRow(const display::GroupPtr& panel, const ScreenRow& row, double top, double width,
            const ScreenStyle& style) {
    if (row.highlighted)
        paint(display::newRect(panel, width / 2, top + kRowHeight / 2, width, kRowHeight), kHighlight);
    text(panel, row.label, 16, top + kRowHeight / 2, style.font, 15, kInk, 0);
    text(panel, row.value, width - 16, top + kRowHeight / 2, row.highlighted ? style.boldFont : style.font,
         15, row.value == "-" ? kQuiet : kInk, 1);
    paint(display::newRect(panel, width / 2, top + kRowHeight, width - 32, 1), kRule);
}

}  // namespace

std::shared_ptr<LocalServicesScreen> LocalServicesScreen::open(const ScreenContent& content) {
    std::shared_ptr<LocalServicesScreen> screen(new LocalServicesScreen());
    screen->build(content);
    // Must follow build, since it looks up the shield in the view, and needs the shared pointer
    // above: inside the constructor weak_from_this would still be empty.
    screen->listen();
    return screen;
}

LocalServicesScreen::~LocalServicesScreen() {
    // Dropping the last shared pointer takes the screen off the stage, so a caller that ignores
    // the result of open sees nothing stay up.
    close();
}

void LocalServicesScreen::build(const ScreenContent& content) {
    view_ = display::newGroup(display::overlayLayer());
    view_->name = "game services screen";
    // Has to be the first child: it lies under the panel, and listen finds it as the front of the
    // children.
    addShield(view_);
    const double width = display::contentWidth() - 2 * kMargin;
    // Five rows give 64 + 5 * 34 + 40 = 274.
    const double height =
        kHeaderHeight + kRowHeight * static_cast<double>(content.rows.size()) + kFooterHeight;
    auto panel = display::newGroup(view_);
    panel->x = kMargin;
    // Centred on the whole screen: on a tall phone the content area ends well above its bottom.
    const auto screen = display::screenBounds();
    // With a screen from -40 to 520 and a height of 274 the panel starts at 103. Twenty rows need
    // 784, which would start it at -152; the margin holds it at -20, so the title stays visible
    // and the excess runs off the bottom.
    panel->y = std::max(screen.yMin + kMargin, (screen.yMin + screen.yMax - height) / 2);
    paint(display::newRect(panel, width / 2, height / 2, width, height), {1, 1, 1, 1});
    text(panel, content.title, width / 2, 24, content.style.boldFont, 20, kInk, 0.5);
    text(panel, content.subtitle, width / 2, 48, content.style.font, 12, kQuiet, 0.5);
    double top = kHeaderHeight;
    for (const auto& row : content.rows) {
        addRow(panel, row, top, width, content.style);
        top += kRowHeight;
    }
    text(panel, "Tap to close", width / 2, top + kFooterHeight / 2, content.style.font, 12, kQuiet, 0.5);
}

// A tap anywhere or the back key closes; the listeners hold the screen only weakly.
void LocalServicesScreen::listen() {
    std::weak_ptr<LocalServicesScreen> weak = weak_from_this();
    view_->children().front()->setTouchListener([weak](const display::TouchEvent& event) {
        // Waiting for the end of the touch keeps the shield in place until the finger lifts. The
        // locked pointer keeps the screen alive while close runs.
        if (auto self = weak.lock(); self && event.phase == display::TouchPhase::Ended) self->close();
        return true;
    });
    // The service's screen sits above the whole game, also above what the game adds to the overlay
    // layer later (snow): it is moved back on top in the frame such a thing arrives, before drawing.
    frame_ = runtime::addEnterFrame(
        [weak](double) {
            auto self = weak.lock();
            if (!self || !self->view_) return;
            auto* layer = self->view_->parent();
            // Moved only when something else is last in the layer, so an undisturbed frame changes
            // nothing.
            if (layer && layer->children().back() != self->view_) self->view_->toFront();
        },
        [] { return runtime::kNever; });
    key_ = input::addKeyListener([weak](const std::string& name, input::KeyPhase phase) {
        auto self = weak.lock();
        if (!self || name != "back") return false;
        if (phase == input::KeyPhase::Down) self->close();
        return true;
    });
}

void LocalServicesScreen::close() {
    if (key_) input::removeKeyListener(key_);
    if (frame_) runtime::removeEnterFrame(frame_);
    // Zero means no listener, so a second close, such as the destructor's after a tap, removes
    // nothing twice.
    key_ = frame_ = 0;
    if (!view_) return;
    // view_ is emptied before the group is removed, so isOpen is already false and a nested close
    // returns early.
    auto view = std::move(view_);
    view_.reset();
    view->removeSelf();
}

bool LocalServicesScreen::isOpen() const {
    return view_ != nullptr;
}

}  // namespace game_services
