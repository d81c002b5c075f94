// Seeded storms of input on every screen of the game: taps, drags, swipes, long presses, several
// fingers, taps faster than frames, cancelled and stray touches, back keys, suspend and resume,
// alert answers, with time passing between them, in bursts that each begin on the screen. The game
// must never crash (the sanitizer build proves what is undefined) and never wedge: after each
// burst and a calm, no change of scene hangs, a level's pause control still opens its page, and
// the game still finds its way home, where the settings control still opens its section.
// TESSIVA_STORM_SEED=N replays a storm (the seed of each is printed as it starts);
// TESSIVA_STORM_EVENTS=N changes how many events it sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>

#include "engine/display/Display.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Composer.hpp"
#include "game/classes/instructions/Level.hpp"
#include "game/libs/calendar.hpp"
#include "tests/game/storm/Screens.hpp"
#include "tests/game/storm/Storm.hpp"

namespace {

using storm::GameOptions;
using storm::Player;
using storm::Screens;
using Step = game::instructions::Level::Step;
using Tutorial = game::instructions::Level;
using Result = ::testing::AssertionResult;

// Total for one screen, shared out by integer division: 10000 over five bursts is 2000 events
// each, and under the sanitizers 10000 / 8 = 1250, so 250 each.
constexpr int kEvents = 10000;
constexpr int kBursts = 5;
// Every step of the game runs some ten times slower under the sanitizers; there a storm is an eighth
// as long, so that the whole set stays within a minute or so.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizedShare = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The call sits in
// an #if of its own because a preprocessor without __has_feature could not parse it in the #elif
// above.
constexpr int kSanitizedShare = 8;
#else
constexpr int kSanitizedShare = 1;
#endif
#else
constexpr int kSanitizedShare = 1;
#endif
constexpr int kEyeFinger = 9;

struct Device {
    const char* model;
    int width, height;
};
// Each burst takes the next entry by its number, so with five bursts and five entries every shape
// of screen is stormed once. An entry beyond kBursts would not be reached.
const Device kDevices[] = {
    {"iPhone", 750, 1334}, {"iPhone", 1125, 2436}, {"iPad", 1536, 2048},
    {"iPhone", 640, 960},  {"iPad", 768, 1024},
};

// One row of the table below. The player's state is written before the launch; reach then drives
// the running game to the screen, and its failure ends the test before any event is sent.
struct Screen {
    const char* name;
    std::optional<Player> player;  // none: a new player's first launch
    // Gets the storm as well as the screens, so that it can reserve a finger before the first
    // event.
    std::function<Result(Screens&, storm::Storm&)> reach;
    GameOptions options{};
    int events = kEvents;  // fewer only where the game's own steps are slow
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

Result homeSection(Screens& s, const std::string& control, game::MenuSection::Kind kind) {
    // A failed step is handed back as it is, so the assertion's message names the step that went
    // wrong and not a later one.
    if (auto home = s.homeMenu(); !home) return home;
    s.tapHome(control);
    return s.until(
        [&] {
            // Looked up again at each poll, since the menu or its section may not be there yet.
            // The wait ends only when the close control is enabled too, not as soon as the section
            // exists.
            auto* m = s.menu();
            return m && m->getSection() && m->getSection()->getKind() == kind && m->isEnabled("close");
        },
        "the section of " + control);
}

// `open` is the state the chapter is expected to be in, not a request: the wait fails if chapter
// `pathid` is current but its isOpen() differs.
Result selector(Screens& s, int pathid, bool open) {
    if (auto home = s.homeMenu(); !home) return home;
    s.tapHome("play");
    auto shown = s.until(
        [&] {
            auto* p = s.paths();
            return p && p->getCurrentArrangementID() == pathid && p->isOpen() == open &&
                   s.menu()->getState() == game::Menu::State::Paths;
        },
        "the chapter selector");
    s.game().world.advance(1500);  // its entrance
    return shown;
}

// The mode alone is not enough: the page must also have its content and at least one item before
// the storm begins on it.
Result levelPage(Screens& s, const std::string& mode) {
    return s.until(
        [&] {
            auto* m = s.levelMenu();
            return m && m->getPageFlow().getMode() == mode && m->getPageFlow().getContent() &&
                   !m->getPageFlow().getPage().getItems().empty();
        },
        "the " + mode + " page");
}

// Starts level 1 of chapter 2 straight from the home scene, without going through the selector,
// then walks the tutorial forward to the step.
Result tutorialAt(Screens& s, Step step) {
    if (auto home = s.homeMenu(); !home) return home;
    s.home()->playLevel(2, 1);
    if (auto level = s.follow("level"); !level) return level;
    return s.walkTutorialTo(step);
}

Screen tutorialScreen(const char* name, Step step) {
    // The step is captured by value because the lambda is kept in kScreens and runs long after
    // this call has returned.
    return {name, Player{.onboarded = false, .openLevels = 1},
            [step](Screens& s, storm::Storm&) { return tutorialAt(s, step); }};
}

// A name serves both as the test's name and as the source of its default seed. It must be unique
// and made of letters, digits and underscores, and renaming a screen gives it a different storm.
const Screen kScreens[] = {
    {"logo", std::nullopt, [](Screens& s, storm::Storm&) { return s.follow("default", 2000); }},
    {"splash", std::nullopt, [](Screens& s, storm::Storm&) { return s.follow("splash"); }},
    {"definition", std::nullopt,
     [](Screens& s, storm::Storm&) {
         if (auto splash = s.follow("splash"); !splash) return splash;
         return s.until(
             [&] {
                 // Checked before the tap, so that once the definition is up no further tap lands
                 // on it.
                 if (composer::getSceneName() == "definition") return true;
                 s.game().world.tap(display::contentWidth() / 2, display::contentHeight() / 2);
                 return false;
             },
             "the definition");
     }},
    {"home", Player{}, [](Screens& s, storm::Storm&) { return s.homeMenu(); }},
    {"home_holiday", Player{.lastPath = 1}, [](Screens& s, storm::Storm&) { return s.homeMenu(); },
     GameOptions{.month = 12, .day = 5}},
    {"about", Player{},
     [](Screens& s, storm::Storm&) { return homeSection(s, "about", game::MenuSection::Kind::About); }},
    {"settings", Player{},
     [](Screens& s, storm::Storm&) { return homeSection(s, "settings", game::MenuSection::Kind::Settings); }},
    {"reset_confirmation", Player{},
     [](Screens& s, storm::Storm&) {
         if (auto open = homeSection(s, "settings", game::MenuSection::Kind::Settings); !open) return open;
         s.tapHome("reset");
         return s.until([&] { return s.game().world.native().alertUp() != nullptr; }, "the confirmation");
     }},
    {"daily_section", Player{},
     [](Screens& s, storm::Storm&) { return homeSection(s, "daily", game::MenuSection::Kind::Daily); }},
    {"daily_level", Player{},
     [](Screens& s, storm::Storm&) {
         if (auto home = s.homeMenu(); !home) return home;
         // The date is read when the screen is reached, after the world has been set up, and not
         // when this table is built.
         s.home()->playDaily(calendar::formatDate(calendar::today()));
         return s.follow("level");
     }},
    {"selector_open", Player{}, [](Screens& s, storm::Storm&) { return selector(s, 2, true); }},
    {"selector_locked", Player{.lastPath = 3},
     [](Screens& s, storm::Storm&) { return selector(s, 3, false); }},
    {"level", Player{}, [](Screens& s, storm::Storm&) { return s.playLevel(2, 3); }},
    {"level_eye_held", Player{},
     [](Screens& s, storm::Storm& storm) {
         if (auto level = s.playLevel(2, 3); !level) return level;
         const auto box = s.levelMenu()->getControl(game::level::Menu::Kind::Reveal).group->contentBounds();
         // Reserved before it is pressed, and no Ended phase is sent here, so the control is still
         // held when the storm starts.
         storm.reserveFinger(kEyeFinger);
         s.game().world.touch(display::TouchPhase::Began, (box.xMin + box.xMax) / 2,
                              (box.yMin + box.yMax) / 2, kEyeFinger);
         return ::testing::AssertionSuccess();
     }},
    {"level_hints", Player{},
     [](Screens& s, storm::Storm&) {
         if (auto level = s.playLevel(3, 5); !level) return level;
         s.tapObject(s.levelMenu()->getControl(game::level::Menu::Kind::Hints).group);
         return ::testing::AssertionSuccess();
     }},
    {"hint_tutorial", Player{.hintsShown = false},
     [](Screens& s, storm::Storm&) {
         if (auto level = s.playLevel(3, 5); !level) return level;
         return s.until([&] { return s.levelScene()->getHintInstructions() != nullptr; },
                        "the hint tutorial");
     }},
    {"paused_page", Player{},
     [](Screens& s, storm::Storm&) {
         if (auto level = s.playLevel(2, 3); !level) return level;
         // The tap waits until the pause control is ready; sent earlier, it might open nothing and
         // the wait for the page would then fail.
         auto shown = s.until([&] { return s.pauseReady(); }, "the pause control");
         if (!shown) return shown;
         s.tapObject(s.levelMenu()->getControl(game::level::Menu::Kind::Pause).group);
         return levelPage(s, "paused");
     }},
    {"completion_page", Player{},
     [](Screens& s, storm::Storm&) {
         if (auto level = s.playLevel(2, 3); !level) return level;
         // The bound keeps a level that never completes from looping forever; after 100 swaps the
         // wait for the page reports the failure instead.
         for (int swaps = 0; swaps < 100 && !s.level()->isCompleted(); ++swaps) s.playNextSwap();
         return levelPage(s, "complete");
     }},
    tutorialScreen("tutorial_ask", Tutorial::kAsk),
    tutorialScreen("tutorial_palette", Tutorial::kStep1),
    tutorialScreen("tutorial_first_swap", Tutorial::kStep4),
    tutorialScreen("tutorial_eye", Tutorial::kStep7),
    tutorialScreen("tutorial_pause", Tutorial::kStep10),
    tutorialScreen("tutorial_failure", Tutorial::kFailure),
    tutorialScreen("tutorial_ending", Tutorial::kEnding),
    {"restart", Player{},
     [](Screens& s, storm::Storm&) {
         if (auto home = s.homeMenu(); !home) return home;
         composer::gotoScene("restart", {.effect = "", .time = 0, .params = {{"pathid", 2}, {"levelid", 4}}});
         return s.follow("restart", 100);
     }},
    // Every level the editor makes is drawn twice into pictures: half a storm.
    {"editor", std::nullopt, [](Screens& s, storm::Storm&) { return s.follow("generate", 60000); },
     GameOptions{.editor = true}, kEvents / 2},
};

// A seed from the environment applies to every screen that runs, so a replay should also filter
// for the one test. Text that is no number reads as 0.
uint64_t seedOf(const Screen& screen) {
    if (const char* asked = std::getenv("TESSIVA_STORM_SEED")) return std::strtoull(asked, nullptr, 10);
    uint64_t hash = 1469598103934665603ull;  // FNV-1a of the name: each screen its own storm
    // The cast keeps the hash the same on platforms where plain char is signed and where it is
    // not.
    for (const char* c = screen.name; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    return hash % 1000000007ull;
}

int eventCount(const Screen& screen) {
    const char* asked = std::getenv("TESSIVA_STORM_EVENTS");
    // An asked count is not divided by the sanitizer share: to repeat a sanitizer storm of 1250
    // events in a plain build, ask for 1250. A count below 5 leaves each burst with none.
    return asked ? std::atoi(asked) : screen.events / kSanitizedShare;
}

class Storms : public testing::TestWithParam<Screen> {};

TEST_P(Storms, NeverCrashNorWedge) {
    const Screen& screen = GetParam();
    const uint64_t seed = seedOf(screen);
    // Printed before anything runs, so the seed is known even if the process crashes and no
    // assertion gets to report.
    std::cerr << "storm on " << screen.name << ": TESSIVA_STORM_SEED=" << seed << " replays it\n";
    SCOPED_TRACE("TESSIVA_STORM_SEED=" + std::to_string(seed));

    // In bursts, each from a new install on the screen and each on another device.
    for (int burst = 1; burst <= kBursts; ++burst) {
        const Device& device = kDevices[(burst - 1) % std::size(kDevices)];
        SCOPED_TRACE("burst " + std::to_string(burst) + " on " + device.model + " " +
                     std::to_string(device.width) + "x" + std::to_string(device.height));
        // The screens and the storm hold on to this world, so it is declared first and destroyed
        // last in each burst.
        storm::GameWorld game({.model = device.model,
                               .pixelWidth = device.width,
                               .pixelHeight = device.height,
                               .year = screen.options.year,
                               .month = screen.options.month,
                               .day = screen.options.day,
                               .editor = screen.options.editor,
                               .seed = seed});
        // Must come before the launch, so that the game starts with this state; with no player
        // nothing is written and it starts as a new install.
        if (screen.player) storm::writePlayer(*screen.player);
        game.launch();
        Screens screens(game);
        // The world keeps the same seed in all bursts while the storm's seed moves on by one, so
        // one printed number brings back five different storms.
        storm::Storm storm(game, seed + burst);
        ASSERT_TRUE(screen.reach(screens, storm));

        storm.run(eventCount(screen) / kBursts);
        storm.calm();
        // Read before the checks below, which lead the game away from the scene the storm left it
        // on.
        const std::string endedOn = composer::getSceneName();
        EXPECT_EQ(storm.failedEnds(), 0) << "the game ended with a failure\n" << storm.recent();
        // Comes before the checks that use the controls, which need a scene that has settled.
        // These are EXPECTs, so one failure does not hide what the others find.
        EXPECT_TRUE(screens.until([] { return !composer::isChanging(); }, "the end of the change of scene"))
            << storm.recent();
        if (screen.options.editor) {
            EXPECT_TRUE(screens.editorGoesOn()) << storm.recent();
        } else {
            EXPECT_TRUE(screens.answers()) << "the last events:\n" << storm.recent();
        }
        std::cerr << "storm on " << screen.name << ", burst " << burst << " on " << device.model << " "
                  << device.width << "x" << device.height << ": " << storm.scenesStormed()
                  << "; launched again " << storm.relaunches() << " times; ended on " << endedOn << "\n";
        // Catches failed EXPECTs as well, after the summary is printed; the remaining bursts are
        // skipped so the first failure's report stays the last.
        if (HasFailure()) return;
    }
}

// Names the tests by screen instead of by index, so one can be chosen with a filter such as
// Storm/Storms.NeverCrashNorWedge/level_hints.
INSTANTIATE_TEST_SUITE_P(Storm, Storms, testing::ValuesIn(kScreens),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
