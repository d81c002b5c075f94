/*
 * Works on its own copy of the record, which create prepares, the Will phase plans and the Did
 * phase hands to generate.
 */
#include "game/scenes/editor/prep.hpp"

namespace editor {

void PrepScene::create(const nlohmann::json& params) {
    params_ = params;
    prepareChapter(params_);
}

void PrepScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase == composer::Phase::Will) {
        planChapter(params_);
        return;
    }
    discardPrevious();
    hop("generate", params_);
}

}  // namespace editor
