#include "engine/backends/headless/Script.hpp"

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/backends/headless/Session.hpp"
#include "engine/display/Display.hpp"
#include "engine/display/Text.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"

namespace headless {
namespace {

// The numbers after a command, exactly `count` of them, all finite.
bool readNumbers(const std::string& rest, size_t count, std::vector<double>& out) {
    std::istringstream in(rest);
    out.clear();
    std::string word;
    while (in >> word) {
        size_t used = 0;
        double value = 0;
        try {
            value = std::stod(word, &used);
        } catch (const std::exception&) {
            return false;
        }
        if (used != word.size() || !std::isfinite(value)) return false;
        out.push_back(value);
    }
    return out.size() == count;
}

std::function<std::string(const std::string&)> numbers(size_t count, const char* form) {
    return [count, form](const std::string& rest) {
        std::vector<double> values;
        return readNumbers(rest, count, values) ? std::string() : std::string("needs ") + form;
    };
}

std::vector<double> numbersOf(const std::string& rest) {
    std::vector<double> values;
    std::istringstream in(rest);
    double value;
    while (in >> value) values.push_back(value);
    return values;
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

// A comment runs from a "#" that starts the line or follows a blank, so "Level#2" stays text.
std::string withoutComment(const std::string& raw) {
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) return raw.substr(0, i);
    return raw;
}

const Command* find(const std::string& name, const std::vector<Command>& extras) {
    for (const auto& command : extras)
        if (command.name == name) return &command;
    for (const auto& command : builtinCommands())
        if (command.name == name) return &command;
    return nullptr;
}

}  // namespace

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

const std::vector<Command>& builtinCommands() {
    using display::TouchPhase;
    static const std::vector<Command> commands{
        {"wait", "wait MS", numbers(1, "a time in ms"),
         [](Session& s, const std::string& rest) {
             double ms = numbersOf(rest)[0];
             if (ms < 0) return std::string("a time cannot be negative");
             s.advance(ms);
             return std::string();
         }},
        {"tap", "tap X Y", numbers(2, "X Y"),
         [](Session& s, const std::string& rest) {
             auto v = numbersOf(rest);
             s.tap(v[0], v[1]);
             return std::string();
         }},
        {"press", "press X Y", numbers(2, "X Y"),
         [](Session& s, const std::string& rest) {
             auto v = numbersOf(rest);
             s.touch(TouchPhase::Began, v[0], v[1]);
             return std::string();
         }},
        {"move", "move X Y", numbers(2, "X Y"),
         [](Session& s, const std::string& rest) {
             auto v = numbersOf(rest);
             s.touch(TouchPhase::Moved, v[0], v[1]);
             return std::string();
         }},
        {"release", "release X Y", numbers(2, "X Y"),
         [](Session& s, const std::string& rest) {
             auto v = numbersOf(rest);
             s.touch(TouchPhase::Ended, v[0], v[1]);
             return std::string();
         }},
        {"drag", "drag X1 Y1 X2 Y2 MS", numbers(5, "X1 Y1 X2 Y2 MS"),
         [](Session& s, const std::string& rest) {
             auto v = numbersOf(rest);
             if (v[4] < 0) return std::string("a time cannot be negative");
             s.drag(v[0], v[1], v[2], v[3], v[4]);
             return std::string();
         }},
        {"key", "key back",
         [](const std::string& rest) {
             bool word = !rest.empty() && rest.find_first_of(" \t") == std::string::npos;
             return word ? std::string() : std::string("needs a key name, such as back");
         },
         [](Session& s, const std::string& rest) {
             s.key(rest);
             return std::string();
         }},
        {"answer", "answer N",
         [](const std::string& rest) {
             std::vector<double> v;
             bool ok = readNumbers(rest, 1, v) && v[0] >= 1 && v[0] <= 3 && v[0] == std::floor(v[0]);
             return ok ? std::string() : std::string("needs a button number from 1 to 3");
         },
         [](Session& s, const std::string& rest) {
             s.answer(static_cast<int>(numbersOf(rest)[0]));
             return std::string();
         }},
        {"shot", "shot FILE.png", [](const std::string& rest) { return needsText(rest, "a file name"); },
         [](Session& s, const std::string& rest) {
             return s.shot(rest) ? std::string() : "cannot write " + rest;
         }},
        {"expect-scene", "expect-scene NAME",
         [](const std::string& rest) { return needsText(rest, "a scene name"); },
         [](Session&, const std::string& rest) { return expectScene(rest); }},
        {"expect-text", "expect-text TEXT", [](const std::string& rest) { return needsText(rest, "a text"); },
         [](Session&, const std::string& rest) { return expectText(rest); }},
        {"log", "log TEXT", [](const std::string&) { return std::string(); },
         [](Session&, const std::string& rest) {
             std::cout << rest << std::endl;
             return std::string();
         }},
    };
    return commands;
}

Script parseScript(const std::string& text, const std::vector<Command>& extras) {
    Script script;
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
    }
    return script;
}

int runScript(const Script& script, Session& session, const std::vector<Command>& extras,
              std::string& failure) {
    if (!script.error.empty()) {
        failure = script.error;
        return 1;
    }
    for (size_t i = 0; i < script.lines.size(); ++i) {
        const Line& line = script.lines[i];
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
