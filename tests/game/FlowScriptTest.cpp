// The whole game by script through the real executable, from a fresh documents folder: the
// opening scenes, the home menu, the chapter selector, the first level with its tutorial skipped
// and then solved by the taps its own file gives, the next level and back to the selector; the
// same in the holiday season; and a second launch that goes straight from the splash to the home
// menu. Each step is checked by scene, setting or text and shot at the device's pixels.
// TESSIVA_SHOTS_DIR=DIR keeps the shots there, one folder per run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/display/Display.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/World.hpp"

namespace fs = std::filesystem;

namespace {

struct Screen {
    const char* model;
    int width, height;
};

std::string name(const Screen& s);

// Names the screen in test listings.
void PrintTo(const Screen& s, std::ostream* out) {
    *out << name(s);
}

std::string name(const Screen& s) {
    std::string model = s.model;
    for (char& c : model)
        if (c == ' ') c = '_';
    return model + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Where the flow's controls stand on a screen, in content units, from the layouts' own rules.
struct Places {
    double width = 0, height = 0;
    bool tall = false;
    double musicOffset = 0;

    explicit Places(const Screen& s) {
        testsupport::World world({.model = s.model, .pixelWidth = s.width, .pixelHeight = s.height});
        width = display::contentWidth();
        height = display::contentHeight();
        tall = device::get().isTall;
        musicOffset = globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
    }
    std::string at(double x, double y) const {
        std::ostringstream out;
        out << x << " " << y;
        return out.str();
    }
    std::string centre() const { return at(width / 2, height / 2); }
    // The home menu's play control: on row 4 of a five-hue board of the content width.
    std::string play() const { return at(width / 2 + 1, height / 2 + std::ceil(width / 5) + 1); }
    // The chapter selector's first level, on the centre band.
    std::string firstLevel() const { return at(width / 2, height / 2 + globals::PATH_CENTER_ROW_Y_OFFSET); }
    std::string iKnowHowToPlay() const { return at(width / 2, 0.6 * height); }
    // The level menu's header control and the page's close control above it.
    std::string pause() const { return at(width / 2, 27); }
    std::string closePage() const { return at(width / 2, 25); }
    // The completion page's next-level control, on a level of `rows` hues.
    std::string nextLevel(int rows) const {
        const double page =
            height - globals::HEADER_SLICE_HEIGHT - globals::FOOTER_SLICE_HEIGHT * (rows - 2) - musicOffset;
        return at(width / 2 + 2, globals::HEADER_SLICE_HEIGHT + (tall ? 0.5 : 0.58) * page);
    }
};

nlohmann::json shippedLevel(int pathid, int levelid) {
    std::ifstream in(fs::path(TESSIVA_SOURCE_DIR) / "data/levels" / std::to_string(pathid) /
                     ("level-" + std::to_string(levelid) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// The rows of one arrangement of a level file, top first, as block ids.
std::vector<std::vector<int>> rowsOf(const nlohmann::json& arrangement) {
    std::vector<std::pair<int, std::vector<int>>> rows;
    for (const auto& row : arrangement["r"]) rows.emplace_back(row["id"].get<int>(), row["b"]);
    std::sort(rows.begin(), rows.end());
    std::vector<std::vector<int>> grid;
    for (auto& [id, blocks] : rows) grid.push_back(blocks);
    return grid;
}

// The level solved from its start board: the swaps of its move list from the last arrangement
// back to the first, each the two cells in which neighbouring arrangements differ.
std::string solution(const nlohmann::json& level) {
    const auto& moves = level["m"];
    std::ostringstream out;
    for (size_t k = moves.size() - 1; k > 0; --k) {
        const auto from = rowsOf(moves[k]), to = rowsOf(moves[k - 1]);
        int changed = 0;
        for (size_t r = 0; r < from.size(); ++r)
            for (size_t c = 0; c < from[r].size(); ++c)
                if (from[r][c] != to[r][c]) {
                    out << "tap-block " << r + 1 << " " << c + 1 << "\n";
                    ++changed;
                }
        EXPECT_EQ(changed, 2) << "move " << k;
        out << "wait 800\n";
    }
    return out.str();
}

struct Flow {
    Screen screen{"iPhone", 750, 1334};
    std::string language = "en";
    std::string date = "2026-06-15";
};

// The script of a first launch from the maker's logo to the selector after level 2.
std::string firstLaunch(const Flow& flow, int pathid, const std::string& chapter) {
    const Places p(flow.screen);
    const auto level = shippedLevel(pathid, 1);
    const bool english = flow.language == "en";
    auto text = [&](const std::string& t) { return english ? "expect-text " + t + "\n" : std::string(); };
    std::ostringstream s;
    s << "wait 1200\nexpect-scene default\nshot 01-logo.png\n"
      << "wait 5000\nexpect-scene splash\n"
      << text("headphones recommended") << text("tap to continue") << "expect-setting introShown "
      << (flow.date == "2026-06-15" ? "null" : "false") << "\nshot 02-splash.png\n"
      << "tap " << p.centre() << "\nexpect-scene definition\nwait 5000\n"
      << text("pleasing arrangement of parts") << "shot 03-definition.png\n"
      << "wait 8000\nexpect-scene home\nexpect-setting introShown true\nshot 04-home.png\n"
      << "tap " << p.play() << "\nwait 2000\nexpect-scene home\n"
      << "expect-setting lastPathUsed " << pathid << "\n"
      << text(chapter) << "shot 05-selector.png\n"
      << "tap " << p.firstLevel() << "\nwait 2000\nexpect-scene level\nexpect-setting onboarded false\n"
      << "wait 1500\n"
      << text("I know how to play") << "shot 06-tutorial.png\n"
      << "tap " << p.iKnowHowToPlay() << "\nwait 2500\n"
      << text("enjoy the game!") << "shot 07-skip.png\n"
      << "tap " << p.centre() << "\nwait 1000\nexpect-setting onboarded true\nshot 08-board.png\n"
      << solution(level) << "wait 3000\nexpect-scene level\n"
      << text("next level") << "shot 09-complete.png\n"
      << "tap " << p.nextLevel(static_cast<int>(level["h"].size())) << "\nwait 6000\nexpect-scene level\n"
      << "shot 10-level-2.png\n"
      << "tap " << p.pause() << "\nwait 3000\n"
      << text("resume") << "expect-text 2\nshot 11-paused.png\n"
      << "tap " << p.closePage() << "\nwait 1800\nexpect-scene home\n"
      << "expect-text loading...\nshot 12-loading.png\n"
      << "wait 2500\nexpect-scene home\n"
      << text(chapter) << "expect-setting lastPathUsed " << pathid << "\nshot 13-selector.png\n";
    return s.str();
}

std::string secondLaunch() {
    // The splash has appeared after start-up's 1000 ms fade, and moves on 1000 ms later.
    return "wait 1200\nexpect-scene splash\nexpect-setting introShown true\nshot 01-splash.png\n"
           "wait 650\nexpect-scene splash\nwait 300\nexpect-scene home\nwait 3000\nexpect-scene home\n"
           "shot 02-home.png\n";
}

// The width and height a PNG file declares.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != sizeof header) return {0, 0};
    auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

class FlowRun {
  public:
    explicit FlowRun(const std::string& label) {
        if (const char* keep = std::getenv("TESSIVA_SHOTS_DIR")) {
            shots_ = fs::path(keep) / label;
            scratch_.keep();
        } else {
            shots_ = scratch_.path() / "shots" / label;
        }
        fs::create_directories(shots_);
        fs::create_directories(documents_);
    }

    // Runs the script with every shot written into this run's folder; whether every line held.
    ::testing::AssertionResult play(const Flow& flow, const std::string& script, const std::string& label) {
        std::istringstream in(script);
        std::ostringstream text;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("shot ", 0) == 0) {
                const auto file = shots_ / (label + "-" + line.substr(5));
                shotFiles_.push_back(file);
                line = "shot " + file.string();
            }
            text << line << "\n";
        }
        const auto scriptFile = scratch_.path() / (label + ".txt");
        std::ofstream(scriptFile) << text.str();
        const auto run = testsupport::runProcess(
            TESSIVA_GAME_EXE,
            {"--headless", "--script", scriptFile.string(), "--documents", documents_.string(), "--date",
             flow.date, "--seed", "7", "--language", flow.language, "--device", flow.screen.model, "--pixels",
             std::to_string(flow.screen.width) + "x" + std::to_string(flow.screen.height)});
        if (run.exitCode != 0)
            return ::testing::AssertionFailure() << "exit " << run.exitCode << ": " << run.err;
        for (const auto& file : shotFiles_) {
            const auto [w, h] = pngSize(file);
            if (w != flow.screen.width || h != flow.screen.height)
                return ::testing::AssertionFailure() << file << " is " << w << "x" << h;
        }
        return ::testing::AssertionSuccess();
    }

  private:
    testsupport::TempFolder scratch_{"flow"};
    fs::path shots_;
    fs::path documents_ = scratch_.path() / "documents";
    std::vector<fs::path> shotFiles_;
};

class FlowScript : public ::testing::TestWithParam<std::tuple<Screen, const char*>> {};

// Summer: the player starts on the second chapter, and no snow falls.
TEST_P(FlowScript, AFirstLaunchPlaysThroughToTheSecondLevelAndBackToTheSelector) {
    const Flow flow{.screen = std::get<0>(GetParam()), .language = std::get<1>(GetParam())};
    FlowRun run("summer-" + flow.language + "-" + name(flow.screen));
    EXPECT_TRUE(run.play(flow, firstLaunch(flow, 2, "enlighten"), "summer"));
}

// The phones and tablets of every content area (320 x 568, 320 x 480, 360 x 480), a tall phone
// and a retina tablet among them.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, FlowScript,
    ::testing::Combine(::testing::Values(Screen{"iPhone", 750, 1334}, Screen{"iPhone", 1125, 2436},
                                         Screen{"iPad", 1536, 2048}, Screen{"iPhone", 640, 960},
                                         Screen{"iPhone", 640, 1136}, Screen{"iPad", 768, 1024}),
                       ::testing::Values("en", "ja")),
    [](const auto& info) { return name(std::get<0>(info.param)) + "_" + std::get<1>(info.param); });

// The holiday season opens the holiday chapter under the snow, in English and in Japanese.
TEST(Flow, AFirstLaunchInTheHolidaySeasonPlaysTheHolidayChapter) {
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        const Flow flow{.language = language, .date = "2026-12-23"};
        FlowRun run(std::string("holiday-") + language);
        EXPECT_TRUE(run.play(flow, firstLaunch(flow, 1, "holiday"), "holiday"));
    }
}

TEST(Flow, ASecondLaunchGoesFromTheSplashToTheHomeMenu) {
    const Flow flow;
    FlowRun run("second");
    ASSERT_TRUE(run.play(flow, firstLaunch(flow, 2, "enlighten"), "first"));
    EXPECT_TRUE(run.play(flow, secondLaunch(), "second"));
}

}  // namespace
