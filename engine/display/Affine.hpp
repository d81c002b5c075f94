#pragma once
// A 2D affine map: how an object's local coordinates land in its parent's, or on the screen.
#include <cmath>

namespace display {

struct Affine {
    // x' = a·x + c·y + tx, y' = b·x + d·y + ty
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Translate, then rotate clockwise by degrees (y grows downwards), then scale.
    static Affine placement(double x, double y, double degrees, double xScale, double yScale) {
        double radians = degrees * (M_PI / 180.0);
        double cosine = std::cos(radians), sine = std::sin(radians);
        if (degrees == 0) cosine = 1, sine = 0;  // keep unrotated objects exact
        return {cosine * xScale, sine * xScale, -sine * yScale, cosine * yScale, x, y};
    }

    // This map applied after `inner`.
    Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }

    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }

    // The reverse map; false when the map squashes everything onto a line (a zero scale).
    bool invert(Affine& out) const {
        double det = a * d - b * c;
        if (std::fabs(det) < 1e-12) return false;
        double inv = 1.0 / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

}  // namespace display
