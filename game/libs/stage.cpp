#include "game/libs/stage.hpp"

#include "engine/display/Display.hpp"

namespace stage {

// The engine holds the one content size the backend configured; this module only publishes it.
double width() {
    return display::contentWidth();
}
double height() {
    return display::contentHeight();
}
double halfwidth() {
    return display::contentWidth() / 2;
}
double halfheight() {
    return display::contentHeight() / 2;
}

}  // namespace stage
