#pragma once
// The level editor as a run of the game: the --editor option, the five scenes, and the start.
//   tessiva3 --headless --simulator --editor --documents DIR --seed N
#include "engine/backends/Options.hpp"

namespace editor {

// Makes initiate, load, prep, generate and next known to the scene manager.
void registerEditorScenes();

// "--editor": turns the level editor on (it only takes effect in the simulator).
app::ExtraOption editorOption();

// Whether --editor was given.
bool isEditorAsked();

// When the editor was asked for: opens its first scene with a 250 ms fade (or, outside the
// simulator, says why it cannot and ends the run). False when the editor was not asked for.
bool startEditor();

}  // namespace editor
