#pragma once
// A command the game adds to headless scripts, such as "expect-setting KEY JSON". Declared apart
// from the script runner, so the game names a command without reaching into the headless backend.
#include <functional>
#include <string>

namespace headless {

class Session;

// One command the runner knows.
struct Command {
    std::string name;
    std::string synopsis;  // for the usage, e.g. "expect-setting KEY JSON"
    // Checks the text after the name before anything runs; an error message, empty when good.
    std::function<std::string(const std::string& rest)> check;
    // Runs it; a failure message, empty when it held.
    std::function<std::string(Session& session, const std::string& rest)> run;
};

// What a game command may do to the run it is in: press and release at a content point, one frame
// apart, as the script's own "tap" does.
void tap(Session& session, double x, double y);

}  // namespace headless
