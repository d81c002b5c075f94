#pragma once
// The game's speech bubble: lines of dark text on a white rectangle with a soft shadow, optionally
// with an arrow on its top or bottom edge that points at a spot. It slides and fades into place
// and, given a callback, acts as a button. Its owner keeps it, fades it and removes it.
//   auto callout = Callout::create({.parent = group, .text = {"tap this block"}, .type = "up",
//                                   .position = {x, y}, .callback = [] { ... }});
//
// Ownership: the callout owns the tweens it starts and cancels them in destroy; their callbacks
// hold it weakly.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"

namespace game {

class Callout : public display::Group {
  public:
    struct Point {
        double x = 0, y = 0;
    };

    // Every member has an initializer so that designated initializers may leave any out.
    struct Options {
        display::GroupPtr parent{};
        std::vector<std::string> text{};  // lines, top to bottom; ">" is the button glyph
        // "default": position is the bubble's centre; "up": arrow on top, hangs below position;
        // "down": arrow below, stands above position.
        std::string type = "default";
        Point position{};
        std::string direction{};           // "down" slides down into place; otherwise up
        std::function<void()> callback{};  // without one the bubble takes no touches
        std::optional<std::string> font{};
        std::optional<double> fontsize{};
        std::optional<double> forcesize{};  // wins over every other size rule
        bool compact = false;               // inner margin 7 instead of 20
        bool nobutton = false;              // not a button: only the last-line spacing cares
        bool spacedline = false;            // the last line is set apart
        std::optional<int> typepad{};       // line number set apart, with the lines below it
        bool preventdisable = false;        // stays enabled after a tap
        std::optional<double> delay{};      // before the appearance tween
    };

    // Builds the callout into the parent, places it and starts its appearance.
    static std::shared_ptr<Callout> create(Options options);
    ~Callout() override;

    // The appearance: fades in and slides to its place, then shows the arrow and enables itself.
    void show();
    // Pops the arrow out of the bubble towards the pointed spot (arrow types only).
    void showArrow();
    // Hides the arrow and its shadow at once; the bubble stays.
    void hide();
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    bool isEnabled() const { return enabled_; }
    // The bubble's touch handler.
    bool touch(const display::TouchEvent& event);
    // Stops every tween the callout started.
    void cancelTransitions();
    void destroy();

    Point getPosition() const { return {x, y}; }
    void setPosition(double px, double py);
    // Whether the direction option asks for a slide down.
    bool moveDown() const { return options_.direction == "down"; }
    // The text object of a line, counted from 1; null outside the lines.
    display::TextPtr getLabel(int line = 1) const;

    // The options, with the defaults and the language's rules applied where they choose.
    const std::vector<std::string>& getText() const { return options_.text; }
    const std::string& getType() const { return options_.type; }
    double getDelay() const;
    std::optional<int> getTypePadIndex() const { return options_.typepad; }
    // The face and size of the lines (a ">" line has its own).
    const std::string& getFont() const { return font_; }
    double getSize() const { return size_; }
    std::optional<double> getForcedSize() const { return options_.forcesize; }
    bool getCompact() const { return options_.compact; }
    bool hasButton() const { return !options_.nobutton; }
    bool hasSpacedLastLine() const { return options_.spacedline; }
    bool isDisablePrevented() const { return options_.preventdisable; }
    const std::function<void()>& getCallback() const { return options_.callback; }

    // Layers, for owners and tests.
    const display::RectPtr& getBubble() const { return bubble_; }
    const display::GroupPtr& getBubbleGroup() const { return bubbleGroup_; }
    const display::GroupPtr& getTextGroup() const { return textGroup_; }
    // Null for type "default".
    const display::ImagePtr& getArrow() const { return arrow_; }
    const display::ImagePtr& getArrowShadow() const { return arrowShadow_; }

  private:
    Callout() = default;
    void build();
    void chooseFontAndSize();
    void layOutLines();
    void buildBubble();
    void buildArrow();
    void place();
    // How far the bubble moves in from the spot to keep off the screen's sides.
    double inwardShift() const;
    bool hasArrow() const { return options_.type == "up" || options_.type == "down"; }
    // Gives up the focus of a touch and stands up again.
    void letGo(int touchId);

    Options options_;
    std::string font_;
    double size_ = 0;
    bool enabled_ = false;
    double finalY_ = 0;
    double arrowY_ = 0, arrowShadowY_ = 0;  // resting places of the arrow and its shadow

    display::GroupPtr textGroup_, bubbleGroup_;
    display::RectPtr shadow_, bubble_;
    display::ImagePtr arrow_, arrowShadow_;
    std::vector<display::TextPtr> lines_;
    owned::Work<Callout> work_{*this};
};

using CalloutPtr = std::shared_ptr<Callout>;

}  // namespace game
