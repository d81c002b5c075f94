#include "game/scenes/editor/initiate.hpp"

#include "engine/native/Native.hpp"

namespace editor {

void InitiateScene::create(const nlohmann::json&) {
    params_ = initiate();
}

void InitiateScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase != composer::Phase::Did) return;
    // Without a chapter list there is nothing to make: the run ends, reporting the failure.
    if (!params_) {
        native::requestExit(1);
        return;
    }
    hop("load", *params_);
}

}  // namespace editor
