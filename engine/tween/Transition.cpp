#include "engine/tween/Transition.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"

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

std::array<std::optional<double>, kProperties> targetsOf(const Params& p) {
    return {p.x, p.y, p.alpha, p.xScale, p.yScale, p.rotation, p.width, p.height};
}

struct Tween {
    std::weak_ptr<display::DisplayObject> target;
    const display::DisplayObject* key = nullptr;  // identity for cancel(object); never dereferenced
    std::array<double, kProperties> from{}, to{};
    uint8_t mask = 0;
    bool started = false;
    double start = 0, time = 0;
    easing::Function ease = easing::linear;
    std::function<void()> onComplete;
    uint32_t generation = 0;  // 0 while the slot is free
};

struct Entry {
    uint32_t slot;
    uint32_t generation;
};

struct State {
    std::vector<Tween> slots;
    std::vector<uint32_t> freeSlots;
    // Running tweens in the order they were made; entries of ended tweens are swept after a pass.
    std::vector<Entry> order;
    uint32_t nextGeneration = 1;
    size_t active = 0;
};

State& state() {
    static State s;
    return s;
}

Tween* find(TweenHandle handle) {
    auto& s = state();
    if (!handle.valid() || handle.slot >= s.slots.size()) return nullptr;
    Tween& t = s.slots[handle.slot];
    return t.generation == handle.generation ? &t : nullptr;
}

void release(uint32_t index) {
    auto& s = state();
    Tween& t = s.slots[index];
    t.generation = 0;
    t.target.reset();
    t.key = nullptr;
    t.onComplete = nullptr;
    s.freeSlots.push_back(index);
    --s.active;
}

void begin(Tween& t, display::DisplayObject& o) {
    for (int i = 0; i < kProperties; ++i) {
        if (t.mask & (1u << i)) t.from[i] = property(o, i);
    }
    t.started = true;
}

void apply(const Tween& t, display::DisplayObject& o, double elapsed) {
    for (int i = 0; i < kProperties; ++i) {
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
    release(index);
    if (done) done();
}

// One tween at time now; false once it has ended.
void step(uint32_t index, double now, const display::DisplayObject* stage) {
    auto& s = state();
    Tween& t = s.slots[index];
    auto object = t.target.lock();
    if (!object || (object->isRemoved() && object.get() != stage)) {
        release(index);
        return;
    }
    if (!t.started) {
        if (now + kSlack < t.start) return;
        begin(t, *object);
    }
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
    uint32_t index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    Tween& t = s.slots[index];
    t.target = object;
    t.key = object.get();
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
    if (delay == 0) begin(t, *object);
    t.generation = s.nextGeneration++;
    if (s.nextGeneration == 0) s.nextGeneration = 1;
    ++s.active;
    s.order.push_back({index, t.generation});
    return {index, t.generation};
}

TweenHandle from(const display::ObjectPtr& object, Params params) {
    if (!object) return {};
    auto targets = targetsOf(params);
    std::array<std::optional<double>*, kProperties> fields = {
        &params.x,      &params.y,        &params.alpha, &params.xScale,
        &params.yScale, &params.rotation, &params.width, &params.height};
    for (int i = 0; i < kProperties; ++i) {
        if (!targets[i]) continue;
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
        Tween& t = s.slots[e.slot];
        if (t.generation == e.generation && t.key == object) {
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
    return state().active;
}

void update(double now) {
    auto& s = state();
    const auto stage = display::stage();
    // Tweens made during this pass wait for the next frame; indices, not references, because
    // callbacks may grow both tables.
    const size_t n = s.order.size();
    for (size_t i = 0; i < n && i < s.order.size(); ++i) {
        const Entry e = s.order[i];
        if (s.slots[e.slot].generation == e.generation) step(e.slot, now, stage.get());
    }
    std::erase_if(s.order, [&s](const Entry& e) { return s.slots[e.slot].generation != e.generation; });
}

void cancelAll() {
    auto& s = state();
    // Callbacks may own objects whose destructors touch tweens: destroy them after the reset.
    std::vector<Tween> old;
    old.swap(s.slots);
    s.freeSlots.clear();
    s.order.clear();
    s.active = 0;
    old.clear();
}

}  // namespace transition
