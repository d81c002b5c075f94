/*
 * Raises currentLevel on a copy of the record and hops on without a wait.
 */
#include "game/scenes/editor/next.hpp"

#include "engine/system/Log.hpp"

namespace editor {

void NextScene::show(composer::Phase phase, const nlohmann::json& params) {
    if (phase != composer::Phase::Did) return;
    discardPrevious();
    Params next = params;
    auto& path = next["path"];
    path["currentLevel"] = path.value("currentLevel", 0) + 1;
    // With finishLevel 8, level 7 leads to 8, and 8 leads back to load.
    if (path["currentLevel"].get<int>() <= path.value("finishLevel", 0)) {
        hop("generate", next, 0);
        return;
    }
    logging::print("  path generation complete");
    hop("load", next, 0);
}

}  // namespace editor
