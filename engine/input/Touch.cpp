#include "engine/input/Touch.hpp"

#include <algorithm>
#include <vector>

#include "engine/display/Display.hpp"

namespace input {
namespace {

struct ActiveTouch {
    int id;
    double xStart, yStart;
    std::weak_ptr<display::DisplayObject> focus;
};

struct Queued {
    bool isKey;
    display::TouchPhase phase;
    double x, y;
    int id;
    std::string name;
    KeyPhase keyPhase;
};

struct KeyEntry {
    KeyHandle handle;
    KeyListener fn;
};

struct State {
    std::vector<ActiveTouch> touches;
    int current = 0;  // the touch being delivered, or the last one
    std::vector<KeyEntry> keys;
    KeyHandle nextKey = 1;
    std::vector<Queued> queue, draining;
};

State& state() {
    static State s;
    return s;
}

ActiveTouch* find(int id) {
    for (auto& t : state().touches) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

ActiveTouch& start(int id, double x, double y) {
    ActiveTouch* t = find(id);
    if (!t) {
        state().touches.push_back({id, x, y, {}});
        return state().touches.back();
    }
    t->xStart = x;
    t->yStart = y;
    t->focus.reset();
    return *t;
}

// The live focus of a touch; a focus whose object has left the stage is dropped here.
display::ObjectPtr liveFocus(int id) {
    ActiveTouch* t = find(id);
    if (!t) return nullptr;
    auto object = t->focus.lock();
    if (object && object->isOnStage()) return object;
    t->focus.reset();
    return nullptr;
}

bool deliver(display::TouchEvent& event) {
    if (auto holder = liveFocus(event.id)) {
        event.target = holder.get();
        holder->dispatchTouch(event);
        return true;
    }
    // The list keeps every candidate alive while listeners run, even if one removes another.
    const auto hits = display::hitTest(event.x, event.y);
    for (const auto& object : hits) {
        event.target = object.get();
        if (object->dispatchTouch(event)) return true;
        // A listener that took the focus has taken the touch, whatever it returned.
        if (liveFocus(event.id)) return true;
    }
    return false;
}

}  // namespace

bool touch(display::TouchPhase phase, double x, double y, int id) {
    auto& s = state();
    display::TouchEvent event;
    event.phase = phase;
    event.x = x;
    event.y = y;
    event.id = id;
    ActiveTouch* known = phase == display::TouchPhase::Began ? nullptr : find(id);
    const ActiveTouch& t = known ? *known : start(id, x, y);
    event.xStart = t.xStart;
    event.yStart = t.yStart;
    const int previous = s.current;
    s.current = id;
    const bool taken = deliver(event);
    s.current = previous;
    if (phase == display::TouchPhase::Ended || phase == display::TouchPhase::Cancelled) {
        std::erase_if(s.touches, [id](const ActiveTouch& a) { return a.id == id; });
    }
    return taken;
}

void queueTouch(display::TouchPhase phase, double x, double y, int id) {
    state().queue.push_back({false, phase, x, y, id, {}, KeyPhase::Down});
}

void setFocus(const display::ObjectPtr& object, int id) {
    auto& s = state();
    if (!object && id == kCurrentTouch) {
        for (auto& t : s.touches) t.focus.reset();
        return;
    }
    if (id == kCurrentTouch) id = s.current;
    ActiveTouch* t = find(id);
    if (!t) {
        // Focus for a touch not in progress (a listener reacting to a touch that just ended)
        // would otherwise capture the next, unrelated touch with that id.
        return;
    }
    t->focus = object;
}

display::ObjectPtr focus(int id) {
    return liveFocus(id);
}

KeyHandle addKeyListener(KeyListener listener) {
    auto& s = state();
    const KeyHandle handle = s.nextKey++;
    if (listener) s.keys.push_back({handle, std::move(listener)});
    return handle;
}

void removeKeyListener(KeyHandle handle) {
    std::erase_if(state().keys, [handle](const KeyEntry& k) { return k.handle == handle; });
}

bool key(const std::string& name, KeyPhase phase) {
    // A copy, so that listeners may add or remove listeners while the key is going round.
    const auto listeners = state().keys;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (it->fn(name, phase)) return true;
    }
    return false;
}

void queueKey(const std::string& name, KeyPhase phase) {
    state().queue.push_back({true, display::TouchPhase::Began, 0, 0, 0, name, phase});
}

void processQueue() {
    auto& s = state();
    if (s.queue.empty()) return;
    // Events queued while these are delivered wait for the next frame.
    s.draining.swap(s.queue);
    // By index and by copy: a listener may reset the input, which empties this list.
    for (size_t i = 0; i < s.draining.size(); ++i) {
        const Queued q = std::move(s.draining[i]);
        if (q.isKey) {
            key(q.name, q.keyPhase);
        } else {
            touch(q.phase, q.x, q.y, q.id);
        }
    }
    s.draining.clear();
}

void reset() {
    auto& s = state();
    s.touches.clear();
    s.keys.clear();
    s.queue.clear();
    s.draining.clear();
    s.current = 0;
}

}  // namespace input
