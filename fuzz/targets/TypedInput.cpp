// What the person running the game types: a script file and the command line, each handed to
// the same reader and parser, with the same game commands and options, that a real run uses.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/backends/Options.hpp"
#include "engine/backends/headless/Script.hpp"
#include "fuzz/Arguments.hpp"
#include "fuzz/Scratch.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/contact_sheet.hpp"
#include "game/libs/music_script.hpp"
#include "game/scenes/editor/scenes.hpp"
#include "game/startup.hpp"

namespace fuzz {

namespace {

const std::vector<headless::Command>& gameCommands() {
    static const std::vector<headless::Command> commands = [] {
        auto all = startup::hooks().commands;
        all.push_back(music::expectMusicCommand());
        return all;
    }();
    return commands;
}

}  // namespace

int script(const uint8_t* data, size_t size) {
    headless::parseScript(std::string(reinterpret_cast<const char*>(data), size), gameCommands());
    return 0;
}

int scriptFile(const uint8_t* data, size_t size) {
    freshFolders();
    std::string bytes;
    if (size > 0 && (data[0] & 0x80) != 0) {
        // Stretched: the rest repeated (or a comment when there is none) to a length near the bound.
        const size_t length = headless::kMaxScriptBytes - 128 + 2 * (data[0] & 0x7f);
        std::string unit = size > 1 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : "#\n";
        bytes.reserve(length);
        while (bytes.size() < length) bytes.append(unit, 0, std::min(unit.size(), length - bytes.size()));
    } else if (size > 0) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    put(files::Directory::Temporary, "script.txt", reinterpret_cast<const uint8_t*>(bytes.data()),
        bytes.size());
    std::string text = "stale";
    std::string problem =
        headless::readScriptFile(files::pathFor("script.txt", files::Directory::Temporary), text);
    // Read whole within the bound, or refused with a reason and nothing kept.
    const bool whole = problem.empty() && text == bytes && bytes.size() <= headless::kMaxScriptBytes;
    const bool refused = !problem.empty() && text.empty() && bytes.size() > headless::kMaxScriptBytes;
    if (!whole && !refused) __builtin_trap();
    if (whole) headless::parseScript(text, gameCommands());
    return 0;
}

// One argument a line, so that seeds read as command lines.
int commandLine(const uint8_t* data, size_t size) {
    static const std::vector<app::ExtraOption> extras = [] {
        auto all = startup::hooks().options;
        all.push_back(contact_sheet::option());
        all.push_back(editor::editorOption());
        return all;
    }();
    const auto args = argumentLines(data, size);
    app::parseOptions(args, extras);
    for (const auto& arg : args) app::parseDate(arg);
    app::usage("tessiva3", extras, {"expect-setting KEY JSON"});
    return 0;
}

}  // namespace fuzz
