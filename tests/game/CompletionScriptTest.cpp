// A level's end through the real executable: the solve is on disk as soon as the board is
// complete (a run that stops before the check marks have played keeps it), the daily level's
// menu holds the daily level's own palette, and no tutorial stands over the completion page.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/Files.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDate = "2026-12-23";  // a Wednesday: a five-row daily level
const testsupport::Screen kScreen{"iPhone", 750, 1334};
constexpr double kWidth = 320, kHeight = 568;  // the screen's content area

json readJson(const fs::path& file) {
    return json::parse(files::readFile(file).value_or("null"), nullptr, false);
}

std::string solution(const json& level) {
    std::string lines;
    for (const auto& swap : testsupport::solution(level)) lines += testsupport::swapLines(swap);
    return lines;
}

std::string at(double x, double y) {
    std::ostringstream out;
    out << x << " " << y;
    return out.str();
}

// A player past both tutorials, with levels 1 and 2 of the enlighten chapter solved.
void preparePlayer(const fs::path& documents, bool hintTutorialSeen = true) {
    fs::create_directories(documents);
    std::ofstream(documents / "settings.json") << json{
        {"initialized", true}, {"onboarded", true},        {"hintInstructionsShown", hintTutorialSeen},
        {"introShown", true},  {"holidayInitiated", true}, {"lastPathUsed", 2}};
    std::ofstream(documents / "path-enlighten-user.json")
        << json{{"levels", {{{"id", 1}, {"progress", 100}}, {{"id", 2}, {"progress", 100}}, {{"id", 3}}}}};
}

testsupport::ProcessResult play(const testsupport::TempFolder& scratch, const std::string& script,
                                std::vector<std::string> extra) {
    std::ofstream(scratch.file("script.txt")) << script;
    std::vector<std::string> args = {
        "--headless", "--documents", scratch.file("documents").string(), "--seed",
        "7",          "--script",    scratch.file("script.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::runProcess(TESSIVA_GAME_EXE, args);
}

// A shot's colour at a content point, 0 to 255 a channel.
struct Shot {
    explicit Shot(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() { SDL_FreeSurface(surface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    std::array<int, 3> at(double x, double y) const {
        const double scale = surface->w / kWidth;
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + py * surface->pitch + px * 4;
        return {p[0], p[1], p[2]};
    }
    SDL_Surface* surface = nullptr;
};

// How far a pixel is from a hue's colour: the largest difference of a channel.
int distance(const std::array<int, 3>& pixel, const json& hue) {
    const auto& rgb = hue["rgb"];
    int worst = 0;
    for (auto [i, key] : {std::pair{0, "r"}, std::pair{1, "g"}, std::pair{2, "b"}})
        worst =
            std::max(worst, std::abs(pixel[i] - static_cast<int>(std::lround(rgb.value(key, 0.0) * 255))));
    return worst;
}

TEST(CompletionScript, AChapterLevelsSolveIsStoredBeforeItsCheckMarksHavePlayed) {
    testsupport::TempFolder scratch("completion");
    preparePlayer(scratch.file("documents"));
    const json level = testsupport::shippedLevel(2, 3);
    ASSERT_TRUE(level.is_object());
    // The last swap's glide, and the run ends: the check marks would take two seconds more.
    auto run = play(scratch, "wait 4000\nexpect-scene level\n" + solution(level) + "wait 100\n",
                    {"--simulator", "--switch", "DEBUG", "--switch", "DEBUG_PLAY_LEVEL", "--switch",
                     "DEBUG_PATH=2", "--switch", "DEBUG_LEVEL=3", "--date", "2026-06-15"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const json progress = readJson(scratch.file("documents") / "path-enlighten-user.json");
    ASSERT_TRUE(progress.contains("levels")) << progress;
    const auto& levels = progress["levels"];
    ASSERT_EQ(levels.size(), 4u) << progress;  // the next level is open
    EXPECT_EQ(levels[2].value("progress", 0), 100) << progress;
    EXPECT_EQ(levels[3].value("id", 0), 4) << progress;
}

TEST(CompletionScript, TheDailyLevelsEyeShowsItsOwnPaletteAndItsSolveIsStoredAtOnce) {
    testsupport::TempFolder scratch("completion-daily");
    preparePlayer(scratch.file("documents"));
    const fs::path levelgen = fs::path(TESSIVA_GAME_EXE).parent_path() / "levelgen";
    auto made =
        testsupport::runProcess(levelgen.string(), {"daily", "--resources", TESSIVA_SOURCE_DIR, "--date",
                                                    kDate, "--out", scratch.file("level").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const json level = readJson(scratch.file("level") / (std::string("daily-") + kDate + ".json"));
    ASSERT_TRUE(level.is_object());
    const auto& hues = level["h"];
    const int rows = static_cast<int>(hues.size());
    const double block = std::ceil(kWidth / 5), size = std::ceil(kWidth / rows);
    // The home menu opens on its first showcase in the season, level 23 of the holiday chapter.
    const int showcaseRows = static_cast<int>(testsupport::shippedLevel(1, 23)["h"].size());
    const double body = kHeight - 50 - 50 * (showcaseRows - 2);
    const std::string daily = at(kWidth / 2 + 0.5 * block + 3, kHeight / 2 - block);
    const std::string today = at(kWidth / 2, 50 + 0.17 * body + 22);
    const std::string eye = at(kWidth / 2, kHeight - 31);
    const fs::path shot = scratch.file("eye.png");

    std::ostringstream s;
    s << "wait 7000\nexpect-scene home\ntap " << daily << "\nwait 2500\ntap " << today
      << "\nwait 5500\nexpect-scene level\n"
      << "press " << eye << "\nwait 1500\nshot " << shot.string() << "\nrelease " << eye << "\nwait 1000\n"
      << solution(level) << "wait 100\n";
    auto run = play(scratch, s.str(), {"--date", kDate});
    ASSERT_EQ(run.exitCode, 0) << s.str() << run.out << run.err;

    // Held, the eye lays the solved palette over the board: every cell in its row's hue.
    const Shot picture(shot);
    ASSERT_NE(picture.surface, nullptr);
    const double top = kHeight / 2 - rows * size / 2;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= rows; ++c) {
            const auto pixel = picture.at((c - 0.7) * size, top + (r - 0.7) * size);
            // The level's hue drift moves a colour a little; it stays nearest its own row's hue.
            int nearest = 0;
            for (int k = 1; k < rows; ++k)
                if (distance(pixel, hues[k]) < distance(pixel, hues[nearest])) nearest = k;
            EXPECT_EQ(nearest, r - 1) << "row " << r << ", column " << c;
            EXPECT_LE(distance(pixel, hues[r - 1]), 40)
                << "row " << r << ", column " << c << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }

    // The run ended before the check marks: the day is counted all the same.
    EXPECT_EQ(readJson(scratch.file("documents") / "daily-user.json"),
              (json{{"completed", {kDate}}, {"streak", 1}, {"best", 1}, {"last", kDate}}));
}

TEST(CompletionScript, TheHintTutorialDoesNotStandOverTheCompletionPageOfADemoSolve) {
    testsupport::TempFolder scratch("completion-demo");
    // The hint tutorial is still to come, and chapter 3 offers hints from its first level.
    preparePlayer(scratch.file("documents"), false);
    const json level = testsupport::shippedLevel(3, 1);
    ASSERT_TRUE(level.is_object());
    const int swaps = static_cast<int>(testsupport::solution(level).size());
    std::ostringstream s;
    // The demo plays a swap every 1250 ms once the board is revealed; then the check marks and
    // the page's opening.
    s << "wait " << 1250 * swaps + 9000 << "\nexpect-scene level\nexpect-text next level\n"
      << "shot " << scratch.file("page.png").string()
      << "\n"
      // The page's close control answers: no tutorial's shield lies over it.
      << "tap " << at(kWidth / 2, 25) << "\nwait 4000\nexpect-scene home\n";
    auto run = play(scratch, s.str(),
                    {"--simulator", "--switch", "DEMO", "--switch", "DEBUG", "--switch", "DEBUG_PLAY_LEVEL",
                     "--switch", "DEBUG_PATH=3", "--switch", "DEBUG_LEVEL=1", "--date", "2026-06-15"});
    EXPECT_EQ(run.exitCode, 0) << s.str() << run.out << run.err;
}

}  // namespace
