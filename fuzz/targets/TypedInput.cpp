// What the person running the game types: a script file and the command line, each handed to
// the same parser, with the same game commands and options, that a real run uses.
#include <string>
#include <vector>

#include "engine/backends/Options.hpp"
#include "engine/backends/headless/Script.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/contact_sheet.hpp"
#include "game/libs/music_script.hpp"
#include "game/scenes/editor/scenes.hpp"
#include "game/startup.hpp"

namespace fuzz {

int script(const uint8_t* data, size_t size) {
    static const std::vector<headless::Command> commands = [] {
        auto all = startup::hooks().commands;
        all.push_back(music::expectMusicCommand());
        return all;
    }();
    headless::parseScript(std::string(reinterpret_cast<const char*>(data), size), commands);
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
    std::vector<std::string> args;
    if (size > 0) args.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    app::parseOptions(args, extras);
    for (const auto& arg : args) app::parseDate(arg);
    app::usage("tessiva3", extras, {"expect-setting KEY JSON"});
    return 0;
}

}  // namespace fuzz
