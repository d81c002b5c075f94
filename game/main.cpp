// The game's entry: the engine's runner with the game's content area and first scene.
#include "engine/backends/App.hpp"
#include "engine/scene/Composer.hpp"
#include "game/config.hpp"

int main(int argc, char** argv) {
    app::Hooks hooks;
    hooks.contentArea = [](const sys::Facts&) {
        device::reload();
        auto size = config::contentSize();
        return app::ContentArea{size.width, size.height};
    };
    hooks.start = [] { composer::gotoScene("home"); };
    return app::run(argc, argv, hooks);
}
