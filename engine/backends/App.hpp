#pragma once
// The one entry every run goes through: reads the command line, sets up the window or the
// headless backend, starts the game and runs it to the end.
//   int main(int argc, char** argv) { return app::run(argc, argv, hooks); }
// Exit codes: 0 done, 1 a failed script or a backend that cannot start, 2 a bad command line.
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/Options.hpp"
#include "engine/backends/ScriptCommand.hpp"
#include "engine/system/System.hpp"

namespace app {

struct ContentArea {
    double width = 320;
    double height = 480;
};

// What the game adds to a run.
struct Hooks {
    std::string title = "Tessiva 3";  // the window's title
    // The content area for the device being run (the engine itself knows no layout).
    std::function<ContentArea(const sys::Facts&)> contentArea;
    // Builds the game and opens its first scene; "applicationStart" follows it.
    std::function<void()> start;
    std::vector<ExtraOption> options;
    DateRange dates;                          // the days --date may name
    std::vector<headless::Command> commands;  // extra script commands
};

// Sets the display's content size, and the scale factor that letterboxes it into the device's
// pixels (sys::facts()): the tighter of the two axes.
void applyContentArea(const ContentArea& area);

// Runs the game; returns the process's exit code.
int run(int argc, char** argv, const Hooks& hooks);

// The interface language the platform prefers, such as "fr-CA"; "en-US" when it says nothing.
std::string platformLanguage();

}  // namespace app
