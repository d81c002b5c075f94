#pragma once
// Easing curves in the classic form f(t, duration, start, change): the value at time t of a move
// from start to start + change that lasts duration. Every curve gives start at t = 0 and
// start + change at t = duration; a duration of 0 or less gives the end value.
namespace easing {

using Function = double (*)(double t, double duration, double start, double change);

double linear(double t, double d, double b, double c);

double inQuad(double t, double d, double b, double c);
double outQuad(double t, double d, double b, double c);
double inOutQuad(double t, double d, double b, double c);

double inCubic(double t, double d, double b, double c);
double outCubic(double t, double d, double b, double c);
double inOutCubic(double t, double d, double b, double c);

double inQuart(double t, double d, double b, double c);
double outQuart(double t, double d, double b, double c);
double inOutQuart(double t, double d, double b, double c);

double inQuint(double t, double d, double b, double c);
double outQuint(double t, double d, double b, double c);
double inOutQuint(double t, double d, double b, double c);

double inExpo(double t, double d, double b, double c);
double outExpo(double t, double d, double b, double c);
double inOutExpo(double t, double d, double b, double c);

// Overshoots both ways like a spring; amplitude |change|, period 0.3 of the duration (0.45 in-out).
double inElastic(double t, double d, double b, double c);
double outElastic(double t, double d, double b, double c);
double inOutElastic(double t, double d, double b, double c);

// Overshoots once, by the customary 1.70158 (in-out: times 1.525).
double inBack(double t, double d, double b, double c);
double outBack(double t, double d, double b, double c);
double inOutBack(double t, double d, double b, double c);

}  // namespace easing
