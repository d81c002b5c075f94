#pragma once
// How far apart two colours look: sRGB to CIELAB (D65) and the CIEDE2000 colour difference.
// The palette tool and the level checks use it to keep neighbouring rows distinguishable.

namespace colordifference {

struct Lab {
    double L = 0, a = 0, b = 0;
};

// A colour with channels from 0 to 1 (companded sRGB) in CIELAB under D65.
Lab rgbToLab(double r, double g, double b);

// The CIEDE2000 difference of two CIELAB colours (kL = kC = kH = 1).
double ciede2000(const Lab& first, const Lab& second);

// The CIEDE2000 difference of two sRGB colours.
double rgbDifference(double r1, double g1, double b1, double r2, double g2, double b2);

}  // namespace colordifference
