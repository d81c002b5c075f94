/*
 * Keeps the running tweens in one table shared by the whole program, plus a list of keys that
 * fixes the order in which they are stepped. to() fills a slot and appends its key; update() walks
 * the list and hands live entries to step(), which waits, moves the object or finishes. from() is
 * to() with the values swapped first. Ending a tween frees its slot at once, but its key stays in
 * the list until update() sweeps it, so code walking the list must check that an entry is live.
 */
#include "engine/tween/Transition.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/SlotTable.hpp"

namespace transition {
namespace {

constexpr double kSlack = 1e-6;  // see the timers: frame and start times come from different sums
constexpr int kProperties = 8;

double& property(display::DisplayObject& o, int index) {
    switch (index) {
        case 0:
            return o.x;
        case 1:
            return o.y;
        case 2:
            return o.alpha;
        case 3:
            return o.xScale;
        case 4:
            return o.yScale;
        case 5:
            return o.rotation;
        case 6:
            return o.width;
        default:
            return o.height;
    }
}

// The order here must match the indices in property() and the fields array in from(): index i is
// also bit i of Tween::mask.
std::array<std::optional<double>, kProperties> targetsOf(const Params& p) {
    return {p.x, p.y, p.alpha, p.xScale, p.yScale, p.rotation, p.width, p.height};
}

struct Tween {
    std::weak_ptr<display::DisplayObject> target;
    const display::DisplayObject* key = nullptr;  // identity for cancel(object); never dereferenced
    std::array<double, kProperties> from{}, to{};
    // Bit i is set when property i is driven. Eight properties fill the eight bits, so a ninth
    // needs a wider type.
    uint8_t mask = 0;
    bool started = false;
    // start is the moment the delay ends, not the moment the tween was made.
    double start = 0, time = 0;
    easing::Function ease = easing::linear;
    std::function<void()> onComplete;
};

using Entry = sys::SlotTable<Tween>::Key;

struct State {
    sys::SlotTable<Tween> slots;
    // Running tweens in the order they were made; entries of ended tweens are swept after a pass.
    std::vector<Entry> order;
};

State& state() {
    static State s;
    return s;
}

Tween* find(TweenHandle handle) {
    return state().slots.find(handle);
}

bool isLive(const Entry& e) {
    return state().slots.find(e) != nullptr;
}

void release(uint32_t index) {
    auto& s = state();
    Tween& t = s.slots[index];
    t.target.reset();
    t.key = nullptr;
    t.onComplete = nullptr;
    s.slots.release(index);
}

// Reads the start values when the delay is over, so changes made to the object while it waits are
// taken into account.
void begin(Tween& t, display::DisplayObject& o) {
    for (int i = 0; i < kProperties; ++i) {
        if (t.mask & (1u << i)) t.from[i] = property(o, i);
    }
    t.started = true;
}

void apply(const Tween& t, display::DisplayObject& o, double elapsed) {
    for (int i = 0; i < kProperties; ++i) {
        // The easing gets elapsed time, duration, start value and change. Going linearly from 10
        // to 30 over 500 ms, it receives (250, 500, 10, 20) halfway and gives 20.
        if (t.mask & (1u << i)) property(o, i) = t.ease(elapsed, t.time, t.from[i], t.to[i] - t.from[i]);
    }
}

void finish(uint32_t index, display::DisplayObject& o) {
    auto& s = state();
    Tween& t = s.slots[index];
    for (int i = 0; i < kProperties; ++i) {
        if (t.mask & (1u << i)) property(o, i) = t.to[i];
    }
    // The callback runs after the slot is free: it may start tweens (even into this slot).
    std::function<void()> done = std::move(t.onComplete);
    // t is not to be used from here on; o stays valid because step() still holds the object.
    release(index);
    if (done) done();
}

// Moves one tween to time now, finishing or dropping it when its time is up or its object gone.
void step(uint32_t index, double now, const display::DisplayObject* stage) {
    auto& s = state();
    Tween& t = s.slots[index];
    auto object = t.target.lock();
    if (!object || (object->isRemoved() && object.get() != stage)) {
        release(index);
        return;
    }
    if (!t.started) {
        // With now at 100 and start at 100.0000004, the slack lets the tween begin in this frame
        // instead of one frame late.
        if (now + kSlack < t.start) return;
        begin(t, *object);
    }
    // Counted from the planned start, not from the first frame seen: a start of 100 first met at
    // 116 is already 16 ms in.
    const double elapsed = now - t.start;
    if (elapsed + kSlack >= t.time) {
        finish(index, *object);
    } else {
        apply(t, *object, elapsed);
    }
}

}  // namespace

TweenHandle to(const display::ObjectPtr& object, Params params) {
    if (!object) return {};
    auto& s = state();
    const auto key = s.slots.acquire();
    Tween& t = s.slots[key.slot];
    t.target = object;
    t.key = object.get();
    // Slots are reused and release() leaves the old mask behind. Old from and to values may stay,
    // as they are read only where a bit is set.
    t.mask = 0;
    const auto targets = targetsOf(params);
    for (int i = 0; i < kProperties; ++i) {
        if (!targets[i]) continue;
        t.mask |= static_cast<uint8_t>(1u << i);
        t.to[i] = *targets[i];
    }
    t.time = std::max(0.0, params.time);
    const double delay = std::max(0.0, params.delay);
    t.start = runtime::now() + delay;
    t.ease = params.easing ? params.easing : easing::linear;
    t.onComplete = std::move(params.onComplete);
    t.started = false;
    // Without a delay the start values are taken now, so changes made to the object before the
    // next frame do not alter them.
    if (delay == 0) begin(t, *object);
    s.order.push_back({key.slot, key.generation});
    return {key.slot, key.generation};
}

TweenHandle from(const display::ObjectPtr& object, Params params) {
    if (!object) return {};
    auto targets = targetsOf(params);
    std::array<std::optional<double>*, kProperties> fields = {
        &params.x,      &params.y,        &params.alpha, &params.xScale,
        &params.yScale, &params.rotation, &params.width, &params.height};
    for (int i = 0; i < kProperties; ++i) {
        if (!targets[i]) continue;
        // Swaps the object's value with the wanted one. With alpha at 1 and params.alpha at 0, the
        // object drops to 0 and params.alpha becomes 1, which to() then uses as its target.
        double& value = property(*object, i);
        *fields[i] = value;
        value = *targets[i];
    }
    return to(object, std::move(params));
}

bool cancel(TweenHandle handle) {
    if (!find(handle)) return false;
    release(handle.slot);
    return true;
}

size_t cancel(const display::DisplayObject* object) {
    if (!object) return 0;
    auto& s = state();
    size_t cancelled = 0;
    for (const Entry& e : s.order) {
        const Tween* t = s.slots.find(e);
        // Compares addresses, so tweens are still found when the weak pointer has already expired.
        if (t && t->key == object) {
            release(e.slot);
            ++cancelled;
        }
    }
    return cancelled;
}

size_t cancel(const display::ObjectPtr& object) {
    return cancel(object.get());
}

bool isActive(TweenHandle handle) {
    return find(handle) != nullptr;
}

size_t count() {
    return state().slots.live();
}

void update(double now) {
    auto& s = state();
    const auto stage = display::stage();
    // Tweens made during this pass wait for the next frame; indices, not references, because
    // callbacks may grow both tables.
    const size_t n = s.order.size();
    // The second bound matters when a callback calls cancelAll(), which empties the list in the
    // middle of the pass.
    for (size_t i = 0; i < n && i < s.order.size(); ++i) {
        const Entry e = s.order[i];
        if (isLive(e)) step(e.slot, now, stage.get());
    }
    std::erase_if(s.order, [](const Entry& e) { return !isLive(e); });
}

void cancelAll() {
    auto& s = state();
    // Callbacks may own objects whose destructors touch tweens: destroy them after the reset.
    auto old = s.slots.takeAll();
    s.order.clear();
    old.clear();
}

}  // namespace transition
