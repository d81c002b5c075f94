#pragma once
// The build switches: development modes that a release build leaves off, turned on in the
// simulator from the command line (--switch NAME[=VALUE]) or by the code that runs a mode (the
// level editor). Outside the simulator the risky ones are forced off whatever was asked.
//   if (globals::switches().DEMO) ...
#include <string>

#include "engine/files/Files.hpp"

namespace globals {

struct Switches {
    bool DEBUG = false;
    bool DEBUG_PLAY_LEVEL = false;
    int DEBUG_PATH = 1;
    int DEBUG_LEVEL = 50;
    bool DEBUG_HIDE_EFFECTS = false;
    bool DEBUG_HOLD_CUES = false;  // the music's cues never fire, so the home screens hold still
    bool DEMO = false;
    bool USE_LEVEL_EDITOR = false;
    bool GENERATE_EASY_LEVELS = false;
    bool ENABLE_ALL_LEVELS = false;
    bool CLEAR_MARKS = false;    // clear marks on, whatever the setting says
    std::string TEST_LANGUGAGE;  // empty: off
};
// The switches in force: outside the simulator DEMO, DEBUG, DEBUG_HIDE_EFFECTS, DEBUG_HOLD_CUES,
// ENABLE_ALL_LEVELS and USE_LEVEL_EDITOR are off whatever was asked; DEBUG_PLAY_LEVEL and TEST_LANGUGAGE need
// DEBUG.
Switches switches();
// Sets the switches as asked (the build's defaults, or the command line's).
void setSwitches(const Switches& asked);
// Turns one switch on by name ("DEMO", "USE_LEVEL_EDITOR", ...). False for an unknown name.
bool setSwitch(const std::string& name, bool on = true);

// Where chapter and level files are read: the resource tree, or the documents in editor mode.
files::Directory DATA_DIRECTORY();

}  // namespace globals
