#pragma once
// A filled rectangle of width × height, placed by its anchor.
#include "engine/display/DisplayObject.hpp"

namespace display {

class Rect : public DisplayObject {
  public:
    // An outline drawn inside the edge; 0 draws none.
    double strokeWidth = 0;
    void setStrokeColor(double r, double g, double b, double a = 1) { stroke_ = {r, g, b, a}; }
    const Color& strokeColor() const { return stroke_; }

  private:
    Color stroke_;
};

using RectPtr = std::shared_ptr<Rect>;

}  // namespace display
