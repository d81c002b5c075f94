/*
 * Each public curve hands its time, duration, start and change to scaled, which turns them into
 * progress from 0 to 1, applies a unit curve and stretches the result over the change. Most out
 * and in-out forms are derived from the in curve by the out and inOut templates; the elastic ones
 * have formulas of their own. Nothing here keeps state, so a curve may be sampled at any time and
 * in any order.
 */
#include "engine/tween/Easing.hpp"

#include <cmath>
#include <numbers>

namespace easing {
namespace {

// With this constant uBack dips to about -0.1 near p = 0.42, a tenth of the change.
constexpr double kBack = 1.70158;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Every curve is written on the unit square; the ends are pinned so that a tween lands exactly
// on its target whatever rounding the formula does.
template <double (*Unit)(double)>
double scaled(double t, double d, double b, double c) {
    // Tested first, so a zero duration never reaches the division below.
    if (d <= 0 || t >= d) return b + c;
    // Needed because some curves miss 0 at the start: uExpo(0) is 1/1024, not 0.
    if (t <= 0) return b;
    return b + c * Unit(t / d);
}

// Builds the in-out form from an in curve: the in curve over the first half, mirrored after.
template <double (*In)(double)>
double inOut(double p) {
    // Both halves meet at 0.5 when In(1) is 1. For uQuad, p = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return p < 0.5 ? In(2 * p) / 2 : 1 - In(2 - 2 * p) / 2;
}

// Turns an in curve half a turn about the centre of the square, so a slow start becomes a slow
// finish: uQuad at p = 0.25 gives 1 - 0.5625 = 0.4375.
template <double (*In)(double)>
double out(double p) {
    return 1 - In(1 - p);
}

double uLinear(double p) {
    return p;
}
double uQuad(double p) {
    return p * p;
}
double uCubic(double p) {
    return p * p * p;
}
double uQuart(double p) {
    return p * p * p * p;
}
double uQuint(double p) {
    return p * p * p * p * p;
}
double uExpo(double p) {
    return std::pow(2.0, 10 * (p - 1));
}
double uBack(double p) {
    return p * p * ((kBack + 1) * p - kBack);
}
// inOut halves the curve's height, so the larger constant makes it dip to about -0.2, which leaves
// about -0.1 after halving.
double uBackWide(double p) {
    const double s = kBack * 1.525;
    return p * p * ((s + 1) * p - s);
}

// The quarter-period shift puts the sine at -1 when p = 1, so the negated product ends at exactly
// the full change, up to rounding.
double uInElastic(double p) {
    const double period = 0.3, shift = period / 4;
    const double q = p - 1;
    return -(std::pow(2.0, 10 * q) * std::sin((q - shift) * kTwoPi / period));
}

// Equals out<uInElastic> written directly: at p = 0 the sine is -1, and adding 1 gives 0.
double uOutElastic(double p) {
    const double period = 0.3, shift = period / 4;
    return std::pow(2.0, -10 * p) * std::sin((p - shift) * kTwoPi / period) + 1;
}

// The in-out spring has its own, longer period rather than two mirrored halves.
double uInOutElastic(double p) {
    const double period = 0.45, shift = period / 4;
    // Runs from -1 to 1, so the swing grows up to the midpoint and decays after it; both branches
    // give 0.5 at q = 0.
    const double q = 2 * p - 1;
    if (q < 0) return -0.5 * (std::pow(2.0, 10 * q) * std::sin((q - shift) * kTwoPi / period));
    return 0.5 * std::pow(2.0, -10 * q) * std::sin((q - shift) * kTwoPi / period) + 1;
}

}  // namespace

double linear(double t, double d, double b, double c) {
    return scaled<uLinear>(t, d, b, c);
}

double inQuad(double t, double d, double b, double c) {
    return scaled<uQuad>(t, d, b, c);
}
double outQuad(double t, double d, double b, double c) {
    return scaled<out<uQuad>>(t, d, b, c);
}
double inOutQuad(double t, double d, double b, double c) {
    return scaled<inOut<uQuad>>(t, d, b, c);
}

double inCubic(double t, double d, double b, double c) {
    return scaled<uCubic>(t, d, b, c);
}
double outCubic(double t, double d, double b, double c) {
    return scaled<out<uCubic>>(t, d, b, c);
}
double inOutCubic(double t, double d, double b, double c) {
    return scaled<inOut<uCubic>>(t, d, b, c);
}

double inQuart(double t, double d, double b, double c) {
    return scaled<uQuart>(t, d, b, c);
}
double outQuart(double t, double d, double b, double c) {
    return scaled<out<uQuart>>(t, d, b, c);
}
double inOutQuart(double t, double d, double b, double c) {
    return scaled<inOut<uQuart>>(t, d, b, c);
}

double inQuint(double t, double d, double b, double c) {
    return scaled<uQuint>(t, d, b, c);
}
double outQuint(double t, double d, double b, double c) {
    return scaled<out<uQuint>>(t, d, b, c);
}
double inOutQuint(double t, double d, double b, double c) {
    return scaled<inOut<uQuint>>(t, d, b, c);
}

double inExpo(double t, double d, double b, double c) {
    return scaled<uExpo>(t, d, b, c);
}
double outExpo(double t, double d, double b, double c) {
    return scaled<out<uExpo>>(t, d, b, c);
}
double inOutExpo(double t, double d, double b, double c) {
    return scaled<inOut<uExpo>>(t, d, b, c);
}

double inElastic(double t, double d, double b, double c) {
    return scaled<uInElastic>(t, d, b, c);
}
double outElastic(double t, double d, double b, double c) {
    return scaled<uOutElastic>(t, d, b, c);
}
double inOutElastic(double t, double d, double b, double c) {
    return scaled<uInOutElastic>(t, d, b, c);
}

double inBack(double t, double d, double b, double c) {
    return scaled<uBack>(t, d, b, c);
}
double outBack(double t, double d, double b, double c) {
    return scaled<out<uBack>>(t, d, b, c);
}
// Takes uBackWide where inBack and outBack take uBack; with uBack the overshoot would be halved.
double inOutBack(double t, double d, double b, double c) {
    return scaled<inOut<uBackWide>>(t, d, b, c);
}

}  // namespace easing
