#pragma once
// Scripted play: one command a line; a "#" at the start of a line or after a blank starts a
// comment; blank lines are skipped.
//   wait MS | tap X Y | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 MS | key NAME
//   answer N | hold-alert | platform-fails open|share | shot FILE.png | expect-scene NAME
//   expect-text TEXT | log TEXT | repeat N ... end-repeat
// "repeat N" runs the lines up to its "end-repeat" N times (1 to 1000000; repeats nest), so a
// long run is a short script.
// Coordinates are content units (-10000 to 10000) and times virtual milliseconds (0 to one
// hour a command), written as decimal numbers; the check and the run read them with one reader,
// so a line that passes the check runs as it was read. The game adds its own
// commands (such as expect-setting) through app::Hooks.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/ScriptCommand.hpp"

namespace headless {

struct Line {
    int number = 0;    // from 1, counting every line of the file
    std::string text;  // the line as written, without its comment
    std::string name;  // the command
    std::string rest;  // what follows the command, trimmed
    // For repeat, its passes and the index of its end-repeat; for end-repeat, its repeat's index.
    long passes = 0;
    size_t partner = 0;
};

struct Script {
    std::vector<Line> lines;
    std::string error;  // empty when every line is a known, well-formed command
    int errorLine = 0;
};

// The commands every headless run knows.
const std::vector<Command>& builtinCommands();

// The longest script a run reads; far past any script written by hand or by a test.
inline constexpr size_t kMaxScriptBytes = 4u << 20;

// Reads a script file whole. Why it cannot be read (missing, a directory, not a regular file,
// larger than kMaxScriptBytes, a read error), empty when `text` holds the whole file.
std::string readScriptFile(const std::filesystem::path& file, std::string& text);

// Splits a script into commands and checks each line against the known commands.
Script parseScript(const std::string& text, const std::vector<Command>& extras);

// Runs a parsed script on a session; writes the first failure (line number and text) to
// `failure`. Returns 0 when every line held, else 1.
int runScript(const Script& script, Session& session, const std::vector<Command>& extras,
              std::string& failure);

// A number as scripts write it: decimal, with an optional sign, fraction and exponent; no
// hexadecimal, no inf or nan, nothing out of a double's range.
std::optional<double> parseNumber(const std::string& word);

// Blanks cut from both ends.
std::string trim(const std::string& text);

}  // namespace headless
