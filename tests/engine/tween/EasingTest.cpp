/*
 * Checks each easing curve at its start, end, quarter and half against values from its closed
 * form. A curve takes elapsed time, duration, start value and total change, in that order, and the
 * tests scale the unit values in the table to match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/tween/Easing.hpp"

namespace {

// `quarter` and `half` are for a curve from 0 to 1. The back and elastic curves may lie outside
// that range there: inBack starts by going below 0.
struct Curve {
    const char* name;
    easing::Function f;
    double quarter;  // unit curve at t = 1/4
    double half;     // unit curve at t = 1/2
};

const double kBackS = 1.70158;
const double kBackWide = 1.70158 * 1.525;
const double kSin50 = std::sin(50 * std::numbers::pi / 180);

// Expected values worked out by hand from the closed forms of each curve.
const Curve kCurves[] = {
    {"linear", easing::linear, 0.25, 0.5},
    {"inQuad", easing::inQuad, 1.0 / 16, 0.25},
    {"outQuad", easing::outQuad, 1 - 9.0 / 16, 0.75},
    {"inOutQuad", easing::inOutQuad, 2.0 / 16, 0.5},
    {"inCubic", easing::inCubic, 1.0 / 64, 0.125},
    {"outCubic", easing::outCubic, 1 - 27.0 / 64, 0.875},
    {"inOutCubic", easing::inOutCubic, 4.0 / 64, 0.5},
    {"inQuart", easing::inQuart, 1.0 / 256, 0.0625},
    {"outQuart", easing::outQuart, 1 - 81.0 / 256, 0.9375},
    {"inOutQuart", easing::inOutQuart, 8.0 / 256, 0.5},
    {"inQuint", easing::inQuint, 1.0 / 1024, 0.03125},
    {"outQuint", easing::outQuint, 1 - 243.0 / 1024, 0.96875},
    {"inOutQuint", easing::inOutQuint, 16.0 / 1024, 0.5},
    {"inExpo", easing::inExpo, std::pow(2.0, -7.5), std::pow(2.0, -5)},
    {"outExpo", easing::outExpo, 1 - std::pow(2.0, -2.5), 1 - std::pow(2.0, -5)},
    {"inOutExpo", easing::inOutExpo, std::pow(2.0, -5) / 2, 0.5},
    // Spring phases at these points land on sin = 1, -1/2 and sin 50°.
    {"inElastic", easing::inElastic, -std::pow(2.0, -7.5), -std::pow(2.0, -5) / 2},
    {"outElastic", easing::outElastic, 1 - std::pow(2.0, -2.5) / 2, 1 + std::pow(2.0, -5) / 2},
    {"inOutElastic", easing::inOutElastic, std::pow(2.0, -5) / 2 * kSin50, 0.5},
    {"inBack", easing::inBack, 1.0 / 16 * ((kBackS + 1) / 4 - kBackS), 0.25 * ((kBackS + 1) / 2 - kBackS)},
    {"outBack", easing::outBack, 1 - 9.0 / 16 * ((kBackS + 1) * 0.75 - kBackS),
     1 - 0.25 * ((kBackS + 1) / 2 - kBackS)},
    {"inOutBack", easing::inOutBack, 0.25 * ((kBackWide + 1) / 2 - kBackWide) / 2, 0.5},
};

TEST(Easing, EachCurveAtItsEndsAndInside) {
    // A move from 10 by -40 over 300 ms, so that scale and offset both count.
    const double b = 10, c = -40, d = 300;
    // For inQuad the quarter gives 10 - 40 / 16 = 7.5 and the half 10 - 40 * 0.25 = 0. The ends
    // are compared without tolerance, so a curve must return them exactly: the plain formula of
    // inExpo would give 2^-10 at the start instead of 0.
    for (const auto& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        EXPECT_EQ(curve.f(0, d, b, c), b);
        EXPECT_EQ(curve.f(d, d, b, c), b + c);
        EXPECT_NEAR(curve.f(d / 4, d, b, c), b + c * curve.quarter, 1e-9);
        EXPECT_NEAR(curve.f(d / 2, d, b, c), b + c * curve.half, 1e-9);
    }
}

TEST(Easing, OutOfRangeTimesAndEmptyDurationsGiveTheEnds) {
    for (const auto& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        EXPECT_EQ(curve.f(-5, 100, 1, 2), 1);
        EXPECT_EQ(curve.f(150, 100, 1, 2), 3);
        // With no duration the end value wins over the start, and nothing may be divided by zero.
        EXPECT_EQ(curve.f(0, 0, 1, 2), 3);
    }
}

}  // namespace
