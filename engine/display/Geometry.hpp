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

// A clip box (local bounds) as a local box.
inline LocalBox boxOf(const Bounds& bounds) {
    return {bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax};
}

// The same box with x0 <= x1 and y0 <= y1 (negative sizes flip it).
inline LocalBox ordered(const LocalBox& box) {
    return {box.x0 < box.x1 ? box.x0 : box.x1, box.y0 < box.y1 ? box.y0 : box.y1,
            box.x0 < box.x1 ? box.x1 : box.x0, box.y0 < box.y1 ? box.y1 : box.y0};
}

// The axis-aligned box around a local box carried through a map.
Bounds mappedBounds(const Affine& map, const LocalBox& box);

// Whether a point given in local coordinates lies in the box (edges included, any orientation).
inline bool boxContains(const LocalBox& box, double x, double y) {
    const LocalBox in = ordered(box);
    return x >= in.x0 && x <= in.x1 && y >= in.y0 && y <= in.y1;
}

}  // namespace display
