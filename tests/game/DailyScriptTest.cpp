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
#include "game/classes/level/Share.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/FakeScoreServer.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/World.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDate = "2026-12-23";  // a Wednesday in the holiday season

using testsupport::Screen;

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
    // The completion page's share icon on a phone, left of "continue" and lower, on a level of
    // `rows` hues.
    std::string share(int rows) const {
        const double page =
            height - globals::HEADER_SLICE_HEIGHT - globals::FOOTER_SLICE_HEIGHT * (rows - 2) - musicOffset;
        return at(width / 2 - 90, globals::HEADER_SLICE_HEIGHT + 0.76 * page - 12);
    }
    // The level menu's hint control in the footer's right corner.
    std::string hint() const { return at(width - 27, height - 35); }
};

// The level's own solution from its start board; the first `skip` swaps are left to the hints.
std::string solution(const json& level, size_t skip) {
    const auto swaps = testsupport::solution(level);
    std::ostringstream out;
    for (size_t i = skip; i < swaps.size(); ++i) out << testsupport::swapLines(swaps[i]);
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
      << "tap " << p.daily()
      << "\nwait 2500\n"
      // Today is a Wednesday of December: its tile names both.
      << text("today") << text("the last 30 days") << text("dec") << text("wed") << "shot "
      << (shots / "2-section.png").string() << "\n"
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

// Every daily page is played on the three screens, in English and in Japanese.
auto screensAndLanguages() {
    return ::testing::Combine(::testing::Values(Screen{"iPhone", 750, 1334}, Screen{"iPhone", 1125, 2436},
                                                Screen{"iPad", 1536, 2048}),
                              ::testing::Values("en", "ja"));
}

std::string screenAndLanguageName(const ::testing::TestParamInfo<std::tuple<Screen, const char*>>& caseInfo) {
    const Screen& s = std::get<0>(caseInfo.param);
    return std::string(s.model) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) + "_" +
           std::get<1>(caseInfo.param);
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, DailyScript, screensAndLanguages(), screenAndLanguageName);

// One sitting of the game from its intro: home, the daily section, today's level opened and, when
// given, solved by its own moves, the completion page checked for the streak and left for home,
// where `atHome` follows (`beforeHome` goes before the page is left). A player's first level meets the hint
// tutorial first.
std::string dailySitting(const json& level, bool firstLevel, const std::string& streakShown = "",
                         const std::string& beforeHome = "", const std::string& atHome = "",
                         const Screen& screen = Screen{"iPhone", 750, 1334}) {
    const Places p(screen);
    // In the holiday season the intro leads to the first holiday showcase, level 23.
    const int showcaseRows =
        static_cast<int>(readJson(fs::path(TESSIVA_SOURCE_DIR) / "data/levels/1/level-23.json")["h"].size());
    std::ostringstream s;
    s << "wait 6200\nexpect-scene splash\ntap " << p.centre() << "\nwait 13000\nexpect-scene home\n"
      << "tap " << p.daily() << "\nwait 2500\nexpect-text today\ntap " << p.today(showcaseRows)
      << "\nwait 5500\nexpect-scene level\n";
    if (!level.is_object()) return s.str();
    if (firstLevel)
        s << "tap " << p.nextPage() << "\nwait 1500\ntap " << p.nextPage() << "\nwait 1500\ntap " << p.hint()
          << "\nwait 2500\ntap " << p.nextPage() << "\nwait 1500\ntap " << p.nextPage() << "\nwait 1500\n";
    s << solution(level, firstLevel ? 1 : 0) << "wait 4500\nexpect-scene level\nexpect-text " << streakShown
      << "\n"
      << beforeHome << "tap " << p.next(static_cast<int>(level["h"].size()))
      << "\nwait 4000\nexpect-scene home\n"
      << atHome;
    return s.str();
}

// The intro again on the next launch, so that it opens on the showcase the script knows.
void showIntroAgain(const testsupport::FlowRun& run) {
    json settings = run.document("settings.json");
    ASSERT_TRUE(settings.is_object());
    settings["introShown"] = false;
    std::ofstream(run.documents() / "settings.json") << settings.dump();
}

TEST(DailyClock, ALaunchWithTheClockAheadFreezesNoStreak) {
    testsupport::FlowRun run("daily-clock");
    testsupport::TempFolder levels("daily-clock-levels");
    const Places p(Screen{"iPhone", 750, 1334});
    // Once with the clock eleven months ahead, then back on the real dates, day after day; the
    // fourth arrival home asks about new levels ("No"), and at the end the section shows the streak.
    struct Sitting {
        const char* date;
        const char* streakShown;
        std::string beforeHome, atHome;
        json file;
    };
    const Sitting sittings[] = {
        {"2027-12-06",
         "1 day in a row",
         "",
         "",
         {{"completed", {"2027-12-06"}}, {"streak", 1}, {"best", 1}, {"last", "2027-12-06"}}},
        {"2027-01-04",
         "1 day in a row",
         "answer 1\n",
         "",
         {{"completed", {"2027-01-04", "2027-12-06"}}, {"streak", 1}, {"best", 1}, {"last", "2027-01-04"}}},
        {"2027-01-05",
         "2 days in a row",
         "",
         "wait 2000\ntap " + p.daily() + "\nwait 2500\nexpect-text 2 days in a row\n",
         {{"completed", {"2027-01-04", "2027-01-05", "2027-12-06"}},
          {"streak", 2},
          {"best", 2},
          {"last", "2027-01-05"}}},
    };
    bool first = true;
    for (const auto& sitting : sittings) {
        const json level = json::parse(dailyText(sitting.date, levels.path()), nullptr, false);
        ASSERT_TRUE(level.is_object()) << sitting.date;
        if (!first) showIntroAgain(run);
        EXPECT_TRUE(
            run.play({.date = sitting.date},
                     dailySitting(level, first, sitting.streakShown, sitting.beforeHome, sitting.atHome),
                     sitting.date));
        EXPECT_EQ(run.document("daily-user.json"), sitting.file) << sitting.date;
        first = false;
    }
}

// The completion page's share, through the real game: today's level solved (its first hint
// taken by the tutorial), the share control tapped, and the text the platform was handed read
// back: the date, the swaps the sitting used of the level's, one hint, the streak of 1, a square
// per row from the top, and the link.
TEST(DailyShareScript, TheCompletionPageSharesTheResultAsText) {
    testsupport::FlowRun run("daily-share");
    testsupport::TempFolder scratch("daily-share-level");
    const json level = json::parse(dailyText(kDate, scratch.path()), nullptr, false);
    ASSERT_TRUE(level.is_object());
    const int rows = static_cast<int>(level["h"].size());
    const fs::path shared = scratch.file("shared.txt");
    const Places p(Screen{"iPhone", 750, 1334});
    const std::string share = "tap " + p.share(rows) + "\nwait 1500\nsave-share " + shared.string() + "\n";
    ASSERT_TRUE(run.play({.date = kDate}, dailySitting(level, true, "1 day in a row", share), "share"));

    std::string squares;
    for (const auto& hue : level["h"])
        squares += game::share::square({hue["rgb"]["r"], hue["rgb"]["g"], hue["rgb"]["b"]});
    const json settings = readJson(fs::path(TESSIVA_SOURCE_DIR) / "content/build-settings.json");
    const std::string expected = std::string("Tessiva 3 · daily ") + kDate + "\n" +
                                 std::to_string(testsupport::solution(level).size()) + " of " +
                                 std::to_string(level["m"].size() - 1) + " swaps · 1 hint · streak 1\n" +
                                 squares + "\n" + settings["APP_URL"].get<std::string>();
    EXPECT_EQ(files::readFile(shared).value_or("(nothing shared)"), expected);
    EXPECT_EQ(run.document("settings.json").value("tweeted", false), true);
}

// The level's solution as the moves the game sends: each swap's two cells.
json solutionMoves(const json& level) {
    json moves = json::array();
    for (const auto& swap : testsupport::solution(level))
        moves.push_back({swap.row1, swap.column1, swap.row2, swap.column2});
    return moves;
}

// A solved daily level goes to the score server the command line names, and the completion page
// shows the rank it answers; the request carries the token of the documents folder in its
// header and the sitting's moves (the hint's swap first) in its body.
class DailyScoresScript : public ::testing::TestWithParam<std::tuple<Screen, const char*>> {};

// What the contrast command measured of one mark: its name, ratio and box in pixels.
struct Measured {
    std::string name;
    double ratio = 0, x = 0, y = 0, width = 0, height = 0;
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

std::vector<Measured> measuredMarks(const fs::path& file) {
    std::vector<Measured> marks;
    std::istringstream lines(files::readFile(file).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() < 6) continue;
        Measured m{.name = fields[1], .ratio = std::stod(fields[4])};
        std::istringstream(fields[5]) >> m.x >> m.y >> m.width >> m.height;
        marks.push_back(m);
    }
    return marks;
}

TEST_P(DailyScoresScript, TheSolveIsPostedAndThePageShowsTheRankTheServerGives) {
    const auto [screen, language] = GetParam();
    const bool english = std::string(language) == "en";
    testsupport::FakeScoreServer server;
    testsupport::FlowRun run("daily-scores");
    testsupport::TempFolder levels("daily-scores-levels");
    const json level = json::parse(dailyText(kDate, levels.path()), nullptr, false);
    ASSERT_TRUE(level.is_object());
    const fs::path contrast = run.documents().parent_path() / "contrast.txt";
    const std::string rank = english ? "rank 12 of 340 · top 4 %" : "340人中12位 · 上位4%";
    std::string script = dailySitting(
        level, true, english ? "1 day in a row" : "1日連続",
        "expect-text " + rank + "\nshot rank.png\ncontrast " + contrast.string() + " page\n", "", screen);
    if (!english) script.replace(script.find("expect-text today"), 17, "expect-text 今日");
    EXPECT_TRUE(run.play(
        {.screen = screen, .language = language, .date = kDate, .extraArguments = {"--scores", server.url()}},
        script, std::string("posted-") + screen.model + "-" + std::to_string(screen.width) + "-" + language));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    const std::string token = files::readFile(run.documents() / "daily-token.txt").value_or("");
    ASSERT_EQ(token.size(), 33u);
    const std::string bearer = "Bearer " + token.substr(0, 32);
    EXPECT_EQ(seen[0].path, std::string("/api/daily/") + kDate + "/plays");
    EXPECT_EQ(seen[0].authorization, bearer);
    EXPECT_EQ(seen[1].path, std::string("/api/daily/") + kDate + "/scores");
    EXPECT_EQ(seen[1].authorization, bearer);
    const json body = json::parse(seen[1].body, nullptr, false);
    EXPECT_EQ(body, (json{{"play", testsupport::FakeScoreServer::kPlay}, {"moves", solutionMoves(level)}}));
    EXPECT_EQ(run.document("daily-queue.json"), (json{{"pending", json::array()}}));

    // The rank line is drawn like the streak under it, at 3:1 at least over the page's band, and
    // neither stands on another mark of the page (the boxes are the texts' whole line boxes, so
    // only their middles are held apart).
    const auto marks = measuredMarks(contrast);
    int lines = 0;
    for (const auto& mark : marks) {
        if (!mark.name.ends_with(": rank") && !mark.name.ends_with(": streak")) continue;
        ++lines;
        EXPECT_GE(mark.ratio, 3.0) << mark.name;
        const double x = mark.x + mark.width / 2, y = mark.y + mark.height / 2;
        for (const auto& other : marks) {
            if (&other == &mark || !other.name.starts_with("menu: ")) continue;
            EXPECT_FALSE(other.contains(x, y)) << mark.name << " stands on " << other.name;
            EXPECT_FALSE(mark.contains(other.x + other.width / 2, other.y + other.height / 2))
                << other.name << " stands on " << mark.name;
        }
    }
    EXPECT_EQ(lines, 2) << files::readFile(contrast).value_or("none");
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, DailyScoresScript, screensAndLanguages(), screenAndLanguageName);

// An answer that comes once the completion page is up (the first try found the server busy)
// joins the open page.
TEST(DailyScoresLate, ARankThatComesAfterThePageOpenedJoinsIt) {
    testsupport::FakeScoreServer server;
    server.failScores(1);
    testsupport::FlowRun run("daily-late");
    testsupport::TempFolder levels("daily-late-levels");
    const json level = json::parse(dailyText(kDate, levels.path()), nullptr, false);
    ASSERT_TRUE(level.is_object());
    EXPECT_TRUE(run.play({.date = kDate, .extraArguments = {"--scores", server.url()}},
                         dailySitting(level, true, "1 day in a row",
                                      "wait 3000\nexpect-text rank 12 of 340 · top 4 %\nshot late.png\n"),
                         "late"));
    EXPECT_EQ(server.requests().size(), 3u);
}

// Offline, the solve waits in the queue (the page shows no rank); the next launch sends it.
TEST(DailyScoresOffline, ASolveMadeOfflineIsSentAtTheNextLaunch) {
    testsupport::FlowRun run("daily-offline");
    testsupport::TempFolder levels("daily-offline-levels");
    const json level = json::parse(dailyText(kDate, levels.path()), nullptr, false);
    ASSERT_TRUE(level.is_object());
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort());
    EXPECT_TRUE(run.play({.date = kDate, .extraArguments = {"--scores", closed}},
                         dailySitting(level, true, "1 day in a row"), "offline"));
    const json queued = run.document("daily-queue.json");
    ASSERT_EQ(queued["pending"].size(), 1u) << queued;
    EXPECT_EQ(queued["pending"][0], (json{{"date", kDate}, {"moves", solutionMoves(level)}}));

    testsupport::FakeScoreServer server;
    EXPECT_TRUE(
        run.play({.date = kDate, .extraArguments = {"--scores", server.url()}}, "wait 1000\n", "online"));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(json::parse(seen[1].body, nullptr, false)["moves"], solutionMoves(level));
    EXPECT_EQ(run.document("daily-queue.json"), (json{{"pending", json::array()}}));
}

// --date, the daily section and the level agree on one range of days: its first and last day open
// their daily level, a day outside it is a usage error that names the range.
TEST(DailyRange, TheCommandLineRefusesWhatTheLevelCannotPlay) {
    struct Case {
        const char* date;
        bool opens;
    };
    const Case cases[] = {{"1970-01-01", true},
                          {"9999-12-31", true},
                          {"1969-12-31", false},
                          {"1900-01-01", false},
                          {"0001-01-01", false}};
    for (const auto& c : cases) {
        testsupport::FlowRun run(std::string("daily-range-") + c.date);
        const std::string script = dailySitting(nullptr, true);
        if (c.opens) {
            EXPECT_TRUE(run.play({.date = c.date}, script, "open")) << c.date;
            continue;
        }
        testsupport::TempFolder scratch("daily-range");
        std::ofstream(scratch.file("open.txt")) << script;
        auto refused = testsupport::runProcess(
            TESSIVA_GAME_EXE, {"--headless", "--script", scratch.file("open.txt").string(), "--documents",
                               run.documents().string(), "--date", c.date});
        EXPECT_EQ(refused.exitCode, 2) << c.date << ": " << refused.err;
        EXPECT_NE(refused.err.find("1970-01-01 to 9999-12-31"), std::string::npos) << refused.err;
        EXPECT_FALSE(fs::exists(run.documents() / "settings.json")) << c.date << " must not start the game";
    }
}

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
