#include "engine/backends/Platform.hpp"

#include <algorithm>

#include "engine/audio/Audio.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Runtime.hpp"

namespace app {
namespace {

// The pump keeps frames coming only while audio or dialogs have something to deliver.
void addPump() {
    runtime::addEnterFrame(
        [](double) {
            audio::update();
            native::update();
        },
        [] { return std::min(native::nextWorkTime(), audio::nextWorkTime()); });
}

}  // namespace

void connectPlatform() {
    static bool connected = false;
    if (connected) return;
    connected = true;
    // A reset empties the frame's listener list before its steps run, so the pump comes back here.
    engine::addResetStep([] {
        audio::reset();
        native::reset();
        addPump();
    });
    addPump();
}

}  // namespace app
