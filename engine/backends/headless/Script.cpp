#include "engine/backends/headless/Script.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "engine/backends/headless/Session.hpp"
#include "engine/display/Display.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Composer.hpp"

namespace headless {
namespace {

// What each number after a command stands for, and so which range it must fall in.
enum class Kind { Coordinate, Time, Button };

// A touch far off the screen is still a touch, but beyond this it can only be a typo.
constexpr double kCoordinateLimit = 10000;
// One command may let at most an hour of virtual time pass, so a slip of the exponent cannot
// leave a run stepping frames for days.
constexpr double kTimeLimit = 3600000;

// The numbers after a command, read by the one reader that both the check and the run use.
struct Numbers {
    std::vector<double> values;
    std::string error;  // empty when there are as many as wanted, each within its range
};

Numbers readNumbers(const std::string& rest, const std::vector<Kind>& kinds, const char* form) {
    Numbers numbers;
    std::istringstream in(rest);
    std::string word;
    while (in >> word) {
        auto value = parseNumber(word);
        if (!value) break;
        numbers.values.push_back(*value);
    }
    if (in || numbers.values.size() != kinds.size()) {
        numbers.error = std::string("needs ") + form;
        return numbers;
    }
    for (size_t i = 0; i < kinds.size() && numbers.error.empty(); ++i) {
        double v = numbers.values[i];
        if (kinds[i] == Kind::Coordinate && std::fabs(v) > kCoordinateLimit)
            numbers.error = "a coordinate must be from -10000 to 10000";
        else if (kinds[i] == Kind::Time && (v < 0 || v > kTimeLimit))
            numbers.error = "a time must be from 0 to 3600000 ms (one hour)";
        else if (kinds[i] == Kind::Button && (v < 1 || v > 3 || v != std::floor(v)))
            numbers.error = std::string("needs ") + form;
    }
    return numbers;
}

using Run = std::function<std::string(Session&, const std::vector<double>&)>;

// A command of numbers only: its run reads them again with the check's reader and refuses what
// the check would, so it never indexes numbers that are not there.
Command numbersCommand(const std::string& name, const std::string& synopsis, std::vector<Kind> kinds,
                       const char* form, Run run) {
    return {name, synopsis,
            [kinds, form](const std::string& rest) { return readNumbers(rest, kinds, form).error; },
            [kinds, form, run](Session& s, const std::string& rest) {
                Numbers numbers = readNumbers(rest, kinds, form);
                return numbers.error.empty() ? run(s, numbers.values) : numbers.error;
            }};
}

// A command that sends one phase of a touch at X Y.
Command touchCommand(const std::string& name, display::TouchPhase phase) {
    return numbersCommand(name, name + " X Y", {Kind::Coordinate, Kind::Coordinate}, "X Y",
                          [phase](Session& s, const std::vector<double>& v) {
                              s.touch(phase, v[0], v[1]);
                              return std::string();
                          });
}

std::string needsText(const std::string& rest, const char* what) {
    return rest.empty() ? std::string("needs ") + what : std::string();
}

// Texts that show on the stage: every object up the tree visible, alpha above 0 all the way.
void collectVisibleTexts(const display::ObjectPtr& object, std::vector<std::string>& out) {
    if (!object || !object->isVisible || object->alpha <= 0) return;
    if (auto text = std::dynamic_pointer_cast<display::Text>(object)) out.push_back(trim(text->text()));
    if (auto group = std::dynamic_pointer_cast<display::Group>(object))
        for (const auto& child : group->children()) collectVisibleTexts(child, out);
}

std::string expectText(const std::string& rest) {
    std::vector<std::string> shown;
    collectVisibleTexts(display::stage(), shown);
    std::string wanted = trim(rest);
    for (const auto& text : shown)
        if (text == wanted) return {};
    std::string message = "no visible text shows \"" + wanted + "\"";
    if (!shown.empty()) {
        message += "; visible:";
        for (size_t i = 0; i < shown.size() && i < 8; ++i) message += " \"" + shown[i] + "\"";
        if (shown.size() > 8) message += " …";
    }
    return message;
}

std::string expectScene(const std::string& rest) {
    const std::string& current = composer::getSceneName();
    if (current == rest) return {};
    return current.empty() ? "no scene is showing" : "the current scene is \"" + current + "\"";
}

std::string saveShare(Session& session, const std::string& file) {
    const auto& shares = session.native().shares();
    if (shares.empty()) return "nothing was shared";
    if (!files::writeFileAtomically(file, shares.back().text)) return "cannot write " + file;
    return {};
}

// A comment runs from a "#" that starts the line or follows a blank, so "Level#2" stays text.
std::string withoutComment(const std::string& raw) {
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) return raw.substr(0, i);
    return raw;
}

// The passes of a repeat: a whole number from 1 to a million.
constexpr long kMostPasses = 1000000;
std::optional<long> passesOf(const std::string& rest) {
    auto value = parseNumber(rest);
    if (!value || *value < 1 || *value > kMostPasses || *value != std::floor(*value)) return std::nullopt;
    return static_cast<long>(*value);
}

const Command* find(const std::string& name, const std::vector<Command>& extras) {
    for (const auto& command : extras)
        if (command.name == name) return &command;
    for (const auto& command : builtinCommands())
        if (command.name == name) return &command;
    return nullptr;
}

}  // namespace

std::optional<double> parseNumber(const std::string& word) {
    // sign, digits, an optional fraction, an optional exponent: nothing else gets near from_chars,
    // which would also take "inf", "nan" and, in other forms, hexadecimal
    size_t i = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
    size_t start = i;
    auto digits = [&] {
        size_t from = i;
        while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
        return i - from;
    };
    size_t whole = digits();
    size_t fraction = 0;
    if (i < word.size() && word[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return std::nullopt;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != word.size()) return std::nullopt;
    double value = 0;
#ifdef __EMSCRIPTEN__
    // The browser's C++ library reads no floating-point from_chars; the word is plain decimal
    // by now, which strtod reads alike in the C locale a browser build runs in.
    const std::string digitsOnly = word.substr(start);
    char* end = nullptr;
    value = std::strtod(digitsOnly.c_str(), &end);
    if (end != digitsOnly.c_str() + digitsOnly.size() || !std::isfinite(value)) return std::nullopt;
#else
    auto [end, error] = std::from_chars(word.data() + start, word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
#endif
    return start == 1 && word[0] == '-' ? -value : value;
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

const std::vector<Command>& builtinCommands() {
    using display::TouchPhase;
    static const std::vector<Command> commands{
        numbersCommand("wait", "wait MS", {Kind::Time}, "a time in ms",
                       [](Session& s, const std::vector<double>& v) {
                           s.advance(v[0]);
                           return std::string();
                       }),
        numbersCommand("tap", "tap X Y", {Kind::Coordinate, Kind::Coordinate}, "X Y",
                       [](Session& s, const std::vector<double>& v) {
                           s.tap(v[0], v[1]);
                           return std::string();
                       }),
        touchCommand("press", TouchPhase::Began),
        touchCommand("move", TouchPhase::Moved),
        touchCommand("release", TouchPhase::Ended),
        numbersCommand("drag", "drag X1 Y1 X2 Y2 MS",
                       {Kind::Coordinate, Kind::Coordinate, Kind::Coordinate, Kind::Coordinate, Kind::Time},
                       "X1 Y1 X2 Y2 MS",
                       [](Session& s, const std::vector<double>& v) {
                           s.drag(v[0], v[1], v[2], v[3], v[4]);
                           return std::string();
                       }),
        {"key", "key back",
         [](const std::string& rest) {
             bool word = !rest.empty() && rest.find_first_of(" \t") == std::string::npos;
             return word ? std::string() : std::string("needs a key name, such as back");
         },
         [](Session& s, const std::string& rest) {
             s.key(rest);
             return std::string();
         }},
        numbersCommand("answer", "answer N", {Kind::Button}, "a button number from 1 to 3",
                       [](Session& s, const std::vector<double>& v) {
                           s.answer(static_cast<int>(v[0]));
                           return std::string();
                       }),
        {"hold-alert", "hold-alert",
         [](const std::string& rest) { return rest.empty() ? std::string() : std::string("takes nothing"); },
         [](Session& s, const std::string&) {
             s.native().holdNext();
             return std::string();
         }},
        {"platform-fails", "platform-fails open|share",
         [](const std::string& rest) {
             return rest == "open" || rest == "share" ? std::string() : std::string("needs open or share");
         },
         [](Session& s, const std::string& rest) {
             if (rest == "open") s.native().setOpens(false);
             if (rest == "share") s.native().setShareSent(false);
             return std::string();
         }},
        // What the game last handed to the share, its text written to a file for a test to read.
        {"save-share", "save-share FILE",
         [](const std::string& rest) { return needsText(rest, "a file name"); },
         [](Session& s, const std::string& rest) { return saveShare(s, rest); }},
        {"shot", "shot FILE.png", [](const std::string& rest) { return needsText(rest, "a file name"); },
         [](Session& s, const std::string& rest) { return s.shot(rest); }},
        {"expect-scene", "expect-scene NAME",
         [](const std::string& rest) { return needsText(rest, "a scene name"); },
         [](Session&, const std::string& rest) { return expectScene(rest); }},
        {"expect-text", "expect-text TEXT", [](const std::string& rest) { return needsText(rest, "a text"); },
         [](Session&, const std::string& rest) { return expectText(rest); }},
        // The loop itself is run by runScript; these only check their lines.
        {"repeat", "repeat N",
         [](const std::string& rest) {
             return passesOf(rest) ? std::string() : std::string("needs a count from 1 to 1000000");
         },
         [](Session&, const std::string&) { return std::string(); }},
        {"end-repeat", "end-repeat",
         [](const std::string& rest) { return rest.empty() ? std::string() : std::string("takes nothing"); },
         [](Session&, const std::string&) { return std::string(); }},
        {"log", "log TEXT", [](const std::string&) { return std::string(); },
         [](Session&, const std::string& rest) {
             std::cout << rest << std::endl;
             return std::string();
         }},
    };
    return commands;
}

std::string readScriptFile(const std::filesystem::path& file, std::string& text) {
    files::ReadResult read = files::read(file, kMaxScriptBytes);
    text = std::move(read.text);
    switch (read.status) {
        case files::ReadStatus::Ok:
            return "";
        case files::ReadStatus::TooLarge:
            return "larger than the " + std::to_string(kMaxScriptBytes >> 20) + " MiB a script may hold";
        case files::ReadStatus::Missing:
        case files::ReadStatus::Unreadable:
            break;
    }
    return read.error;
}

Script parseScript(const std::string& text, const std::vector<Command>& extras) {
    Script script;
    // The repeats not yet ended, innermost last: each one's line and how often it runs its lines.
    std::vector<std::pair<size_t, long>> open;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string line = trim(withoutComment(raw));
        if (line.empty()) continue;
        auto space = line.find_first_of(" \t");
        std::string name = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
        const Command* command = find(name, extras);
        std::string error = command ? command->check(rest) : "unknown command";
        if (!error.empty()) {
            script.error = "line " + std::to_string(number) + ": " + line + "\n  " + name + ": " + error;
            script.errorLine = number;
            return script;
        }
        script.lines.push_back({number, line, name, rest});
        if (name == "repeat") {
            const long passes = *passesOf(rest);
            // Nested, the passes multiply: their product is held to the same million, so a run
            // cannot be made to step frames for days.
            const long within = open.empty() ? 1 : open.back().second;
            if (passes > kMostPasses / within) {
                script.error = "line " + std::to_string(number) + ": " + line +
                               "\n  repeat: the repeats around a line may run it at most 1000000 times";
                script.errorLine = number;
                return script;
            }
            script.lines.back().passes = passes;
            open.push_back({script.lines.size() - 1, within * passes});
        } else if (name == "end-repeat") {
            if (open.empty()) {
                script.error =
                    "line " + std::to_string(number) + ": " + line + "\n  end-repeat: no repeat to end";
                script.errorLine = number;
                return script;
            }
            script.lines.back().partner = open.back().first;
            script.lines[open.back().first].partner = script.lines.size() - 1;
            open.pop_back();
        }
    }
    if (!open.empty()) {
        const Line& unended = script.lines[open.back().first];
        script.error = "line " + std::to_string(unended.number) + ": " + unended.text +
                       "\n  repeat: no end-repeat before the end of the script";
        script.errorLine = unended.number;
    }
    return script;
}

int runScript(const Script& script, Session& session, const std::vector<Command>& extras,
              std::string& failure) {
    if (!script.error.empty()) {
        failure = script.error;
        return 1;
    }
    std::vector<long> left;  // the passes still to run of each repeat under way, innermost last
    for (size_t i = 0; i < script.lines.size(); ++i) {
        const Line& line = script.lines[i];
        if (line.name == "repeat") {
            left.push_back(line.passes);
            continue;
        }
        if (line.name == "end-repeat") {
            if (!left.empty() && --left.back() > 0) {
                i = line.partner;  // on to the first line after the repeat
            } else if (!left.empty()) {
                left.pop_back();
            }
            continue;
        }
        std::string problem = find(line.name, extras)->run(session, line.rest);
        auto faults = session.takeFaults();
        if (problem.empty() && !faults.empty()) problem = faults.front();
        if (problem.empty() && native::exitRequested() && i + 1 < script.lines.size())
            problem = "the game asked to exit here, before the end of the script";
        if (!problem.empty()) {
            failure = "line " + std::to_string(line.number) + ": " + line.text + "\n  " + problem;
            return 1;
        }
        if (native::exitRequested()) break;
    }
    return 0;
}

}  // namespace headless
