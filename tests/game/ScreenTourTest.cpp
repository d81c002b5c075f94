// Every kind of screen a player meets, in every language, through the real executable: the
// opening scenes, the home menu with about, the daily section, settings, the reset question and
// the leaderboards, the chapter selector open and locked, the first-play tutorial step by step with
// the palette held, a level and its paused and completion pages, the restart scene between levels,
// the hint tutorial, a refused undo, the moment of the rating prompt, and the holiday chapter under the
// snow. Each step is checked by scene (and in English by its text) and shot at the device's
// pixels; TESSIVA_SHOTS_DIR=DIR keeps the shots there, one folder per language and screen, with a
// contact sheet of each in DIR/sheets, to look at every language at once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/display/PngFile.hpp"

#include "game/libs/language.hpp"
#include "tests/support/FlowScript.hpp"

using testsupport::Flow;
using testsupport::FlowRun;
using testsupport::Places;
using testsupport::Screen;

namespace {

class Tour {
  public:
    explicit Tour(const Flow& flow) : flow_(flow), p_(flow.screen) {}

    std::string script() const { return s_.str(); }
    Tour& line(const std::string& text) {
        s_ << text << "\n";
        return *this;
    }
    Tour& wait(int ms) { return line("wait " + std::to_string(ms)); }
    Tour& tap(const std::string& at) { return line("tap " + at); }
    Tour& scene(const std::string& name) { return line("expect-scene " + name); }
    Tour& shot(const std::string& name) { return line("shot " + name + ".png"); }
    Tour& expectSetting(const std::string& key, const std::string& value) {
        return line("expect-setting " + key + " " + value);
    }
    // A text the English screens must show.
    Tour& text(const std::string& english) {
        return flow_.language == "en" ? line("expect-text " + english) : *this;
    }
    Tour& swap(const testsupport::Swap& swap) {
        s_ << testsupport::swapLines(swap);
        return *this;
    }
    const Places& places() const { return p_; }
    std::string fraction(double of) const { return p_.at(p_.width / 2, of * p_.height); }

  private:
    Flow flow_;
    Places p_;
    std::ostringstream s_;
};

// Launch, intro and the home menu with its sections.
void opening(Tour& t) {
    const auto& p = t.places();
    t.wait(1200).scene("default").shot("01-logo");
    t.wait(5000).scene("splash").text("tap to continue").shot("02-splash");
    t.tap(p.centre()).scene("definition").wait(5000).shot("03-definition");
    t.wait(8000).scene("home").wait(1000).shot("04-home");
    t.tap(p.at(p.about)).wait(2500).shot("05-about").tap(p.at(p.sectionClose)).wait(1500);
    // On a tablet the home row answers again only some 2 s after this section closes.
    t.tap(p.at(p.daily))
        .wait(2500)
        .text("the last 30 days")
        .shot("05b-daily")
        .tap(p.at(p.sectionClose))
        .wait(3000);
    t.tap(p.at(p.settings)).wait(2500).text("reset game").shot("06-settings");
    // The question is the system's own dialog over the section; "No" keeps everything.
    t.line("answer 1")
        .tap(p.at(p.reset))
        .wait(300)
        .expectSetting("introShown", "true")
        .shot("07-reset-asked");
    t.tap(p.at(p.sectionClose)).wait(1500);
    t.tap(p.at(p.leaderboards)).wait(300).text("Leaderboards").shot("08-leaderboards");
    t.line("key back").wait(500).scene("home");
}

// The chapter selector open, then the locked chapter after it and its message, then back.
void selector(Tour& t) {
    const auto& p = t.places();
    const std::string left = p.at(0.2 * p.width, p.height - 50), right = p.at(0.8 * p.width, p.height - 50);
    t.tap(p.play()).wait(2000).scene("home").text("swipe to select a level").shot("09-selector");
    t.line("drag " + right + " " + left + " 300").wait(2000).shot("10-selector-locked");
    t.tap(p.firstLevel()).wait(600).text("complete the previous chapter to unlock").shot("11-locked-message");
    t.wait(2500).line("drag " + left + " " + right + " 300").wait(2000).text("enlighten");
}

// Level 1 with the whole first-play tutorial, then solved; its completion page.
void tutorial(Tour& t, const nlohmann::json& level) {
    const auto& p = t.places();
    const auto swaps = testsupport::solution(level);
    t.tap(p.firstLevel()).wait(3000).scene("level").text("Show me how to play").shot("12-tutorial-ask");
    t.tap(p.showMeHowToPlay()).wait(2000).shot("13-tutorial-1");
    t.tap(t.fraction(0.2)).wait(2000).shot("14-tutorial-2");
    t.tap(t.fraction(0.8)).wait(2000).shot("15-tutorial-3");
    t.tap(t.fraction(0.8)).wait(2000).shot("16-tutorial-4");
    // The tutorial's swap is the first of the level's solution.
    t.line("tap-block 1 2").wait(2000).shot("17-tutorial-5");
    t.line("tap-block 2 2").wait(2000).shot("18-tutorial-6");
    t.tap(t.fraction(0.8)).wait(2000).shot("19-tutorial-7");
    t.line("press " + p.eye()).wait(800).shot("20-tutorial-eye-held").line("release " + p.eye());
    t.wait(2500).shot("21-tutorial-8");
    t.tap(t.fraction(0.8)).wait(2000).shot("22-tutorial-9");
    t.tap(t.fraction(0.5)).wait(2000).shot("23-tutorial-pause");
    t.tap(p.pause()).wait(3000).shot("24-tutorial-paused");
    t.tap(t.fraction(0.5)).wait(2000).shot("25-tutorial-failing");
    t.line("tap-block 3 2").wait(2000).line("tap-block 1 2").wait(2500).shot("26-tutorial-failed");
    t.tap(p.centre()).wait(2000).shot("27-tutorial-undo");
    t.tap(p.undo()).wait(3000).text("tutorial complete!").shot("28-tutorial-complete");
    t.tap(p.centre()).wait(1500).expectSetting("onboarded", "true");
    for (size_t k = 1; k < swaps.size(); ++k) t.swap(swaps[k]);
    t.wait(4000).scene("level").text("next level").shot("29-complete");
}

// The next level through the restart scene; its board, the palette held, the paused page, and
// the way back to the selector with its leaderboards.
void level(Tour& t, int rows) {
    const auto& p = t.places();
    t.tap(p.nextLevel(rows)).wait(1700).scene("restart").shot("30-restart");
    t.wait(4300).scene("level").shot("31-level");
    t.line("press " + p.eye()).wait(800).shot("32-eye-held").line("release " + p.eye()).wait(1000);
    t.tap(p.pause()).wait(3000).text("resume").shot("33-paused");
    t.tap(p.closePage()).wait(4300).scene("home").text("enlighten");
    t.tap(p.selectorLeaderboards()).wait(300).text("Your best scores").shot("34-selector-leaderboards");
    t.line("key back").wait(500).scene("home");
}

// The first level with hints: its tutorial, then a swap, an undo and a refused second undo.
void hints(Tour& t, const nlohmann::json& level) {
    const auto& p = t.places();
    const auto swaps = testsupport::solution(level);
    t.line("open-level 2 12").wait(4500).scene("level").text("hints can be used to").shot("35-hint-1");
    t.tap(p.centre()).wait(1500).shot("36-hint-2");
    t.tap(p.centre()).wait(1500).shot("37-hint-3");
    t.tap(p.hints()).wait(2500).shot("38-hint-4");
    t.tap(p.centre()).wait(1500).shot("39-hint-ending");
    t.tap(p.centre()).wait(1500).swap(swaps[1]);
    t.tap(p.undo()).wait(1000).tap(p.undo()).wait(300);
    t.text("you may only undo your most recent move").shot("40-undo-refused").wait(2500);
    t.tap(p.restartShortcut()).wait(600).shot("41-restarting").wait(4000);
}

// The rating prompt's moment, after level 15 (the prompt itself is the system's own dialog).
void rating(Tour& t, const nlohmann::json& level) {
    const auto swaps = testsupport::solution(level);
    t.line("open-level 2 15").wait(4500).scene("level");
    for (size_t k = 0; k < swaps.size(); ++k) {
        if (k + 1 == swaps.size()) t.line("answer 2");
        t.swap(swaps[k]);
    }
    t.wait(2100)
        .shot("42-rating-asked")
        .wait(2500)
        .expectSetting("ratingEnabled", "true")
        .shot("43-complete");
}

std::string tourOutOfSeason(const Flow& flow) {
    Tour t(flow);
    opening(t);
    selector(t);
    tutorial(t, testsupport::shippedLevel(2, 1));
    level(t, static_cast<int>(testsupport::shippedLevel(2, 1)["h"].size()));
    hints(t, testsupport::shippedLevel(2, 12));
    rating(t, testsupport::shippedLevel(2, 15));
    return t.script();
}

// The holiday season: the holiday showcase on the home menu, the chapter and a level under the snow.
std::string tourInSeason(const Flow& flow) {
    Tour t(flow);
    const auto& p = t.places();
    t.wait(1200).wait(5000).scene("splash").tap(p.centre()).wait(13000).scene("home").shot("50-holiday-home");
    t.tap(p.play()).wait(2500).text("holiday").shot("51-holiday-selector");
    t.tap(p.firstLevel()).wait(3000).scene("level").tap(p.iKnowHowToPlay()).wait(2500);
    t.tap(p.centre()).wait(1000).shot("52-holiday-level");
    t.tap(p.pause()).wait(3000).shot("53-holiday-paused");
    return t.script();
}

// Every shot of a tour side by side, in the order taken, each cut to a fixed width.
::testing::AssertionResult writeSheet(const std::vector<std::filesystem::path>& shots,
                                      const std::filesystem::path& sheet) {
    constexpr int kColumns = 9, kWidth = 250, kGap = 6;
    std::vector<SDL_Surface*> pictures;
    int cellHeight = 0;
    for (const auto& file : shots) {
        SDL_Surface* picture = IMG_Load(file.c_str());
        if (!picture) return ::testing::AssertionFailure() << file << " cannot be read";
        pictures.push_back(picture);
        cellHeight = std::max(cellHeight, picture->h * kWidth / picture->w);
    }
    if (pictures.empty()) return ::testing::AssertionFailure() << "no shots";
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
        0, kColumns * (kWidth + kGap) + kGap, rows * (cellHeight + kGap) + kGap, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return ::testing::AssertionFailure() << SDL_GetError();
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 40, 40, 40, 255));
    for (size_t i = 0; i < pictures.size(); ++i) {
        SDL_Rect to{kGap + static_cast<int>(i % kColumns) * (kWidth + kGap),
                    kGap + static_cast<int>(i / kColumns) * (cellHeight + kGap), kWidth,
                    pictures[i]->h * kWidth / pictures[i]->w};
        SDL_BlitScaled(pictures[i], nullptr, out, &to);
        SDL_FreeSurface(pictures[i]);
    }
    std::filesystem::create_directories(sheet.parent_path());
    const auto error = display::writePng({out->w, out->h, out->pitch, out->pixels}, sheet);
    SDL_FreeSurface(out);
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

}  // namespace

class ScreenTour : public ::testing::TestWithParam<std::tuple<Screen, const char*>> {};

TEST_P(ScreenTour, EveryScreenShowsInTheLanguage) {
    const auto& [screen, language] = GetParam();
    const std::string label = std::string(language) + "-" + testsupport::name(screen);
    const Flow summer{
        .screen = screen, .language = language, .extraArguments = {"--simulator", "--switch", "DEBUG"}};
    FlowRun run(label);
    EXPECT_TRUE(run.play(summer, tourOutOfSeason(summer), "tour"));
    Flow winter = summer;
    winter.date = "2026-12-23";
    FlowRun holiday(label);
    EXPECT_TRUE(holiday.play(winter, tourInSeason(winter), "holiday"));
    if (const char* keep = std::getenv("TESSIVA_SHOTS_DIR")) {
        auto shots = run.shotFiles();
        shots.insert(shots.end(), holiday.shotFiles().begin(), holiday.shotFiles().end());
        EXPECT_TRUE(writeSheet(shots, std::filesystem::path(keep) / "sheets" / (label + ".png")));
    }
}

// Every language on the default phone; English, Japanese and German (the longest texts) also on a
// tall phone and a retina tablet.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreenTour,
                         ::testing::Combine(::testing::Values(Screen{"iPhone", 750, 1334}),
                                            ::testing::ValuesIn(globals::LOCALIZATIONS)),
                         [](const auto& caseInfo) {
                             return testsupport::name(std::get<0>(caseInfo.param)) + "_" +
                                    std::get<1>(caseInfo.param);
                         });
INSTANTIATE_TEST_SUITE_P(OtherScreens, ScreenTour,
                         ::testing::Combine(::testing::Values(Screen{"iPhone", 1125, 2436},
                                                              Screen{"iPad", 1536, 2048}),
                                            ::testing::Values("en", "ja", "de")),
                         [](const auto& caseInfo) {
                             return testsupport::name(std::get<0>(caseInfo.param)) + "_" +
                                    std::get<1>(caseInfo.param);
                         });
