#pragma once
// A script command for headless runs: checks which track the music engine is playing.
//   expect-music Almost Home
#include "engine/backends/ScriptCommand.hpp"

namespace music {

// "expect-music TITLE": holds when the music channel plays the track of that title;
// "expect-music silence": holds when nothing plays.
headless::Command expectMusicCommand();

}  // namespace music
