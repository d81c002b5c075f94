#pragma once
// Where objects sit: the maps and boxes shared by hit testing, bounds and drawing.
#include "engine/display/Affine.hpp"
#include "engine/display/DisplayObject.hpp"

namespace display {

// The object's own placement inside its parent.
inline Affine placementOf(const DisplayObject& object) {
    return Affine::placement(object.x, object.y, object.rotation, object.xScale, object.yScale);
}

// Local coordinates to content coordinates, through every ancestor.
Affine contentTransform(const DisplayObject& object);

// The local box a rectangle, image or text covers: the anchor point is the local origin.
struct LocalBox {
    double x0, y0, x1, y1;
};
inline LocalBox localBox(const DisplayObject& object) {
    double x0 = -object.anchorX * object.width, y0 = -object.anchorY * object.height;
    return {x0, y0, x0 + object.width, y0 + object.height};
}

// The axis-aligned box around a local box carried through a map.
Bounds mappedBounds(const Affine& map, const LocalBox& box);

// Whether a point given in local coordinates lies in the box (edges included, any orientation).
inline bool boxContains(const LocalBox& box, double x, double y) {
    double xl = box.x0 < box.x1 ? box.x0 : box.x1, xh = box.x0 < box.x1 ? box.x1 : box.x0;
    double yl = box.y0 < box.y1 ? box.y0 : box.y1, yh = box.y0 < box.y1 ? box.y1 : box.y0;
    return x >= xl && x <= xh && y >= yl && y <= yh;
}

}  // namespace display
