#pragma once
// The base of everything on the stage: placement, appearance, touch and the link to its parent.
// Positions are in the parent's coordinates, content units. A parent owns its children.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace display {

class Group;
class DisplayObject;

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
};

// An axis-aligned box in content coordinates.
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;            // content coordinates now
    double xStart = 0, yStart = 0;  // where the touch began
    int id = 0;                     // one id per finger
    DisplayObject* target = nullptr;
};

// Returns true when it consumes the touch; false lets it go on to the object below.
using TouchListener = std::function<bool(const TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject();
    virtual ~DisplayObject();

    // Placement. The anchor is a fraction of width and height; groups ignore it.
    double x = 0, y = 0;
    double anchorX = 0.5, anchorY = 0.5;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise
    double width = 0, height = 0;

    // Appearance. Alpha multiplies down the tree.
    double alpha = 1;
    bool isVisible = true;
    // Takes touches even while invisible or at alpha 0 (hit areas, touch shields).
    bool isHitTestable = false;
    std::string name;  // for logs and tests
    // A resting place the game remembers so that it can move the object back after an effect.
    double originalX = 0, originalY = 0;

    // Fill of a rectangle, tint of an image or a text.
    void setFillColor(double r, double g, double b, double a = 1);
    const Color& fillColor() const { return fill_; }

    // The group holding the object, or null.
    Group* parent() const { return parent_; }
    // Detaches from the parent. Its tweens are cancelled and it can no longer hold touch focus.
    void removeSelf();
    // True once removed from its parent (or never added).
    bool isRemoved() const { return parent_ == nullptr; }
    // Attached, through all its ancestors, to the current stage (false inside a removed group).
    bool isOnStage() const;
    // Moves the object above (toFront) or below (toBack) its siblings.
    void toFront();
    void toBack();

    // Installs the object's one touch listener, replacing any earlier one; clear removes it.
    void setTouchListener(TouchListener listener) { touch_ = std::move(listener); }
    void clearTouchListener() { touch_ = nullptr; }
    bool hasTouchListener() const { return static_cast<bool>(touch_); }
    // Sends a touch to the listener; false when there is none.
    bool dispatchTouch(const TouchEvent& event) const { return touch_ ? touch_(event) : false; }

    // Converts between this object's local coordinates and content coordinates.
    void localToContent(double lx, double ly, double& cx, double& cy) const;
    void contentToLocal(double cx, double cy, double& lx, double& ly) const;
    // Box around what this object draws, in content coordinates.
    virtual Bounds contentBounds() const;
    // Whether a content point lies on the object (its own shape, not children).
    virtual bool containsPoint(double cx, double cy) const;
    // Visible and every ancestor visible, up to the stage.
    bool isShown() const;

    // A number no other object of this run has: a stable key for caches.
    uint64_t serial() const { return serial_; }

    // The object as a T, or null when it is not one.
    template <class T>
    std::shared_ptr<T> as() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

  protected:
    friend class Group;
    Group* parent_ = nullptr;
    Color fill_;
    TouchListener touch_;

  private:
    uint64_t serial_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

// A weak link for callbacks: they do nothing once the owner is gone.
template <class T>
std::weak_ptr<T> weakOf(T* object) {
    return std::static_pointer_cast<T>(object->shared_from_this());
}

}  // namespace display
