/*
 * Moves objects among their siblings and converts between local and content coordinates by
 * following the parent links. The conversions, boxes and point tests share contentTransform(),
 * which is worked out afresh from the placement fields on each call, so a changed field counts at
 * once. Sibling moves reorder the parent's own child list, which is also the drawing order.
 */
#include "engine/display/DisplayObject.hpp"

#include <algorithm>

#include "engine/display/Display.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"

namespace display {
namespace {
// Raised before it is used, so the first object gets 1.
uint64_t lastSerial = 0;
}

DisplayObject::DisplayObject() : serial_(++lastSerial) {}

DisplayObject::~DisplayObject() = default;

void DisplayObject::setFillColor(double r, double g, double b, double a) {
    fill_ = {r, g, b, a};
}

void DisplayObject::removeSelf() {
    // The parent may hold the last reference, in which case this object is gone when the call
    // returns; touch no member after it.
    if (parent_) parent_->remove(this);
}

void DisplayObject::toFront() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const ObjectPtr& o) { return o.get() == this; });
    // Rotates left by one and keeps the others in order: moving B in A, B, C, D gives A, C, D, B.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const ObjectPtr& o) { return o.get() == this; });
    // Rotates the other way: moving C in A, B, C, D gives C, A, B, D.
    if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

void DisplayObject::localToContent(double lx, double ly, double& cx, double& cy) const {
    contentTransform(*this).apply(lx, ly, cx, cy);
}

void DisplayObject::contentToLocal(double cx, double cy, double& lx, double& ly) const {
    Affine inverse;
    if (!contentTransform(*this).invert(inverse)) {
        // A zero scale leaves no way back; the local origin is the least surprising answer.
        lx = ly = 0;
        return;
    }
    inverse.apply(cx, cy, lx, ly);
}

Bounds DisplayObject::contentBounds() const {
    return mappedBounds(contentTransform(*this), localBox(*this));
}

bool DisplayObject::containsPoint(double cx, double cy) const {
    Affine inverse;
    if (!contentTransform(*this).invert(inverse)) return false;
    double lx, ly;
    inverse.apply(cx, cy, lx, ly);
    return boxContains(localBox(*this), lx, ly);
}

bool DisplayObject::isOnStage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    // Compares with the current root, so an object still inside a tree that a reset threw away is
    // not on stage.
    return top == stage().get();
}

bool DisplayObject::isShown() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->isVisible) return false;
    }
    return true;
}

Affine contentTransform(const DisplayObject& object) {
    Affine map = placementOf(object);
    // Each ancestor's map goes on the left and so applies later: x 10 inside a parent at x 100
    // with xScale 2 ends at 120.
    for (const DisplayObject* o = object.parent(); o; o = o->parent()) map = placementOf(*o) * map;
    return map;
}

Bounds mappedBounds(const Affine& map, const LocalBox& box) {
    const double xs[4] = {box.x0, box.x1, box.x1, box.x0};
    const double ys[4] = {box.y0, box.y0, box.y1, box.y1};
    Bounds out;
    for (int i = 0; i < 4; ++i) {
        double px, py;
        map.apply(xs[i], ys[i], px, py);
        // The first corner sets all four limits; otherwise the zeros Bounds starts with would
        // stretch a box from 80 to 120 back to 0.
        if (i == 0 || px < out.xMin) out.xMin = px;
        if (i == 0 || px > out.xMax) out.xMax = px;
        if (i == 0 || py < out.yMin) out.yMin = py;
        if (i == 0 || py > out.yMax) out.yMax = py;
    }
    return out;
}

}  // namespace display
