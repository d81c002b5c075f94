// The game services as a player reaches them, through the real executable on a script: level 15
// of "enlighten" solved by taps worked out from its shipped file, the rating prompt answered
// "Remind Me Later", the desktop leaderboard screen opened from the chapter selector (on the
// chapter's board, with the score just posted) and then from the home menu; and both controls
// answering with the offline alert when the configured host cannot be reached. With
// TESSIVA_SHOTS_DIR set, the shots of every screen shape are kept there to look at.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/files/Files.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kPathID = 2, kLevelID = 15;

// The cells (row, column, from 1) of each swap that takes the level from its start board to its
// solved one: arrangement M is the start, 1 the solved board, each one swap from the next.
std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> solution(const json& level) {
    std::map<int, std::vector<std::vector<int>>> boards;
    for (const auto& arrangement : level.at("m")) {
        std::map<int, std::vector<int>> rows;
        for (const auto& row : arrangement.at("r"))
            rows[row.at("id").get<int>()] = row.at("b").get<std::vector<int>>();
        for (auto& [id, blocks] : rows) boards[arrangement.at("id").get<int>()].push_back(blocks);
    }
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> swaps;
    for (int move = static_cast<int>(boards.size()); move > 1; --move) {
        const auto &from = boards.at(move), &to = boards.at(move - 1);
        std::vector<std::pair<int, int>> changed;
        for (size_t r = 0; r < from.size(); ++r)
            for (size_t c = 0; c < from[r].size(); ++c)
                if (from[r][c] != to[r][c]) changed.emplace_back(r + 1, c + 1);
        if (changed.size() != 2) ADD_FAILURE() << "move " << move << " is no swap";
        if (changed.size() == 2) swaps.push_back({changed[0], changed[1]});
    }
    return swaps;
}

// Content points of the controls on a screen: the chapter selector's close control centred in the
// header slice and its leaderboards control below the band; the level page's close in its header;
// the home menu's leaderboards control in its row of small controls.
struct Controls {
    explicit Controls(const testsupport::Screen& screen) {
        const testsupport::Places p(screen);
        headerClose = p.closePage();
        selectorLeaderboards = p.selectorLeaderboards();
        homeLeaderboards = p.at(p.leaderboards);
    }
    std::string headerClose, selectorLeaderboards, homeLeaderboards;
};

std::string script(const json& level, const Controls& c) {
    std::ostringstream s;
    s << "expect-scene level\n"
         "wait 4000\n"  // the slices, then the blocks one after another
         "shot board.png\n";
    const auto swaps = solution(level);
    for (size_t i = 0; i < swaps.size(); ++i) {
        // Queued before the completion, so the prompt finds its answer waiting.
        if (i + 1 == swaps.size()) s << "answer 2\n";
        const auto& [a, b] = swaps[i];
        s << "tap-block " << a.first << " " << a.second << "\nwait 150\n"
          << "tap-block " << b.first << " " << b.second << "\nwait 600\n";
    }
    // The check marks end the level about 2 s after the last glide; the prompt follows 750 ms later.
    s << "wait 2100\n"
         "shot prompt.png\n"
         "wait 300\n"
         "expect-setting ratingInitialized true\n"
         "expect-setting ratingEnabled true\n"
         "expect-setting rated null\n"
         "wait 2000\n"
         "expect-text next level\n"
         "shot completion.png\n"
      << "tap " << c.headerClose << "\n"
      << "wait 3500\n"
         "expect-scene home\n"
         "expect-text enlighten\n"
         "shot selector.png\n"
      << "tap " << c.selectorLeaderboards << "\n"
      << "wait 200\n"
         "expect-text Your best scores\n"
         "expect-text Enlighten\n"
         "expect-text 15\n"
         "shot selector-leaderboards.png\n"
         "tap 160 300\n"
         "wait 300\n"
      << "tap " << c.headerClose << "\n"
      << "wait 2500\n"
         "shot home.png\n"
      << "tap " << c.homeLeaderboards << "\n"
      << "wait 200\n"
         "expect-text Leaderboards\n"
         "expect-text 15\n"
         "shot home-leaderboards.png\n"
         "key back\n"  // closes the screen and does not reach the game, which would exit
         "wait 300\n"
         "expect-scene home\n";
    return s.str();
}

// The player before the level: past both tutorials, in chapter 2, levels 1 to 14 solved.
void preparePlayer(const fs::path& documents) {
    fs::create_directories(documents);
    std::ofstream(documents / "settings.json") << json{{"initialized", true},
                                                       {"onboarded", true},
                                                       {"hintInstructionsShown", true},
                                                       {"introShown", true},
                                                       {"lastPathUsed", kPathID}};
    json levels = json::array();
    for (int id = 1; id <= kLevelID; ++id)
        levels.push_back({{"id", id}, {"progress", id < kLevelID ? 100 : 0}});
    std::ofstream(documents / "path-enlighten-user.json") << json{{"levels", levels}};
}

json readJson(const fs::path& file) {
    return json::parse(files::readFile(file).value_or("null"), nullptr, false);
}

std::vector<std::string> eventIDs(const fs::path& events) {
    std::vector<std::string> ids;
    std::istringstream in(files::readFile(events).value_or(""));
    for (std::string line; std::getline(in, line);) {
        auto event = json::parse(line, nullptr, false);
        if (event.is_object() && event.contains("event_id")) ids.push_back(event["event_id"]);
    }
    return ids;
}

// A shot's pixel at a content point (320 units across).
struct Shot {
    explicit Shot(const fs::path& file) : surface(IMG_Load(file.c_str())) {
        if (!surface) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = rgba;
    }
    ~Shot() { SDL_FreeSurface(surface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    // Lightness (sum of the channels) at a content point.
    int lightness(double x, double y) const {
        const double scale = surface->w / 320.0;
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + py * surface->pitch + px * 4;
        return p[0] + p[1] + p[2];
    }
    double contentHeight() const { return surface->h * 320.0 / surface->w; }
    SDL_Surface* surface;
};

TEST(GameServicesScript, ALevelsScorePromptAndLeaderboardsFromTheRealScreens) {
    const json level = readJson(fs::path(TESSIVA_SOURCE_DIR) / "data/levels/2/level-15.json");
    ASSERT_TRUE(level.is_object());
    const char* keep = std::getenv("TESSIVA_SHOTS_DIR");
    for (const auto& [width, height] : {std::pair{750, 1334}, std::pair{1125, 2436}}) {
        const std::string text = script(level, Controls({"iPhone", width, height}));
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        testsupport::TempFolder folder("services-script");
        const fs::path documents = folder.file("documents"),
                       shots = keep ? fs::path(keep) / size : folder.file("shots");
        preparePlayer(documents);
        std::string lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines +=
                (line.rfind("shot ", 0) == 0 ? "shot " + (shots / line.substr(5)).string() : line) + "\n";
        std::ofstream(folder.file("script.txt")) << lines;
        auto run = testsupport::runProcess(TESSIVA_GAME_EXE,
                                           {"--headless",  "--simulator",
                                            "--switch",    "DEBUG",
                                            "--switch",    "DEBUG_PLAY_LEVEL",
                                            "--switch",    "DEBUG_PATH=" + std::to_string(kPathID),
                                            "--switch",    "DEBUG_LEVEL=" + std::to_string(kLevelID),
                                            "--documents", documents.string(),
                                            "--date",      "2026-06-15",
                                            "--seed",      "7",
                                            "--pixels",    size,
                                            "--events",    folder.file("events.txt").string(),
                                            "--script",    folder.file("script.txt").string()});
        ASSERT_EQ(run.exitCode, 0) << size << "\n" << run.out << run.err;

        // The prompt came once and was answered "Remind Me Later": the count starts again.
        EXPECT_EQ(readJson(documents / "rate.dat"),
                  (json{{"hasRated", false}, {"canRate", true}, {"currentCheckCount", 0}}))
            << size;
        const auto ids = eventIDs(folder.file("events.txt"));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "Rate:NotNow"), 1) << size;
        // The game centre stand-in signed in at start-up and took the level's score (15: the first
        // regular chapter counts from 1).
        const json services = readJson(documents / "game-services.json");
        EXPECT_EQ(services["boards"], (json{{"com.tessiva.three.LeaderboardEnlighten", 15}})) << services;

        // Each leaderboard screen dims the whole screen under it, the spare space of a tall phone
        // too, around a white panel centred on the screen.
        const std::pair<const char*, const char*> screens[] = {{"selector.png", "selector-leaderboards.png"},
                                                               {"home.png", "home-leaderboards.png"}};
        for (const auto& [under, name] : screens) {
            Shot before(shots / under), screen(shots / name);
            ASSERT_TRUE(before.surface && screen.surface) << name;
            EXPECT_EQ(screen.surface->w, width) << name;
            EXPECT_EQ(screen.surface->h, height) << name;
            EXPECT_EQ(screen.lightness(25, screen.contentHeight() / 2 + 5), 765) << name << " " << size;
            for (double y : {3.0, screen.contentHeight() - 3})
                EXPECT_LT(screen.lightness(3, y), before.lightness(3, y) * 0.6)
                    << name << " " << size << " " << y;
        }
    }
}

// A copy of the game whose build settings send the network test to a loopback port nothing
// listens on.
class OfflineGame {
  public:
    OfflineGame() {
        fs::create_directories(root_ / "bin/res");
        fs::copy_file(TESSIVA_GAME_EXE, root_ / "bin/tessiva3");
        for (const auto& entry : fs::directory_iterator(TESSIVA_RESOURCES_DIR))
            if (entry.path().filename() != "build-settings.json")
                fs::create_symlink(fs::absolute(entry.path()), root_ / "bin/res" / entry.path().filename());
        json settings = readJson(fs::path(TESSIVA_RESOURCES_DIR) / "build-settings.json");
        settings["REACHABILITY_HOST"] = "127.0.0.1";
        settings["REACHABILITY_PORT"] = testsupport::closedLoopbackPort();
        std::ofstream(root_ / "bin/res/build-settings.json") << settings;
    }
    testsupport::ProcessResult play(const std::string& text) {
        const fs::path documents = root_ / "documents";
        fs::create_directories(documents);
        std::ofstream(documents / "settings.json") << json{
            {"initialized", true}, {"onboarded", true}, {"introShown", true}, {"lastPathUsed", kPathID}};
        std::ofstream(root_ / "script.txt") << text;
        return testsupport::runProcess(
            (root_ / "bin/tessiva3").string(),
            {"--headless", "--simulator", "--documents", documents.string(), "--date", "2026-06-15", "--seed",
             "7", "--script", (root_ / "script.txt").string()});
    }

  private:
    testsupport::TempFolder folder_{"offline-game"};
    const fs::path root_ = folder_.path();
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(GameServicesScript, BothLeaderboardsControlsAnswerOfflineWhenTheHostCannotBeReached) {
    OfflineGame game;
    const Controls c({"iPhone", 750, 1334});
    // Each control's answer is queued before its tap; the game's log names every alert shown.
    std::ostringstream script;
    script << "wait 7000\n"  // the splash, then the home menu's entrance
              "expect-scene home\n"
              "answer 1\n"
           << "tap " << c.homeLeaderboards << "\n"
           << "wait 200\n"
              "tap 161 351\n"  // play: the chapter selector
              "wait 2500\n"
              "expect-text enlighten\n"
              "answer 1\n"
           << "tap " << c.selectorLeaderboards << "\n"
           << "wait 200\n"
           // Both still answer afterwards: the selector's close, then the menu's settings.
           << "tap " << c.headerClose << "\n"
           << "wait 2500\n"
              "tap 265 219\n"
              "wait 1500\n"
              "expect-text reset game\n";
    auto run = game.play(script.str());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(occurrences(run.err, "alert: Offline?"), 2u) << run.err;
    EXPECT_EQ(occurrences(run.err, "alert fault"), 0u) << run.err;
}

}  // namespace
