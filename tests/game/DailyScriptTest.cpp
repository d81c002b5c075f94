// The daily level through the real executable from a fresh documents folder: the home menu's
// daily control, today's level opened from its section, solved by taps from the level file the
// content command writes for that date, and the streak found at 1 in daily-user.json while the
// chapters' progress stays as it was. Shot on three screens in English and Japanese.
// TESSIVA_SHOTS_DIR=DIR keeps the shots there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/World.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDate = "2026-12-23";  // a Wednesday in the holiday season

struct Screen {
    const char* model;
    int width, height;
};

const fs::path kLevelgen = fs::path(TESSIVA_GAME_EXE).parent_path() / "levelgen";

json readJson(const fs::path& file) {
    return json::parse(files::readFile(file).value_or("null"), nullptr, false);
}

// The content command's file for a date, written into a folder of its own.
std::string dailyText(const std::string& date, const fs::path& out) {
    auto run = testsupport::runProcess(
        kLevelgen.string(), {"daily", "--resources", TESSIVA_SOURCE_DIR, "--date", date, "--out", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return files::readFile(out / ("daily-" + date + ".json")).value_or("");
}

// Where the controls stand, in content units, from the layouts' own rules.
struct Places {
    double width = 0, height = 0, musicOffset = 0;
    bool tall = false;
    explicit Places(const Screen& s) {
        testsupport::World world({.model = s.model, .pixelWidth = s.width, .pixelHeight = s.height});
        width = display::contentWidth();
        height = display::contentHeight();
        tall = device::get().isTall;
        musicOffset = globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
    }
    static std::string at(double x, double y) {
        std::ostringstream out;
        out << x << " " << y;
        return out.str();
    }
    double block() const { return std::ceil(width / 5); }
    std::string centre() const { return at(width / 2, height / 2); }
    // Third of the four small controls on row 2 of the home menu's five-hue board.
    std::string daily() const { return at(width / 2 + 0.5 * block() + 3, height / 2 - block()); }
    // The section's play control for today: under its caption, 0.17 of the body down.
    std::string today(int rows) const {
        const double body = height - globals::HEADER_SLICE_HEIGHT - globals::FOOTER_SLICE_HEIGHT * (rows - 2);
        return at(width / 2, globals::HEADER_SLICE_HEIGHT + 0.17 * body + 22);
    }
    // The callout's ">>" under its text, at the middle of the screen.
    std::string nextPage() const { return at(width / 2, height / 2 + 21); }
    // The completion page's "continue", on a level of `rows` hues.
    std::string next(int rows) const {
        const double page =
            height - globals::HEADER_SLICE_HEIGHT - globals::FOOTER_SLICE_HEIGHT * (rows - 2) - musicOffset;
        return at(width / 2 + 2, globals::HEADER_SLICE_HEIGHT + (tall ? 0.5 : 0.58) * page);
    }
    // The level menu's hint control in the footer's right corner.
    std::string hint() const { return at(width - 27, height - 35); }
};

std::vector<std::vector<int>> rowsOf(const json& arrangement) {
    std::vector<std::pair<int, std::vector<int>>> rows;
    for (const auto& row : arrangement["r"]) rows.emplace_back(row["id"].get<int>(), row["b"]);
    std::sort(rows.begin(), rows.end());
    std::vector<std::vector<int>> grid;
    for (auto& [id, blocks] : rows) grid.push_back(blocks);
    return grid;
}

// The level's own solution from its start board, each swap the two cells in which neighbouring
// arrangements differ; the first `skip` swaps are left to the hints.
std::string solution(const json& level, size_t skip) {
    const auto& moves = level["m"];
    std::ostringstream out;
    for (size_t k = moves.size() - 1 - skip; k > 0; --k) {
        const auto from = rowsOf(moves[k]), to = rowsOf(moves[k - 1]);
        for (size_t r = 0; r < from.size(); ++r)
            for (size_t c = 0; c < from[r].size(); ++c)
                if (from[r][c] != to[r][c]) out << "tap-block " << r + 1 << " " << c + 1 << "\n";
        out << "wait 800\n";
    }
    return out.str();
}

class DailyScript : public ::testing::TestWithParam<std::tuple<Screen, const char*>> {};

TEST_P(DailyScript, TodaysLevelFromTheHomeMenuSolvedByItsOwnMovesStartsAStreak) {
    const auto [screen, language] = GetParam();
    const bool english = std::string(language) == "en";
    testsupport::TempFolder scratch("daily-script");
    const std::string label = std::string(screen.model) + "-" + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height) + "-" + language;
    fs::path shots = scratch.path() / "shots";
    if (const char* keep = std::getenv("TESSIVA_SHOTS_DIR")) shots = fs::path(keep) / ("daily-" + label);
    fs::create_directories(shots);
    const fs::path documents = scratch.path() / "documents";
    const json level = json::parse(dailyText(kDate, scratch.path() / "level"), nullptr, false);
    ASSERT_TRUE(level.is_object());
    // The home menu opens on its first showcase, level 23 of the holiday chapter in the season.
    const int showcaseRows =
        static_cast<int>(readJson(fs::path(TESSIVA_SOURCE_DIR) / "data/levels/1/level-23.json")["h"].size());

    const Places p(screen);
    auto text = [&](const std::string& t) { return english ? "expect-text " + t + "\n" : std::string(); };
    std::ostringstream s;
    s << "wait 6200\nexpect-scene splash\ntap " << p.centre() << "\nwait 13000\nexpect-scene home\n"
      << "shot " << (shots / "1-home.png").string() << "\n"
      << "tap " << p.daily() << "\nwait 2500\n"
      << text("today") << text("the last 30 days") << "shot " << (shots / "2-section.png").string() << "\n"
      << "tap " << p.today(showcaseRows)
      << "\nwait 5500\nexpect-scene level\n"
      // A new player meets the hint tutorial here, as on any level: two pages, then a hint to tap.
      << "tap " << p.nextPage() << "\nwait 1500\ntap " << p.nextPage() << "\nwait 1500\n"
      << "shot " << (shots / "3-level.png").string() << "\n"
      << "tap " << p.hint()
      << "\nwait 2500\n"
      // Two more pages after the hint has played, and the board is the player's.
      << "tap " << p.nextPage() << "\nwait 1500\ntap " << p.nextPage() << "\nwait 1500\n"
      << solution(level, 1) << "wait 4500\nexpect-scene level\n"
      << text("1 day in a row") << "shot " << (shots / "4-complete.png").string()
      << "\n"
      // There is no next level: the page leads home.
      << "tap " << p.next(static_cast<int>(level["h"].size())) << "\nwait 4000\nexpect-scene home\n";
    std::ofstream(scratch.file("script.txt")) << s.str();
    auto run = testsupport::runProcess(
        TESSIVA_GAME_EXE,
        {"--headless", "--script", scratch.file("script.txt").string(), "--documents", documents.string(),
         "--date", kDate, "--seed", "7", "--language", language, "--device", screen.model, "--pixels",
         std::to_string(screen.width) + "x" + std::to_string(screen.height)});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const json daily = readJson(documents / "daily-user.json");
    EXPECT_EQ(daily, (json{{"completed", {kDate}}, {"streak", 1}, {"best", 1}, {"last", kDate}}));
    // No chapter has moved: every progress file still holds level 1, unplayed.
    for (const auto& entry : fs::directory_iterator(documents)) {
        const auto name = entry.path().filename().string();
        if (!name.starts_with("path-")) continue;
        EXPECT_EQ(readJson(entry.path()), (json{{"levels", {{{"id", 1}, {"progress", 0}}}}})) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, DailyScript,
                         ::testing::Combine(::testing::Values(Screen{"iPhone", 750, 1334},
                                                              Screen{"iPhone", 1125, 2436},
                                                              Screen{"iPad", 1536, 2048}),
                                            ::testing::Values("en", "ja")),
                         [](const auto& info) {
                             const Screen& s = std::get<0>(info.param);
                             return std::string(s.model) + "_" + std::to_string(s.width) + "x" +
                                    std::to_string(s.height) + "_" + std::get<1>(info.param);
                         });

TEST(DailyContent, ADateGivesTheSameFileInTwoProcessesAndABadDateIsRefused) {
    testsupport::TempFolder scratch("daily-content");
    const auto first = dailyText("2027-01-17", scratch.path() / "a");
    const auto second = dailyText("2027-01-17", scratch.path() / "b");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(dailyText("2027-01-18", scratch.path() / "c"), first);
    for (const char* bad : {"2027-02-30", "17/01/2027", "2027-1-17", ""}) {
        auto run = testsupport::runProcess(
            kLevelgen.string(),
            {"daily", "--resources", TESSIVA_SOURCE_DIR, "--date", bad, "--out", scratch.path() / "d"});
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("is not a date of the form YYYY-MM-DD"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "d" / "daily-2027-02-30.json"));
}

}  // namespace
