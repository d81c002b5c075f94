#pragma once
// The command line every run takes, and the options the game adds to it.
//   tessiva3 [--documents DIR] [--device MODEL] [--pixels WxH] [--language xx] [--date YYYY-MM-DD]
//            [--seed N] [--simulator] [--switch NAME[=VALUE]]... [--headless --script FILE] [--help]
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// An option the game adds, such as "--editor" or "--events FILE".
struct ExtraOption {
    std::string name;       // with its dashes
    std::string valueName;  // shown in the usage, e.g. "FILE"; empty for a flag
    std::string help;       // one line for the usage
    // Takes the value (empty for a flag); returns an error message, empty when the value is good.
    std::function<std::string(const std::string& value)> apply;
    // A headless run with this option has work of its own and needs no script.
    bool givesHeadlessWork = false;
};

// A calendar day, ordered as dates are.
struct Day {
    int year = 1900, month = 1, day = 1;
    auto operator<=>(const Day&) const = default;
};
// The days --date may name, both ends included. The engine knows every day it can write down;
// the game narrows it to what its own calendar counts.
struct DateRange {
    Day first{1900, 1, 1};
    Day last{9999, 12, 31};
};

// The device profile a run emulates when none is given.
inline constexpr const char* kDefaultModel = "iPhone";
inline constexpr int kDefaultPixelWidth = 750;
inline constexpr int kDefaultPixelHeight = 1334;

struct Options {
    std::filesystem::path documents;  // empty: the platform's per-user data folder
    std::string model = kDefaultModel;
    int pixelWidth = kDefaultPixelWidth;
    int pixelHeight = kDefaultPixelHeight;
    std::optional<std::string> language;  // absent: the platform's preference
    std::optional<std::tm> date;
    DateRange dates;  // what --date may name
    std::optional<uint64_t> seed;
    bool simulator = false;
    std::map<std::string, std::string> switches;  // kept only with --simulator
    bool headless = false;
    std::filesystem::path script;
    bool help = false;
    bool headlessWork = false;  // an extra option with work of its own was given
    // Extra options in command-line order, with their values (empty for flags).
    std::vector<std::pair<const ExtraOption*, std::string>> extras;
    std::vector<std::string> notes;  // harmless oddities worth a line on stderr
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

// Reads a command line (without the program name); a --date outside `dates` is an error.
ParseResult parseOptions(const std::vector<std::string>& args, const std::vector<ExtraOption>& extras,
                         const DateRange& dates = {});

// The usage text, listing the game's extra options and script commands after the common ones.
std::string usage(const std::string& program, const std::vector<ExtraOption>& extras,
                  const std::vector<std::string>& extraCommands = {});

// A calendar date "YYYY-MM-DD"; nothing when malformed or not a real day.
std::optional<std::tm> parseDate(const std::string& text);

}  // namespace app
