// A newcomer's whole chapter through the real executable, one launch a level on one documents
// folder: the first launch with its intro and the tutorial skipped, then every level of
// "enlighten" solved by the taps its own file gives (some with hints, some with a swap undone and
// made again), each reached from the chapter selector after a relaunch and left by its completion
// page's next-level control. After every level the progress file must hold exactly the levels
// solved and the one opened, and the selector must open the next level and no later one. Then a
// relaunch keeps everything and opens the next chapter, and a game reset brings the intro back.
// TESSIVA_SHOTS_DIR=DIR keeps every shot there.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/Canvas.hpp"
#include "tests/support/FlowScript.hpp"

using nlohmann::json;
using testsupport::Flow;
using testsupport::FlowRun;
using testsupport::Places;

namespace {

// The chapter a first launch starts on, and how much of it a run plays.
struct Chapter {
    int id;
    std::string name;
    int levels;  // in the chapter
    int played;  // levels solved, from the first
    std::string date;

    std::string progressFile() const { return "path-" + name + "-user.json"; }
};
// "enlighten", the first chapter out of season, played to its end.
const Chapter kEnlighten{2, "enlighten", 30, 30, "2026-06-15"};
// "holiday", offered first in the season: its opening levels under the snow.
const Chapter kHoliday{1, "holiday", 50, 4, "2026-12-23"};

// Hints taken before the first swap. Level 12 is the first that offers them: its tutorial, met
// when the level first opens from the completion page of level 11, plays one.
constexpr int kHintTutorialLevel = 12;
const std::map<int, int> kHints{{kHintTutorialLevel, 1}, {16, 2}, {21, 3}, {27, 1}};
// Levels whose first swap is undone and made again; on the first of them a second undo is refused.
const std::set<int> kUndone{3, 9, 14, 22, 29};
// The fourth arrival at the home menu asks whether to hear of new levels: "Yes!".
constexpr int kPushPromptLaunch = 4;
// The rating prompt asks after the first of these levels and again ten solved levels later.
const std::map<int, int> kRatingAnswers{{15, 2}, {25, 3}};

// One player's runs on one screen and in one chapter.
struct Play {
    Flow flow;
    Places p;
    Chapter c;
};

std::string expectText(const Flow& flow, const std::string& text) {
    return flow.language == "en" ? "expect-text " + text + "\n" : "";
}

// The opening of a first launch: logo, splash, definition, home menu, chapter selector.
std::string firstLaunch(const Play& play) {
    const auto& [flow, p, c] = play;
    std::ostringstream s;
    s << "wait 1200\nexpect-scene default\nshot logo.png\n"
      << "wait 5000\nexpect-scene splash\nshot splash.png\n"
      << "tap " << p.centre() << "\nexpect-scene definition\nwait 5000\nshot definition.png\n"
      << "wait 8000\nexpect-scene home\nexpect-setting introShown true\nshot home.png\n"
      << "tap " << p.play() << "\nwait 2000\nexpect-scene home\nexpect-setting lastPathUsed " << c.id << "\n"
      << expectText(flow, c.name) << "shot selector.png\n";
    return s.str();
}

// A later launch: the splash moves on by itself, then the home menu and the chapter selector.
std::string relaunch(const Play& play, int launch) {
    const auto& [flow, p, c] = play;
    std::ostringstream s;
    s << "wait 1200\nexpect-scene splash\nexpect-setting introShown true\n"
      << (launch == kPushPromptLaunch ? "answer 2\n" : "") << "wait 950\nexpect-scene home\nwait 3000\n"
      << "expect-setting notificationsPrompted " << (launch >= kPushPromptLaunch ? "true" : "null") << "\n"
      << "tap " << p.play() << "\nwait 2000\nexpect-scene home\n"
      << expectText(flow, c.name) << "shot selector.png\n";
    return s.str();
}

// From the selector, level `id` (the lowest one not solved, which the strip centres): the item to
// its right is locked and opens nothing; the centred one opens.
std::string openFromSelector(const Play& play, int id) {
    const auto& [flow, p, c] = play;
    std::ostringstream s;
    if (id < c.levels) s << "tap " << p.levelBeside(id, 1) << "\nwait 1500\nexpect-scene home\n";
    s << "tap " << p.firstLevel() << "\nwait 2000\nexpect-scene level\n";
    return s.str();
}

// The hint tutorial of the first level that offers hints: two pages, the hint control (which
// plays the first hint), two pages more.
std::string hintTutorial(const Play& play) {
    const auto& [flow, p, c] = play;
    std::ostringstream s;
    s << expectText(flow, "hints can be used to") << "shot hint-tutorial.png\n"
      << "tap " << p.centre() << "\nwait 1500\n"
      << "tap " << p.centre() << "\nwait 1500\n"
      << "tap " << p.hints() << "\nwait 2500\n"
      << "tap " << p.centre() << "\nwait 1500\n"
      << "tap " << p.centre() << "\nwait 1500\n";
    return s.str();
}

// Level `id` from its board coming in to its completion page.
std::string playLevel(const Play& play, int id) {
    const auto& [flow, p, c] = play;
    const auto level = testsupport::shippedLevel(c.id, id);
    const auto swaps = testsupport::solution(level);
    std::ostringstream s;
    if (id == 1) {
        s << "wait 1500\n"
          << "tap " << p.iKnowHowToPlay() << "\nwait 2500\n"
          << "tap " << p.centre() << "\nwait 1000\nexpect-setting onboarded true\n";
    } else {
        s << "wait 3500\n";
    }
    s << "shot level-" << id << ".png\n";
    size_t done = 0;
    if (auto hints = kHints.find(id); hints != kHints.end()) {
        // The tutorial's hint is played again as the level opens.
        for (int left = hints->second - (id == kHintTutorialLevel); left > 0; --left)
            s << "tap " << p.hints() << "\nwait 1500\n";
        done = hints->second;
        s << "shot level-" << id << "-hinted.png\n";
    }
    if (kUndone.contains(id)) {
        s << testsupport::swapLines(swaps[done]) << "tap " << p.undo() << "\nwait 1000\n";
        if (id == *kUndone.begin())
            s << "tap " << p.undo() << "\nwait 300\n"
              << expectText(flow, "you may only undo your most recent move") << "shot undo-refused.png\n"
              << "wait 2500\n";
    }
    for (size_t k = done; k < swaps.size(); ++k) {
        if (k + 1 == swaps.size())
            if (auto answer = kRatingAnswers.find(id); answer != kRatingAnswers.end())
                s << "answer " << answer->second << "\n";
        s << testsupport::swapLines(swaps[k]);
    }
    // The check marks run a block at a time, and the page fades in after them.
    s << "wait 4000\nexpect-scene level\n"
      << expectText(flow, id < c.levels ? "next level" : "continue") << "shot complete-" << id << ".png\n";
    return s.str();
}

// Leaves a completion page by its next-level control: the next level's paused page names it,
// and its close control goes back to the selector.
std::string nextLevel(const Play& play, int id) {
    const auto& [flow, p, c] = play;
    const auto rows = static_cast<int>(testsupport::shippedLevel(c.id, id)["h"].size());
    std::ostringstream s;
    s << "tap " << p.nextLevel(rows) << "\nwait 6000\nexpect-scene level\n";
    if (id + 1 == kHintTutorialLevel) s << hintTutorial(play);
    s << "tap " << p.pause() << "\nwait 3000\n"
      << expectText(flow, "resume") << "expect-text " << id + 1 << "\n"
      << "tap " << p.closePage() << "\nwait 4300\nexpect-scene home\n"
      << expectText(flow, c.name);
    return s.str();
}

// What the progress file must hold after level `solved`: every level up to it solved (with the
// hints taken), the next one open (with the share of its swaps made) and nothing more.
json progressAfter(const Play& play, int solved) {
    const auto& [flow, p, c] = play;
    json levels = json::array();
    for (int id = 1; id <= solved; ++id) {
        json entry{{"id", id}, {"progress", 100}};
        if (auto hints = kHints.find(id); hints != kHints.end()) entry["hints"] = hints->second;
        levels.push_back(entry);
    }
    if (solved < c.levels) levels.push_back({{"id", solved + 1}, {"progress", 0}});
    if (solved + 1 == kHintTutorialLevel) {
        // Left after the tutorial's hint: one swap of the solution made.
        const auto swaps = testsupport::solution(testsupport::shippedLevel(c.id, solved + 1)).size();
        levels.back() = {{"id", solved + 1}, {"progress", 100 / swaps}, {"hints", 1}};
    }
    return {{"levels", levels}};
}

// After the chapter's last level: "continue" shows the next chapter in the selector.
std::string continueToNextChapter(const Play& play) {
    const auto& [flow, p, c] = play;
    const auto rows = static_cast<int>(testsupport::shippedLevel(c.id, c.levels)["h"].size());
    std::ostringstream s;
    s << "tap " << p.nextLevel(rows) << "\nwait 4500\nexpect-scene home\n"
      << expectText(flow, "embrace") << "expect-setting lastPathUsed " << c.id + 1 << "\n"
      << "shot next-chapter.png\n";
    return s.str();
}

// A launch after the chapter: the next chapter is open from the selector (its first level counts
// on from the chapters before), and a swipe along the bottom goes back to the finished one.
std::string relaunchAfterTheChapter(const Play& play) {
    const auto& [flow, p, c] = play;
    std::ostringstream s;
    s << "wait 1200\nexpect-scene splash\nwait 950\nexpect-scene home\nwait 3000\n"
      << "tap " << p.play() << "\nwait 2000\n"
      << expectText(flow, "embrace") << "shot selector.png\n"
      << "tap " << p.firstLevel() << "\nwait 2000\nexpect-scene level\nwait 3500\n"
      << "tap " << p.pause() << "\nwait 3000\nexpect-text " << c.levels + 1 << "\nshot paused-a.png\n"
      << "wait 100\nshot paused-b.png\n"
      << "tap " << p.closePage() << "\nwait 4300\nexpect-scene home\n"
      << "drag " << p.at(0.2 * p.width, p.height - 50) << " " << p.at(0.8 * p.width, p.height - 50)
      << " 300\nwait 2000\n"
      << expectText(flow, c.name) << "expect-setting lastPathUsed " << c.id << "\n"
      << "shot selector-finished.png\n"
      << "expect-setting onboarded true\nexpect-setting hintInstructionsShown true\n";
    return s.str();
}

// A game reset from the home menu's settings, confirmed: the splash and the intro come back, the
// selector starts again from the first chapter with its swipe hints, and its first level with
// the tutorial.
std::string resetTheGame(const Play& play) {
    const auto& [flow, p, c] = play;
    std::ostringstream s;
    s << "wait 1200\nexpect-scene splash\nwait 950\nexpect-scene home\nwait 3000\n"
      << "tap " << p.at(p.settings) << "\nwait 2500\n"
      << expectText(flow, "reset game") << "shot settings.png\n"
      << "answer 2\ntap " << p.at(p.reset) << "\nwait 2500\nexpect-scene splash\n"
      << "expect-setting introShown false\nexpect-setting onboarded false\nexpect-setting lastPathUsed 1\n"
      << "tap " << p.centre() << "\nexpect-scene definition\nwait 5000\nshot definition.png\n"
      << "wait 8000\nexpect-scene home\nexpect-setting introShown true\n"
      << "tap " << p.play() << "\nwait 2000\n"
      << expectText(flow, "holiday") << expectText(flow, "swipe to select a level") << "shot selector.png\n"
      << "tap " << p.firstLevel() << "\nwait 3500\nexpect-scene level\n"
      << expectText(flow, "I know how to play") << "shot tutorial.png\n";
    return s.str();
}

// Plays the chapter's first levels, one launch each, checking the progress file after every one.
void playLevels(const Play& play, FlowRun& run) {
    for (int id = 1; id <= play.c.played; ++id) {
        SCOPED_TRACE(play.c.name + " level " + std::to_string(id));
        std::string script = id == 1 ? firstLaunch(play) : relaunch(play, id);
        script += openFromSelector(play, id) + playLevel(play, id);
        script += id < play.c.levels ? nextLevel(play, id) : continueToNextChapter(play);
        ASSERT_TRUE(run.play(play.flow, script, "level-" + std::to_string(id)));
        ASSERT_EQ(run.document(play.c.progressFile()), progressAfter(play, id));
    }
}

// How many pixels of two shots of one size differ by more than a faint shade.
int differingPixels(const std::filesystem::path& a, const std::filesystem::path& b) {
    SDL_Surface* first = IMG_Load(a.c_str());
    SDL_Surface* second = IMG_Load(b.c_str());
    int count = -1;
    if (first && second && first->w == second->w && first->h == second->h) {
        count = 0;
        for (int y = 0; y < first->h; ++y)
            for (int x = 0; x < first->w; ++x) {
                const SDL_Color p = testsupport::pixelOf(first, x, y), q = testsupport::pixelOf(second, x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++count;
            }
    }
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return count;
}

const json kFreshProgress{{"levels", {{{"id", 1}, {"progress", 0}}}}};

TEST(ChapterFlow, ANewcomerPlaysAWholeChapterThenRelaunchesAndResetsTheGame) {
    const Play play{.flow = {.date = kEnlighten.date}, .p = Places({"iPhone", 750, 1334}), .c = kEnlighten};
    FlowRun run("chapter");
    ASSERT_NO_FATAL_FAILURE(playLevels(play, run));
    EXPECT_EQ(run.document("path-embrace-user.json"), kFreshProgress);
    // Asked twice: "Remind Me Later", then "Never".
    EXPECT_EQ(run.document("rate.dat"),
              (json{{"hasRated", false}, {"canRate", false}, {"currentCheckCount", 0}}));

    ASSERT_TRUE(run.play(play.flow, relaunchAfterTheChapter(play), "relaunch"));
    // No snow out of season: the paused page holds still.
    EXPECT_EQ(differingPixels(run.shots() / "relaunch-paused-a.png", run.shots() / "relaunch-paused-b.png"),
              0);
    EXPECT_EQ(run.document(play.c.progressFile()), progressAfter(play, play.c.levels));
    EXPECT_EQ(run.document("path-embrace-user.json"), kFreshProgress);

    const auto settings = run.document("settings.json");
    ASSERT_TRUE(run.play(play.flow, resetTheGame(play), "reset"));
    for (const char* chapter : {"holiday", "enlighten", "embrace", "enrapture", "endurance"})
        EXPECT_EQ(run.document("path-" + std::string(chapter) + "-user.json"), kFreshProgress) << chapter;
    EXPECT_EQ(run.document("rate.dat"),
              (json{{"hasRated", false}, {"canRate", true}, {"currentCheckCount", 0}}));
    // The volumes stay.
    const auto after = run.document("settings.json");
    for (const char* kept : {"musicVolume", "effectsVolume"})
        EXPECT_EQ(after.value(kept, json()), settings.value(kept, json())) << kept;
}

// A level's paused page shot twice, 100 ms apart: the page itself holds still.
std::string pausedPageTwice() {
    const Places p({"iPhone", 750, 1334});
    return "tap " + p.firstLevel() + "\nwait 5500\nexpect-scene level\ntap " + p.pause() +
           "\nwait 3000\nshot paused-a.png\nwait 100\nshot paused-b.png\n";
}

// In the season the holiday chapter comes first, and snow falls over it (out of season a paused
// page holds still: see the relaunch after the whole chapter).
TEST(ChapterFlow, TheHolidayChapterInItsSeasonPlaysUnderTheSnow) {
    const Play play{.flow = {.date = kHoliday.date}, .p = Places({"iPhone", 750, 1334}), .c = kHoliday};
    FlowRun run("holiday-chapter");
    ASSERT_NO_FATAL_FAILURE(playLevels(play, run));
    const std::string afterLaunch = relaunch(play, play.c.played + 1);
    ASSERT_TRUE(run.play(play.flow, afterLaunch + pausedPageTwice(), "snow"));
    EXPECT_GT(differingPixels(run.shots() / "snow-paused-a.png", run.shots() / "snow-paused-b.png"), 2000);
}

}  // namespace
