// Every screen a player stands on besides the level itself, as the real game shows it on the
// software renderer at 750 × 1334 and at a tall phone's 1125 × 2436: the home menu, the chapter selector
// (still, and with its strip of levels dragged back and forth), the level menu's paused page and completion
// page, and the first step of the first-play tutorial on level 1-1. Each opens through the game's own
// start-up and touches (PlayedGame), with the music's cues held so that the home screens stand still.
//   BM_ScreenFrameAgainstPlain/NAME/WxH: a whole frame against the plain SDL program drawing the same
//       picture (bench/AgainstPlain, pixels checked before and after). Goal: at most 1.1×.
//   BM_ScreenUpdate/NAME: the update half alone. Goal: at most 0.2 ms.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/AgainstPlain.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/Menu.hpp"
#include "game/classes/Paths.hpp"
#include "game/classes/instructions/Level.hpp"
#include "game/classes/level/Menu.hpp"
#include "game/libs/music_cues.hpp"
#include "game/scenes/home.hpp"
#include "game/scenes/level.hpp"

namespace {

using bench::Opening;
using bench::PlayedGame;

// The strip is dragged this far a frame and turns back every so many frames.
constexpr double kScrollStep = 3;
constexpr int kScrollPeriod = 30;

// Drags the selector's strip from its middle, back and forth, one step a frame.
class StripDrag {
  public:
    explicit StripDrag(PlayedGame& game) : game_(game) {}

    // Presses on the strip and drags until the strip follows the finger; why not, empty when it does.
    std::string start() {
        auto* home = game_.homeScene();
        const auto& strip = home ? home->getPaths()->getSelector() : nullptr;
        if (!strip) return "the selector has no strip";
        strip->localToContent(0, 0, x_, y_);
        x_ += 160, y_ += 10;
        game_.press(x_, y_);
        const double before = strip->getContentPosition();
        for (int i = 0; i < 10; ++i) step();
        if (strip->getContentPosition() == before) return "the strip does not follow the drag";
        return "";
    }
    // One frame of the drag.
    void step() {
        x_ += direction_ * kScrollStep;
        if (++frames_ == kScrollPeriod) direction_ = -direction_, frames_ = 0;
        game_.move(x_, y_);
    }
    const display::DisplayObject* content() const {
        return game_.homeScene()->getPaths()->getSelector()->content().get();
    }

  private:
    PlayedGame& game_;
    double x_ = 0, y_ = 0;
    double direction_ = -1;  // towards the later levels first
    int frames_ = 0;
};

// One screen: how the game is opened, how it is brought to the screen (why not, empty when it
// is), and what the scrolling strip is, when one scrolls.
struct Screen {
    std::string name;
    bench::PlayedGameOptions options;
    std::function<std::string(PlayedGame&)> reach;
    bool scrolls = false;
};

std::string heldHome(PlayedGame& game) {
    auto* home = game.homeScene();
    if (!home || !home->getMenu()) return "the home menu is not on show";
    if (music::isTimerRunning()) return "the music's cues are not held";
    return "";
}

std::string homeMenu(PlayedGame& game) {
    if (auto problem = heldHome(game); !problem.empty()) return problem;
    if (game.homeScene()->getMenu()->getState() != game::Menu::State::Home) return "the menu is not at home";
    return "";
}

std::string selector(PlayedGame& game) {
    if (auto problem = heldHome(game); !problem.empty()) return problem;
    if (game.homeScene()->getMenu()->getState() != game::Menu::State::Paths)
        return "the selector is not open";
    return "";
}

// The level settled, then its pause control tapped and the page built.
std::string pausedPage(PlayedGame& game) {
    game.advance(5000);
    auto* menu = game.levelMenu();
    if (!menu || !game.level()) return "the level scene made no menu";
    game.tap(*menu->getControl(game::level::Menu::Kind::Pause).group);
    game.advance(3000);
    if (menu->getPageFlow().getMode() != "paused" || !menu->getPageFlow().getContent())
        return "the paused page is not open";
    return "";
}

// The level plays itself to the end; the completion page opens and its items fade in.
std::string completionPage(PlayedGame& game) {
    for (int second = 0; second < 30; ++second) {
        game.advance(1000);
        auto* menu = game.levelMenu();
        if (menu && menu->getPageFlow().getMode() == "complete" && menu->getPageFlow().getContent()) {
            game.advance(3000);
            return "";
        }
    }
    return "the completion page did not open";
}

// The tutorial asks how to go on; "Show me how to play" leads to its first step.
std::string tutorialStep(PlayedGame& game) {
    game.advance(3000);
    auto* scene = game.levelScene();
    auto* tutorial =
        scene ? dynamic_cast<game::instructions::Level*>(scene->getLevelInstructions().get()) : nullptr;
    if (!tutorial) return "the level shows no tutorial";
    game.tap(display::contentWidth() / 2, 0.4 * display::contentHeight());
    game.advance(3000);
    if (tutorial->getCurrentStep() != game::instructions::Level::kStep1)
        return "the tutorial is not at step 1";
    if (tutorial->getCallouts().empty()) return "step 1 shows no callout";
    return "";
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> table{
        {"home", {.opening = Opening::Home}, homeMenu},
        {"selector", {.opening = Opening::Selector}, selector},
        {"selector_scrolling", {.opening = Opening::Selector}, selector, true},
        {"paused_5_23", {.pathid = 5, .levelid = 23}, pausedPage},
        {"complete_1_2", {.pathid = 1, .levelid = 2, .demo = true}, completionPage},
        {"tutorial_1_1", {.pathid = 1, .levelid = 1, .onboarded = false}, tutorialStep},
    };
    return table;
}

// The game on the screen, with the update that one of its frames runs; null with an error set.
struct Opened {
    std::unique_ptr<PlayedGame> game;
    std::unique_ptr<StripDrag> drag;
    std::function<void()> update;
};

Opened open(benchmark::State& state, const Screen& screen) {
    Opened opened;
    opened.game = std::make_unique<PlayedGame>(screen.options);
    PlayedGame& game = *opened.game;
    if (auto problem = screen.reach(game); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return {};
    }
    opened.update = [&game] { game.frame(); };
    if (screen.scrolls) {
        opened.drag = std::make_unique<StripDrag>(game);
        if (auto problem = opened.drag->start(); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return {};
        }
        opened.update = [drag = opened.drag.get()] { drag->step(); };
    }
    return opened;
}

// The sizes every screen is measured at: the default phone and a tall one.
struct Size {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{750, 1334}, {1125, 2436}};

void BM_ScreenFrameAgainstPlain(benchmark::State& state, Screen screen, Size size) {
    screen.options.pixelWidth = size.width, screen.options.pixelHeight = size.height;
    Opened opened = open(state, screen);
    if (!opened.game) return;
    PlayedGame& game = *opened.game;
    const StripDrag* drag = opened.drag.get();
    bench::raceAgainstPlain(
        state, game,
        {.update = opened.update,
         .read = [&game, drag] { return bench::readScene(game.level(), drag ? drag->content() : nullptr); },
         .scrollPeriod = drag ? kScrollPeriod : 0,
         .name = screen.name + "_" + size.name(),
         .label = screen.name + ", " + std::to_string(size.width) + " x " + std::to_string(size.height)});
}

void BM_ScreenUpdate(benchmark::State& state, const Screen& screen) {
    Opened opened = open(state, screen);
    if (!opened.game) return;
    for (auto _ : state) opened.update();
    state.SetLabel(screen.name + ", update only");
}

const bool registered = [] {
    for (const Screen& screen : screens()) {
        for (const Size& size : kSizes)
            benchmark::RegisterBenchmark(
                ("BM_ScreenFrameAgainstPlain/" + screen.name + "/" + size.name()).c_str(),
                BM_ScreenFrameAgainstPlain, screen, size)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->MinTime(2);
        benchmark::RegisterBenchmark(("BM_ScreenUpdate/" + screen.name).c_str(), BM_ScreenUpdate, screen)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
