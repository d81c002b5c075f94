#pragma once
// Touch and key input. Backends (mouse, fingers, scripts) report here; listeners on display
// objects answer.
//
// A touch goes to the objects under its point, top-most first, until a listener returns true.
// An object that takes the focus for a touch gets every later phase of it, wherever it goes,
// until the focus is released, the touch ends, or the object is removed from the stage.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace input {

// Names the touch being delivered (or the last one), for setFocus.
constexpr int kCurrentTouch = -1;

// Delivers one phase of a touch at content point (x, y) now. True when a listener took it.
bool touch(display::TouchPhase phase, double x, double y, int id = 0);
// Keeps a touch to be delivered at the start of the next frame.
void queueTouch(display::TouchPhase phase, double x, double y, int id = 0);

// Sends the rest of a touch (by default the one being delivered) to the object. A null object
// releases that touch's focus; with the default id it releases every focus.
void setFocus(const display::ObjectPtr& object, int id = kCurrentTouch);
// The object holding a touch's focus, or null.
display::ObjectPtr focus(int id = 0);

enum class KeyPhase { Down, Up };
// Returns true when it handled the key; later listeners then do not see it.
using KeyListener = std::function<bool(const std::string& name, KeyPhase phase)>;
using KeyHandle = uint64_t;

// Adds a key listener; the most recent one is asked first.
KeyHandle addKeyListener(KeyListener listener);
// Removes a key listener; unknown handles are ignored.
void removeKeyListener(KeyHandle handle);
// Delivers a key ("back", ...). True when a listener handled it.
bool key(const std::string& name, KeyPhase phase);
// Keeps a key to be delivered at the start of the next frame.
void queueKey(const std::string& name, KeyPhase phase);

// Delivers everything queued, in order. Called by the frame.
void processQueue();
// Forgets focus, touches in progress, key listeners and the queue.
void reset();

}  // namespace input
