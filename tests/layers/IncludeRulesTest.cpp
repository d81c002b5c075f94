// The rules of the house, read from the sources: which folder may include which. The engine
// never includes the game or the services, nor its core a backend; the services never include the
// game; nothing shipped includes a test, a tool or a benchmark; the game's classes and libraries
// never include a scene; the rules (the files CMakeLists.txt lists as tessiva_rules) include only
// the rules, the player files and the system's facts, never the display, a widget, a scene or a
// backend; and nothing outside engine/backends/ shows SDL in a header, nor does anything of the
// game or the services at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = TESSIVA_SOURCE_DIR;

struct Include {
    std::string file;    // the including file, relative to the tree: "game/libs/colors.cpp"
    std::string target;  // as written: "engine/files/Files.hpp", "SDL.h"
    bool angled = false;
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string stem(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// The rules files by their stems ("game/libs/colors"), as the build lists them.
std::set<std::string> rulesStems(const std::string& cmakeText) {
    std::set<std::string> stems;
    const auto start = cmakeText.find("set(RULES_SOURCES");
    if (start == std::string::npos) return stems;
    const auto end = cmakeText.find(')', start);
    std::istringstream words(cmakeText.substr(start, end - start));
    std::string word;
    while (words >> word)
        if (startsWith(word, "game/") && word.ends_with(".cpp")) stems.insert(stem(word));
    return stems;
}

bool isSdl(const Include& inc) {
    return inc.angled && startsWith(inc.target, "SDL");
}

// The rule an include breaks, or nullopt. `rules` holds the stems of the rules files; a header
// without a source of its own under a rules file's name (BlockState.hpp) counts as rules when a
// rules file includes it, which `rulesHeaders` lists.
std::optional<std::string> brokenRule(const Include& inc, const std::set<std::string>& rules,
                                      const std::set<std::string>& rulesHeaders) {
    const std::string& from = inc.file;
    const std::string& to = inc.target;
    const bool header = from.ends_with(".hpp") || from.ends_with(".h");
    if (!inc.angled && (startsWith(to, "tests/") || startsWith(to, "tools/") || startsWith(to, "bench/")))
        return "the shipped code includes " + to;
    if (startsWith(from, "engine/") && !inc.angled &&
        (startsWith(to, "game/") || startsWith(to, "services/")))
        return "the engine includes " + to;
    if (startsWith(from, "engine/") && !startsWith(from, "engine/backends/") && !inc.angled &&
        startsWith(to, "engine/backends/"))
        return "the engine's core includes the backend " + to;
    if (startsWith(from, "services/") && !inc.angled && startsWith(to, "game/"))
        return "the services include " + to;
    if ((startsWith(from, "game/") || startsWith(from, "services/")) && isSdl(inc))
        return "SDL outside the engine's backends";
    if (startsWith(from, "engine/") && !startsWith(from, "engine/backends/") && header && isSdl(inc))
        return "SDL in an engine header outside engine/backends/";
    if ((startsWith(from, "game/classes/") || startsWith(from, "game/libs/")) && !inc.angled &&
        startsWith(to, "game/scenes/"))
        return "a class or library includes the scene " + to;
    const bool fromRules = rules.count(stem(from)) || rulesHeaders.count(from);
    if (fromRules && !inc.angled) {
        if (startsWith(to, "engine/") && !startsWith(to, "engine/files/") &&
            !startsWith(to, "engine/system/"))
            return "a rules file includes " + to;
        if (startsWith(to, "services/")) return "a rules file includes " + to;
        if (startsWith(to, "game/") && !rules.count(stem(to)) && !rulesHeaders.count(to))
            return "a rules file includes " + to + ", which is no rules file";
    }
    if (fromRules && isSdl(inc)) return "a rules file includes SDL";
    // The score server stands on the rules alone: it replays solves, it draws nothing.
    if (startsWith(from, "server/")) {
        if (isSdl(inc)) return "the server includes SDL";
        if (!inc.angled && startsWith(to, "engine/") && !startsWith(to, "engine/files/") &&
            !startsWith(to, "engine/system/"))
            return "the server includes " + to;
        if (!inc.angled && startsWith(to, "services/")) return "the server includes " + to;
        if (!inc.angled && startsWith(to, "game/") && !rules.count(stem(to)) && !rulesHeaders.count(to))
            return "the server includes " + to + ", which is no rules file";
    }
    return std::nullopt;
}

std::vector<Include> includesOf(const fs::path& file, const std::string& relative) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, kInclude)) found.push_back({relative, m[2].str(), m[1].str() == "<"});
    return found;
}

// Every include of the engine, the services, the game and the score server.
std::vector<Include> treeIncludes() {
    std::vector<Include> all;
    for (const char* top : {"engine", "services", "game", "server"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
            const std::string relative = fs::relative(entry.path(), kRoot).generic_string();
            auto found = includesOf(entry.path(), relative);
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return all;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The headers the rules files include that have no source of their own: they are part of the
// layer, and held to its rule.
std::set<std::string> headersOfRules(const std::vector<Include>& all, const std::set<std::string>& rules) {
    std::set<std::string> headers;
    for (const auto& inc : all) {
        if (inc.angled || !startsWith(inc.target, "game/") || !rules.count(stem(inc.file))) continue;
        if (!fs::exists(kRoot / (stem(inc.target) + ".cpp"))) headers.insert(inc.target);
    }
    return headers;
}

TEST(IncludeRules, EachForbiddenIncludeIsCaught) {
    const std::set<std::string> rules = {"game/libs/colors", "game/classes/level/Board"};
    const std::set<std::string> headers = {"game/classes/level/BlockState.hpp"};
    struct Case {
        Include inc;
        bool forbidden;
    };
    const Case cases[] = {
        {{"engine/display/Text.cpp", "game/libs/fonts.hpp"}, true},
        {{"engine/scene/Composer.hpp", "services/push.hpp"}, true},
        {{"engine/display/Renderer.cpp", "engine/display/Renderer.hpp"}, false},
        {{"engine/display/Renderer.cpp", "engine/backends/SdlHandles.hpp"}, true},
        {{"engine/backends/sdl/Window.cpp", "engine/backends/SdlHandles.hpp"}, false},
        {{"services/analytics.cpp", "game/libs/device.hpp"}, true},
        {{"services/analytics.cpp", "engine/files/Files.hpp"}, false},
        {{"game/startup.cpp", "tests/support/World.hpp"}, true},
        {{"engine/scene/Runtime.cpp", "tools/synth/Score.hpp"}, true},
        {{"engine/display/ImageLibrary.hpp", "SDL.h", true}, true},
        {{"engine/display/Renderer.cpp", "SDL.h", true}, false},
        {{"engine/backends/sdl/Window.hpp", "SDL.h", true}, false},
        {{"game/classes/Level.cpp", "SDL.h", true}, true},
        {{"services/push.cpp", "SDL_ttf.h", true}, true},
        {{"game/classes/menu/Arrangement.cpp", "game/scenes/home.hpp"}, true},
        {{"game/libs/music.cpp", "game/scenes/level.hpp"}, true},
        {{"game/scenes/home.cpp", "game/scenes/level.hpp"}, false},
        {{"game/libs/colors.cpp", "engine/display/Display.hpp"}, true},
        {{"game/libs/colors.hpp", "engine/widget/Button.hpp"}, true},
        {{"game/classes/level/Board.cpp", "engine/scene/Composer.hpp"}, true},
        {{"game/classes/level/Board.cpp", "engine/backends/App.hpp"}, true},
        {{"game/classes/level/Board.cpp", "game/libs/fonts.hpp"}, true},
        {{"game/classes/level/Board.cpp", "services/analytics.hpp"}, true},
        {{"game/classes/level/BlockState.hpp", "engine/display/Display.hpp"}, true},
        {{"game/classes/level/Board.cpp", "game/classes/level/BlockState.hpp"}, false},
        {{"game/classes/level/Board.cpp", "game/libs/colors.hpp"}, false},
        {{"game/classes/level/Board.cpp", "engine/files/Files.hpp"}, false},
        {{"game/classes/level/Board.cpp", "engine/system/Log.hpp"}, false},
        {{"game/classes/level/Board.cpp", "nlohmann/json.hpp", true}, false},
        {{"game/classes/Level.cpp", "engine/display/Display.hpp"}, false},
        {{"server/api/ScoreServer.cpp", "game/classes/level/Board.hpp"}, false},
        {{"server/api/ScoreServer.cpp", "engine/files/Files.hpp"}, false},
        {{"server/api/ScoreServer.cpp", "game/classes/Level.hpp"}, true},
        {{"server/main.cpp", "engine/display/Display.hpp"}, true},
        {{"server/store/SqliteStore.cpp", "services/analytics.hpp"}, true},
        {{"server/api/Requests.hpp", "SDL.h", true}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(brokenRule(c.inc, rules, headers).has_value(), c.forbidden)
            << c.inc.file << " -> " << c.inc.target;
}

TEST(IncludeRules, TheBuildListsTheRulesFiles) {
    const auto rules = rulesStems(readText(kRoot / "CMakeLists.txt"));
    for (const char* expected :
         {"game/classes/level/Board", "game/classes/level/Data", "game/classes/level/Generator",
          "game/classes/level/Validator", "game/classes/palettes/PaletteDesigner", "game/libs/colors",
          "game/libs/calendar", "game/libs/chapters", "game/libs/data/settings", "game/libs/data/userdata"})
        EXPECT_EQ(rules.count(expected), 1u) << expected;
    for (const auto& s : rules) EXPECT_TRUE(fs::exists(kRoot / (s + ".cpp"))) << s;
}

TEST(IncludeRules, TheTreeKeepsEveryRule) {
    const auto all = treeIncludes();
    ASSERT_GT(all.size(), 500u);
    const auto rules = rulesStems(readText(kRoot / "CMakeLists.txt"));
    ASSERT_FALSE(rules.empty());
    const auto headers = headersOfRules(all, rules);
    std::vector<std::string> broken;
    for (const auto& inc : all) {
        const auto rule = brokenRule(inc, rules, headers);
        if (!rule) continue;
        broken.push_back(inc.file + " -> " + inc.target + ": " + *rule);
    }
    std::string list;
    for (const auto& line : broken) list += "\n  " + line;
    EXPECT_TRUE(broken.empty()) << "forbidden includes:" << list;
}

}  // namespace
