/*
 * Adds one to the chapter counter on a copy of the record, then hops to prep or ends the run.
 */
#include "game/scenes/editor/load.hpp"

#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "engine/tween/Transition.hpp"

namespace editor {

void LoadScene::show(composer::Phase phase, const nlohmann::json& params) {
    if (phase != composer::Phase::Did) return;
    discardPrevious();
    Params next = params;
    next["current"] = next.value("current", 0) + 1;
    // With finish at 3, a current of 2 becomes 3 and goes on, while 3 becomes 4 and ends.
    if (next["current"].get<int>() <= next.value("finish", 0)) {
        hop("prep", next);
        return;
    }
    logging::print("level editor complete");
    finish();
}

void LoadScene::finish() {
    transition::to(view, {.alpha = 0, .time = FINISH_FADE, .onComplete = [] { native::requestExit(0); }});
}

}  // namespace editor
