#include "engine/timer/Timer.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/scene/Runtime.hpp"
#include "engine/system/SlotTable.hpp"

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
    uint64_t armed = 0;    // sequence number of its live queue entry; 0 when none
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
    sys::SlotTable<Slot> slots;
    std::vector<Entry> queue;     // min-heap by (due, seq)
    std::vector<Entry> deferred;  // entries armed during the running pass
    uint64_t nextSeq = 1;
    size_t stale = 0;
};

State& state() {
    static State s;
    return s;
}

Slot* find(TimerHandle handle) {
    return state().slots.find(handle);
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
    slot.paused = false;
    s.slots.release(index);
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
    const uint32_t generation = s.slots.generationOf(e.slot);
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
    if (last) return;
    if (Slot* after = s.slots.find(e.slot, generation)) after->fn = std::move(fn);
}

}  // namespace

TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations) {
    auto& s = state();
    const auto key = s.slots.acquire();
    Slot& slot = s.slots[key.slot];
    slot.fn = std::move(fn);
    slot.delay = std::max(0.0, ms);
    slot.left = iterations <= 0 ? -1 : iterations;
    slot.paused = false;
    arm(key.slot, runtime::now() + slot.delay);
    return {key.slot, key.generation};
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
    return state().slots.live();
}

double nextDue() {
    auto& s = state();
    // Cancelled timers leave stale entries on top; they go now, as update would drop them.
    while (!s.queue.empty() && !isLive(s.queue.front())) {
        std::pop_heap(s.queue.begin(), s.queue.end(), later);
        s.queue.pop_back();
        if (s.stale > 0) --s.stale;
    }
    return s.queue.empty() ? std::numeric_limits<double>::infinity() : s.queue.front().due;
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
    auto old = s.slots.takeAll();
    s.queue.clear();
    s.deferred.clear();
    s.stale = 0;
    old.clear();
}

}  // namespace timer
