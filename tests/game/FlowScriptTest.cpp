// The whole game by script through the real executable, from a fresh documents folder: the
// opening scenes, the home menu, the chapter selector, the first level with its tutorial skipped
// and then solved by the taps its own file gives, the next level and back to the selector; the
// same in the holiday season; and a second launch that goes straight from the splash to the home
// menu. Each step is checked by scene, setting or text and shot at the device's pixels.
// TESSIVA_SHOTS_DIR=DIR keeps the shots there, one folder per run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <tuple>

#include "tests/support/FlowScript.hpp"

using testsupport::Flow;
using testsupport::FlowRun;
using testsupport::name;
using testsupport::Places;
using testsupport::Screen;

namespace {

// The level solved from its start board, a swap at a time.
std::string solution(const nlohmann::json& level) {
    std::string lines;
    for (const auto& swap : testsupport::solution(level)) lines += testsupport::swapLines(swap);
    return lines;
}

// The script of a first launch from the maker's logo to the selector after level 2.
std::string firstLaunch(const Flow& flow, int pathid, const std::string& chapter) {
    const Places p(flow.screen);
    const auto level = testsupport::shippedLevel(pathid, 1);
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
    [](const auto& caseInfo) {
        return name(std::get<0>(caseInfo.param)) + "_" + std::get<1>(caseInfo.param);
    });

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
