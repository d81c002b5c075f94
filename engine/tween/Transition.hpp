#pragma once
// Tweens of a display object's placement and appearance.
//
//   transition::to(rect, {.alpha = 1, .time = 500, .easing = easing::outQuint, .onComplete = ...});
//
// A tween waits out its delay, then takes the object's current values as its start and moves
// each given property to its target over the time. Several tweens may drive the same property;
// a new one does not stop an old one. When the time is up the targets are set exactly and then
// onComplete runs, once. Cancelling never runs onComplete. The tween holds its object weakly:
// once the object is destroyed or removed from its parent, the tween is dropped unfinished.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/display/DisplayObject.hpp"
#include "engine/tween/Easing.hpp"

namespace transition {

// Every member has a default initializer so that designated initializers may leave any out
// without -Wextra warning about it.
struct Params {
    std::optional<double> x{}, y{}, alpha{}, xScale{}, yScale{}, rotation{}, width{}, height{};
    double time = 500;  // ms
    double delay = 0;   // ms
    easing::Function easing = easing::linear;
    std::function<void()> onComplete{};
};

struct TweenHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a tween
    bool valid() const { return generation != 0; }
    bool operator==(const TweenHandle&) const = default;
};

// Starts a tween of the object towards the targets in params.
TweenHandle to(const display::ObjectPtr& object, Params params);
// Sets the object to the values in params at once and tweens it back to the values it had.
TweenHandle from(const display::ObjectPtr& object, Params params);
// Stops one tween where it is. False when it had already ended.
bool cancel(TweenHandle handle);
// Stops every tween of the object; returns how many.
size_t cancel(const display::DisplayObject* object);
size_t cancel(const display::ObjectPtr& object);
// Whether the tween is still running or waiting out its delay.
bool isActive(TweenHandle handle);
// How many tweens are running or waiting.
size_t count();

// Moves every tween to time now and completes those that are done. Called by the frame.
void update(double now);
// Drops every tween without completing it.
void cancelAll();

}  // namespace transition
