#pragma once
// The score server's command line: where it keeps its data, what it listens on and how hard it
// limits each player and address. Read strictly: an unknown option, a missing value or a number out
// of range is refused with a message that names it.
//   const auto read = scoreapi::readCommandLine({"--port", "0"}, TESSIVA_RESOURCES_DIR);
//   if (!read.options) std::cerr << read.message;
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scoreapi {

struct CommandLine {
    std::string db;  // a store URL; SQLite in the data folder when none is given
    std::filesystem::path data = "server-data";
    std::string host = "127.0.0.1";
    int port = 8787;
    std::filesystem::path resources;
    int tokenRate = 30, addressRate = 600;  // requests per minute; 0: no limit
};

struct ReadCommandLine {
    std::optional<CommandLine> options;  // absent: refused, or only the usage was asked for
    bool help = false;                   // --help: the usage goes to standard output
    std::string message;                 // why it was refused, for standard error
};

// Reads the arguments after the program's name; `resources` is the default resource folder.
ReadCommandLine readCommandLine(const std::vector<std::string>& args, const std::filesystem::path& resources);

// The usage text.
std::string serverUsage();

}  // namespace scoreapi
