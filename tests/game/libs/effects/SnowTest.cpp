// The holiday snow over the whole app: its layer above every scene, the flake period of each kind
// of device, the fall of every flake on every frame, and a stop that leaves nothing running.
#include "game/libs/effects/snow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/switches.hpp"
#include "game/startup.hpp"
#include "tests/support/World.hpp"

namespace {

using game::Snowflake;

// The pointers do not own the flakes and are good only until a flake is removed, so fetch them
// again after advancing the world. Without a layer the list is empty.
std::vector<Snowflake*> flakes() {
    std::vector<Snowflake*> out;
    if (auto layer = snow::getLayer()) {
        for (const auto& child : layer->children()) out.push_back(dynamic_cast<Snowflake*>(child.get()));
    }
    return out;
}

// Gives 0 both for an empty layer and for no layer; use snow::isCreated to tell the two apart.
size_t flakeCount() {
    auto layer = snow::getLayer();
    return layer ? layer->numChildren() : 0;
}

// The fixed default seed makes random draws repeat from run to run. Sizes are in device pixels,
// not content units.
testsupport::WorldOptions deviceOptions(const char* model, int width, int height, uint64_t seed = 1) {
    return {.model = model, .pixelWidth = width, .pixelHeight = height, .seed = seed};
}

TEST(Snow, FlakesComeAtThePeriodOfTheDeviceClass) {
    struct Case {
        const char* model;
        int width, height;
        int period;  // 0: drawn from 150 to 200
    };
    // The model alone does not decide: an iPhone of 960 pixels height draws its period, while
    // taller ones use 85. iPads split the same way between 1024 and 2048, and the other devices
    // listed draw theirs.
    const Case cases[] = {
        {"iPhone", 640, 960, 0},    {"iPhone", 750, 1334, 85}, {"iPhone", 1125, 2436, 85},
        {"iPad", 768, 1024, 0},     {"iPad", 1536, 2048, 65},  {"iPad", 2048, 2732, 65},
        {"Nexus 5", 1080, 1920, 0}, {"Mac", 1440, 900, 0},
    };
    for (const auto& c : cases) {
        testsupport::World world(deviceOptions(c.model, c.width, c.height));
        const std::string device = std::string(c.model) + " " + std::to_string(c.height);
        snow::start();
        const int period = snow::TIMER_ITERATION();
        if (c.period) {
            EXPECT_EQ(period, c.period) << device;
        } else {
            EXPECT_GE(period, 150) << device;
            EXPECT_LE(period, 200) << device;
        }
        // One flake at once, then one a period (none has reached the bottom within a second).
        EXPECT_EQ(flakeCount(), 1u) << device;
        world.advance(1000);
        // The division drops the remainder: a period of 85 gives 1 + 11 = 12 flakes after a
        // second, 65 gives 1 + 15 = 16, and a drawn 200 gives 1 + 5 = 6.
        EXPECT_EQ(flakeCount(), 1u + 1000 / period) << device;
    }
}

TEST(Snow, TheDrawnPeriodHoldsForTheWholeRunAndVariesBetweenRuns) {
    std::set<int> periods;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        // A new world for each seed, so the period is drawn again; within one world, stopping and
        // starting must not redraw it.
        testsupport::World world(deviceOptions("iPhone", 640, 960, seed));
        snow::start();
        const int period = snow::TIMER_ITERATION();
        ASSERT_GE(period, 150);
        ASSERT_LE(period, 200);
        periods.insert(period);
        world.advance(500);
        snow::stop();
        world.advance(500);
        snow::start();
        EXPECT_EQ(snow::TIMER_ITERATION(), period);
    }
    // There are 51 whole numbers from 150 to 200. More than 10 different ones in 30 seeds rules
    // out a fixed period without demanding an even spread.
    EXPECT_GT(periods.size(), 10u);
}

TEST(Snow, StartMakesItsLayerInFrontOfEverySceneAndTheOverlay) {
    testsupport::World world;
    // Put on the overlay before the snow, so that the layer has something to be in front of.
    auto mark = display::newImage(display::overlayLayer(), "assets/img/home/logo.png", 100, 30);
    EXPECT_FALSE(snow::isCreated());
    snow::start();
    auto layer = snow::getLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(snow::isCreated() && snow::isEnabled() && snow::isTimerRunning() && snow::isUpdating());
    EXPECT_EQ(layer->parent(), display::overlayLayer().get());
    // Children are drawn in order, so the last one is in front.
    EXPECT_EQ(display::overlayLayer()->children().back(), layer);
    EXPECT_TRUE(layer->isVisible);

    // Something put on the overlay later goes behind the snow at the next start.
    auto later = display::newImage(display::overlayLayer(), "assets/img/home/logo.png", 100, 30);
    // Hidden on purpose: start must show the existing layer again, not just move it to the front.
    layer->isVisible = false;
    snow::start();
    EXPECT_EQ(snow::getLayer(), layer);
    EXPECT_EQ(display::overlayLayer()->children().back(), layer);
    EXPECT_TRUE(layer->isVisible);
}

TEST(Snow, NewFlakesStartAboveTheTopEdgeAtATenthScale) {
    testsupport::World world(deviceOptions("iPhone", 750, 1334));
    std::set<int> xs;
    // There are 321 whole positions from 0 to 320, so 2000 flakes hit each about six times on
    // average. That is enough to expect both ends and well over 250 different values below.
    for (int i = 0; i < 2000; ++i) {
        auto flake = snow::newFlake();
        ASSERT_EQ(flake->parent(), snow::getLayer().get());
        EXPECT_EQ(flake->y, snow::START_Y);
        EXPECT_EQ(flake->x, std::round(flake->x));
        xs.insert(static_cast<int>(flake->x));
        EXPECT_EQ(flake->getBaseSpeed(), 3.0);  // a newer device
        // Big flakes are left out, as they do not follow the range of tenths checked here.
        if (!flake->isBig()) {
            // MIN_SCALE and MAX_SCALE count tenths, so a scale of 0.3 is compared as 3. The small
            // tolerance is needed because most tenths have no exact binary form.
            double tenths = flake->getScale() * 10;
            EXPECT_NEAR(tenths, std::round(tenths), 1e-9);
            EXPECT_GE(tenths, snow::MIN_SCALE - 1e-9);
            EXPECT_LE(tenths, snow::MAX_SCALE + 1e-9);
        }
        // Removed at once so that the layer does not fill up with 2000 flakes.
        flake->removeSelf();
    }
    EXPECT_EQ(*xs.begin(), 0);
    EXPECT_EQ(*xs.rbegin(), 320);
    EXPECT_GT(xs.size(), 250u);

    // The small phone, whose period is drawn rather than fixed, also gets the lower base speed.
    testsupport::World older(deviceOptions("iPhone", 640, 960));
    EXPECT_EQ(snow::newFlake()->getBaseSpeed(), 2.5);
}

TEST(Snow, EveryFlakeMovesOnceAFrame) {
    testsupport::World world;
    snow::start();
    // Two seconds let the timer add flakes, so that several are moving at once.
    world.advance(2000);
    for (int frame = 0; frame < 20; ++frame) {
        struct Before {
            Snowflake* flake;
            double x, y;
        };
        std::vector<Before> before;
        // The pointers are used again after the frame, so none of these flakes may reach the
        // bottom during it. A flake the timer adds in that frame is not in the list and is not
        // checked.
        for (auto* flake : flakes()) before.push_back({flake, flake->x, flake->y});
        ASSERT_FALSE(before.empty());
        world.frame();
        for (const auto& b : before) {
            // Drift and fall are read after the move, which works only because they stay the same
            // for a flake. A second update in the frame would double the step and fail here.
            EXPECT_DOUBLE_EQ(b.flake->x, b.x + b.flake->getDrift());
            EXPECT_DOUBLE_EQ(b.flake->y, b.y + b.flake->getFall());
        }
    }
}

TEST(Snow, AFlakeIsRemovedOnceMoreThanTwentyUnitsBelowTheScreen) {
    struct Case {
        int width, height;
    };
    // The taller phone shows 125 units more than its 568-unit content area below it.
    const Case cases[] = {{750, 1334}, {1125, 2436}};
    for (const auto& c : cases) {
        testsupport::World world(deviceOptions("iPhone", c.width, c.height));
        // Pixels divided by the scale to a content width of 320: 1334 / 2.34375 is about 569.2,
        // and 2436 / 3.515625 about 692.9. The second lies far below the content height of 568, so
        // flakes must be measured against the screen.
        const double bottom = c.height / (c.width / 320.0);
        ASSERT_EQ(display::contentHeight(), 568);
        ASSERT_NEAR(display::screenBounds().yMax, bottom, 1e-6);
        // Made without start, so no timer adds more and these two are the only flakes.
        auto inside = snow::newFlake(), past = snow::newFlake();
        inside->y = bottom + 20;
        past->y = bottom + 20.01;
        // The limit is tested before the flake moves, and it is strict. The one at exactly bottom
        // + 20 survives this frame, moves past the limit and goes in the next; the other is
        // already beyond it.
        world.frame();
        EXPECT_FALSE(inside->isRemoved()) << c.height;
        EXPECT_GT(inside->y, bottom + 20) << c.height;
        EXPECT_TRUE(past->isRemoved()) << c.height;
        world.frame();
        EXPECT_TRUE(inside->isRemoved()) << c.height;
        // The last flake gone, the per-frame update goes too.
        EXPECT_FALSE(snow::isUpdating()) << c.height;
    }
}

TEST(Snow, StartingTwiceKeepsOneTimerAndOneUpdate) {
    testsupport::World world;
    // Counted before the snow starts, so that timers and listeners of the world itself do not
    // matter.
    const size_t timers = timer::count(), listeners = runtime::enterFrameCount();
    snow::start();
    snow::start();
    EXPECT_EQ(timer::count(), timers + 1);
    EXPECT_EQ(runtime::enterFrameCount(), listeners + 1);
    // Each start drops one flake at once, even when the snow is already running. Only the timer
    // and the update must not double.
    EXPECT_EQ(flakeCount(), 2u);
    world.advance(1000);
    EXPECT_EQ(flakeCount(), 2u + 1000 / snow::TIMER_ITERATION());
}

TEST(Snow, StopLetsTheFlakesFallOutAndThenLeavesNothingRunning) {
    testsupport::World world;
    const size_t timers = timer::count(), listeners = runtime::enterFrameCount();
    // Taken while no snow exists, to check at the end that nothing is left scheduled.
    const double idle = runtime::nextWorkTime();
    snow::start();
    world.advance(3000);
    snow::stop();
    EXPECT_FALSE(snow::isEnabled());
    EXPECT_FALSE(snow::isTimerRunning());
    EXPECT_EQ(timer::count(), timers);
    const size_t falling = flakeCount();
    ASSERT_GT(falling, 5u);

    // No new flake: after a second even the slowest has fallen 30 units from the top.
    world.advance(1000);
    // Flakes may leave during this second, but none may be added.
    EXPECT_LE(flakeCount(), falling);
    EXPECT_TRUE(snow::isUpdating());
    // Half a unit a frame for about 60 frames makes the 30 units; a flake found higher up would
    // have been made after the stop.
    for (auto* flake : flakes()) EXPECT_GE(flake->y, snow::START_Y + 30 - 1e-9);

    // The slowest flake falls half a unit a frame: 30 s take it well past the bottom.
    world.advance(30000);
    EXPECT_EQ(flakeCount(), 0u);
    EXPECT_FALSE(snow::isUpdating());
    EXPECT_EQ(runtime::enterFrameCount(), listeners);
    EXPECT_EQ(timer::count(), timers);
    EXPECT_EQ(runtime::nextWorkTime(), idle);
    // The layer stays for the rest of the run, empty, and the picture stands still.
    EXPECT_TRUE(snow::isCreated());
    // Marks the picture as drawn, so that the check below sees only changes from the second that
    // follows.
    runtime::drawn();
    world.advance(1000);
    EXPECT_FALSE(runtime::redrawNeeded());
}

TEST(Snow, StartAfterStopMakesAFlakeAtOnce) {
    testsupport::World world;
    snow::start();
    snow::stop();
    // Long enough for the first flake to fall out, so the next start begins with an empty layer
    // and no update.
    world.advance(30000);
    ASSERT_EQ(flakeCount(), 0u);
    snow::start();
    EXPECT_EQ(flakeCount(), 1u);
    EXPECT_TRUE(snow::isTimerRunning() && snow::isUpdating() && snow::isEnabled());
    // Clears the redraw mark first; the moving flake has to set it again within one frame.
    runtime::drawn();
    world.frame();
    EXPECT_TRUE(runtime::redrawNeeded());
}

TEST(Snow, DestroyRemovesTheLayerWithItsFlakesAndStopsEverything) {
    testsupport::World world;
    const size_t timers = timer::count(), listeners = runtime::enterFrameCount();
    snow::start();
    world.advance(1000);
    // Holding the layer keeps the object alive, so it can still be asked about its removal after
    // destroy.
    auto layer = snow::getLayer();
    snow::destroy();
    EXPECT_FALSE(snow::isCreated() || snow::isEnabled() || snow::isUpdating() || snow::isTimerRunning());
    EXPECT_TRUE(layer->isRemoved());
    EXPECT_EQ(timer::count(), timers);
    EXPECT_EQ(runtime::enterFrameCount(), listeners);
}

// Start-up as the game runs it, with its snow slot wired to this module, on a December day.
void launchInDecember() {
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    // Wiring comes first: launch can reach the snow only through a slot that is already filled.
    startup::wire();
    startup::launch();
}

testsupport::WorldOptions december(bool simulator) {
    std::tm date{};
    date.tm_year = 2026 - 1900;
    // Months count from 0 in std::tm, so 11 is December; years count from 1900.
    date.tm_mon = 11;
    date.tm_mday = 1;
    return {.simulator = simulator, .date = date};
}

TEST(Snow, StartUpLetsItSnowInTheHolidayChapter) {
    testsupport::World world(december(false));
    launchInDecember();
    // Path 1 is the holiday chapter, the condition for snow at start-up, so it is checked before
    // the snow itself.
    ASSERT_EQ(settings::get("lastPathUsed"), nlohmann::json(1));
    EXPECT_TRUE(snow::isEnabled());
    world.advance(1000);
    EXPECT_GT(flakeCount(), 3u);
}

// The build switch on for one test.
struct HiddenEffects {
    HiddenEffects() { globals::setSwitch("DEBUG_HIDE_EFFECTS"); }
    // Clears all switches, not just this one. As a destructor it also runs when a failed ASSERT
    // leaves the test early.
    ~HiddenEffects() { globals::setSwitches({}); }
};

TEST(Snow, HiddenEffectsDrawNoSnowAtStartUpOrOnStart) {
    testsupport::World world(december(true));
    HiddenEffects hidden;
    // Confirms that the switch took effect, since the checks below would mean little without it.
    ASSERT_TRUE(globals::switches().DEBUG_HIDE_EFFECTS);
    launchInDecember();
    ASSERT_EQ(settings::get("lastPathUsed"), nlohmann::json(1));
    // Start-up may simply not ask for snow, so start is also called directly and must do nothing.
    snow::start();
    world.advance(1000);
    EXPECT_FALSE(snow::isCreated() || snow::isEnabled() || snow::isTimerRunning() || snow::isUpdating());
    EXPECT_EQ(display::overlayLayer()->numChildren(), 0u);
}

TEST(Snow, TheGameResetForgetsTheSnowAndDrawsThePeriodAgain) {
    testsupport::World world(deviceOptions("iPhone", 640, 960));
    snow::start();
    world.advance(500);
    ASSERT_GE(snow::TIMER_ITERATION(), 150);
    // The device changes while the old period is still held. The small iPhone drew from 150 to
    // 200, so the 65 of this iPad after the reset can only come from a new choice.
    sys::Facts facts = sys::facts();
    facts.model = "iPad";
    facts.pixelWidth = 1536;
    facts.pixelHeight = 2048;
    sys::setFacts(facts);

    engine::resetWorld();

    EXPECT_FALSE(snow::isCreated() || snow::isEnabled() || snow::isUpdating() || snow::isTimerRunning());
    EXPECT_EQ(snow::TIMER_ITERATION(), 65);
    snow::start();
    // The new layer must hang on the overlay as it is after the reset, not on one kept from
    // before.
    EXPECT_EQ(snow::getLayer()->parent(), display::overlayLayer().get());
    EXPECT_EQ(flakeCount(), 1u);
}

}  // namespace
