#include "engine/timer/Timer.hpp"

#include <algorithm>
#include <vector>

#include "engine/scene/Runtime.hpp"

namespace timer {
namespace {

// Frame times and due times are computed along different paths; a timer due within this much
// of a frame's time belongs to that frame.
constexpr double kSlack = 1e-6;

struct Slot {
    std::function<void()> fn;
    double delay = 0;
    double due = 0;
    double remaining = 0;  // while paused
    int left = 0;          // firings still to come; -1 forever
    uint32_t generation = 0;
    uint64_t armed = 0;  // sequence number of its live queue entry; 0 when none
    bool active = false;
    bool paused = false;
};

// Queue entries are never removed in place: an entry is live only while its slot is still
// armed with the same sequence number, so cancelling is O(1) and stale entries are skipped.
struct Entry {
    double due;
    uint64_t seq;
    uint32_t slot;
};

bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

struct State {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<Entry> queue;     // min-heap by (due, seq)
    std::vector<Entry> deferred;  // entries armed during the running pass
    uint64_t nextSeq = 1;
    // Never restarts, not even after cancelAll, so a handle kept from before names no later timer.
    uint32_t nextGeneration = 1;
    size_t stale = 0;
    size_t active = 0;
};

State& state() {
    static State s;
    return s;
}

Slot* find(TimerHandle handle) {
    auto& s = state();
    if (!handle.valid() || handle.slot >= s.slots.size()) return nullptr;
    Slot& slot = s.slots[handle.slot];
    return slot.active && slot.generation == handle.generation ? &slot : nullptr;
}

void arm(uint32_t index, double due) {
    auto& s = state();
    Slot& slot = s.slots[index];
    if (slot.armed != 0) ++s.stale;
    slot.due = due;
    slot.armed = s.nextSeq++;
    s.queue.push_back({due, slot.armed, index});
    std::push_heap(s.queue.begin(), s.queue.end(), later);
}

void disarm(Slot& slot) {
    if (slot.armed != 0) ++state().stale;
    slot.armed = 0;
}

void release(uint32_t index) {
    auto& s = state();
    Slot& slot = s.slots[index];
    disarm(slot);
    slot.fn = nullptr;
    slot.active = false;
    slot.paused = false;
    slot.generation = 0;
    s.freeSlots.push_back(index);
    --s.active;
}

bool isLive(const Entry& e) {
    auto& s = state();
    return e.slot < s.slots.size() && s.slots[e.slot].armed == e.seq;
}

// Stale entries of long timers that were cancelled would otherwise pile up.
void compactIfStale() {
    auto& s = state();
    if (s.stale < 32 || s.stale * 2 < s.queue.size()) return;
    std::erase_if(s.queue, [](const Entry& e) { return !isLive(e); });
    std::make_heap(s.queue.begin(), s.queue.end(), later);
    s.stale = 0;
}

// Fires one due entry. The callable is moved out while it runs, so the callback may cancel its
// own timer or start new ones (which can grow the slot table) without pulling the rug.
void fire(const Entry& e, double now) {
    auto& s = state();
    Slot& slot = s.slots[e.slot];
    slot.armed = 0;
    std::function<void()> fn = std::move(slot.fn);
    const bool last = slot.left == 1;
    const uint32_t generation = slot.generation;
    if (last) {
        release(e.slot);
    } else {
        if (slot.left > 1) --slot.left;
        // Keep the schedule exact, but after a stall start afresh rather than firing in a burst.
        double next = slot.due + slot.delay;
        if (next <= now + kSlack) next = now + slot.delay;
        arm(e.slot, next);
    }
    fn();
    if (last || e.slot >= s.slots.size()) return;
    Slot& after = s.slots[e.slot];
    if (after.active && after.generation == generation) after.fn = std::move(fn);
}

}  // namespace

TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations) {
    auto& s = state();
    uint32_t index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    Slot& slot = s.slots[index];
    slot.fn = std::move(fn);
    slot.delay = std::max(0.0, ms);
    slot.left = iterations <= 0 ? -1 : iterations;
    slot.active = true;
    slot.paused = false;
    slot.generation = s.nextGeneration++;
    if (s.nextGeneration == 0) s.nextGeneration = 1;
    ++s.active;
    arm(index, runtime::now() + slot.delay);
    return {index, slot.generation};
}

bool cancel(TimerHandle handle) {
    if (!find(handle)) return false;
    release(handle.slot);
    compactIfStale();
    return true;
}

bool pause(TimerHandle handle) {
    Slot* slot = find(handle);
    if (!slot || slot->paused) return false;
    slot->remaining = std::max(0.0, slot->due - runtime::now());
    slot->paused = true;
    disarm(*slot);
    return true;
}

bool resume(TimerHandle handle) {
    Slot* slot = find(handle);
    if (!slot || !slot->paused) return false;
    slot->paused = false;
    arm(handle.slot, runtime::now() + slot->remaining);
    return true;
}

bool isActive(TimerHandle handle) {
    return find(handle) != nullptr;
}

size_t count() {
    return state().active;
}

void update(double now) {
    auto& s = state();
    const uint64_t cutoff = s.nextSeq;
    while (!s.queue.empty() && s.queue.front().due <= now + kSlack) {
        std::pop_heap(s.queue.begin(), s.queue.end(), later);
        const Entry e = s.queue.back();
        s.queue.pop_back();
        if (!isLive(e)) {
            if (s.stale > 0) --s.stale;
            continue;
        }
        if (e.seq >= cutoff) {
            s.deferred.push_back(e);
            continue;
        }
        fire(e, now);
    }
    for (const Entry& e : s.deferred) {
        s.queue.push_back(e);
        std::push_heap(s.queue.begin(), s.queue.end(), later);
    }
    s.deferred.clear();
}

void cancelAll() {
    auto& s = state();
    // Callables may own objects whose destructors start or cancel timers: clear a moved-out copy.
    std::vector<Slot> old;
    old.swap(s.slots);
    s.freeSlots.clear();
    s.queue.clear();
    s.deferred.clear();
    s.stale = 0;
    s.active = 0;
    old.clear();
}

}  // namespace timer
