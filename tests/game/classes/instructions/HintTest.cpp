// The hint tutorial over a real level and the real menu, tapped through the touch queue on the
// virtual clock.
#include "game/classes/instructions/Hint.hpp"

#include <gtest/gtest.h>

#include "engine/input/Touch.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/level/Menu.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"

using namespace testing_levels;
using game::instructions::Hint;
using game::level::Menu;

namespace {

// The game's own menu and hint tutorial over a LevelWorld. hint() and menu() ask the current scene
// again on each call, so a test sees the tutorial disappear; a pointer kept across a tap or a
// scene change may no longer be valid.
class HintWorld {
  public:
    // The world is built in the initializer, then both factories and the cleared setting are put
    // in place before open() can show a level. Clearing the setting makes each new HintWorld a
    // player who has not had the tutorial yet.
    HintWorld() : world(false) {
        game::LevelScene::setMenuFactory([](const display::GroupPtr& parent, int pathid, int levelid,
                                            const game::Data::RecordPtr& record, game::LevelHost* host) {
            return Menu::create(
                {.parent = parent, .pathid = pathid, .levelid = levelid, .leveldata = record, .host = host});
        });
        game::LevelScene::setHintInstructionsFactory(
            [](const display::GroupPtr& parent, game::Level& level, game::LevelMenu* menu) {
                return Hint::create({.parent = parent, .level = &level, .menu = menu});
            });
        settings::set("hintInstructionsShown", false);
    }

    void open(int pathid, int levelid) {
        std::vector<CellSwap> swaps;
        // Two swaps in each of the four rows, columns 1 with 2 and 3 with 4, which makes eight for
        // the board.
        for (int r = 1; r <= 4; ++r) swaps.insert(swaps.end(), {{r, 1, r, 2}, {r, 3, r, 4}});
        world.addLevel(buildLevel(4, swaps, pathid, levelid));
        world.open(pathid, levelid);
        world.advance(600);
    }
    // The cast gives null when the scene holds no tutorial, and the tests read that as "not
    // running". The scene itself must exist, because it is dereferenced first.
    Hint* hint() const { return dynamic_cast<Hint*>(world.scene()->getHintInstructions().get()); }
    Menu* menu() const { return dynamic_cast<Menu*>(world.scene()->getMenu()); }

    // Lets the current step appear, then taps its "»" callout.
    void tapCallout(const std::string& firstLine) {
        // The condition checks hint() and the list before front(), since a step change can leave
        // either one empty. The outcome of the wait is not used here: the assertions below report
        // a missing tutorial or callout. They return from this helper only, so the calling test
        // carries on.
        world.advanceUntil([this] {
            return hint() && !hint()->getCallouts().empty() && hint()->getCallouts().front()->isEnabled();
        });
        ASSERT_NE(hint(), nullptr);
        ASSERT_FALSE(hint()->getCallouts().empty());
        auto callout = hint()->getCallouts().front();
        // Comparing the text before tapping pins the order of the steps: on a wrong step the
        // helper returns without touching anything.
        ASSERT_EQ(callout->getText().front(), firstLine);
        world.tap(callout->x, callout->y);
    }
    // A press and release on the bottom band, where the hint control sits.
    void tapBand(double dyOnRelease = 0) {
        // y grows downwards, so a negative dyOnRelease lifts the finger off the band: -200
        // releases it 225 above the bottom edge. A frame runs after each phase, so press, move and
        // release are not handled together.
        const double x = display::contentWidth() / 2, y = display::contentHeight() - 25;
        input::queueTouch(display::TouchPhase::Began, x, y);
        runtime::advance(runtime::kFrameMs);
        input::queueTouch(display::TouchPhase::Moved, x, y + dyOnRelease);
        runtime::advance(runtime::kFrameMs);
        input::queueTouch(display::TouchPhase::Ended, x, y + dyOnRelease);
        runtime::advance(runtime::kFrameMs);
    }
    int eventCount(const std::string& id) const {
        // A line counts when it starts with the id and a space. The space keeps an id from also
        // matching a longer one that begins the same way.
        int n = 0;
        for (const auto& line : world.events())
            if (line.rfind(id + " ", 0) == 0) ++n;
        return n;
    }

    LevelWorld world;
};

}  // namespace

TEST(HintInstructions, StartOnlyWhereTheHintControlFirstShows) {
    struct Case {
        int pathid, levelid;
        bool shows;
    };
    for (const Case& c : {Case{2, 11, false}, Case{2, 12, true}, Case{1, 11, false}, Case{3, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.pathid) + "-" + std::to_string(c.levelid));
        // A fresh world for each case clears the setting again; otherwise the case after 2-12
        // would start with the tutorial already marked as shown.
        HintWorld w;
        w.open(c.pathid, c.levelid);
        EXPECT_EQ(w.hint() != nullptr, c.shows);
        EXPECT_EQ(settings::isTrue("hintInstructionsShown"), c.shows);
    }
}

TEST(HintInstructions, WalkThroughUsesOneHintAndHandsTheMenuBack) {
    HintWorld w;
    w.open(2, 12);
    ASSERT_NE(w.hint(), nullptr);
    // The tutorial takes the touch listener off the menu's controls while it runs; the end of this
    // test checks that Pause and Reveal have theirs back.
    EXPECT_FALSE(w.menu()->getControl(Menu::Kind::Pause).hitArea->hasTouchListener());
    ASSERT_NE(w.hint()->getHintsLabel(), nullptr);
    w.tapCallout("hints can be used to");
    w.tapCallout("they remain available until");
    // The third step has a target area over the band instead of a callout, so tapCallout() cannot
    // wait for it and a fixed time is used.
    w.world.advance(1500);
    ASSERT_NE(w.hint()->getTargetArea(), nullptr);
    // Dragging off the band uses nothing and the step waits.
    w.tapBand(-200);
    w.world.advance(1500);
    EXPECT_EQ(w.eventCount("Level:UseHint"), 0);
    EXPECT_NE(w.hint()->getTargetArea(), nullptr);
    w.tapBand();
    EXPECT_EQ(w.eventCount("Level:UseHint"), 1);
    w.tapCallout("hints are automatically reapplied");
    EXPECT_EQ(w.hint()->getTargetArea(), nullptr);
    EXPECT_EQ(w.hint()->getHintsLabel(), nullptr);
    w.tapCallout("go ahead and solve the puzzle!");
    w.world.advance(1000);
    EXPECT_EQ(w.hint(), nullptr);
    EXPECT_TRUE(w.menu()->getControl(Menu::Kind::Pause).hitArea->hasTouchListener());
    EXPECT_TRUE(w.menu()->getControl(Menu::Kind::Reveal).hitArea->hasTouchListener());
    EXPECT_TRUE(settings::isTrue("hintInstructionsShown"));
}

TEST(HintInstructions, ShownOncePerPlayerEvenWhenLeftHalfway) {
    HintWorld w;
    w.open(2, 12);
    ASSERT_NE(w.hint(), nullptr);
    w.tapCallout("hints can be used to");
    // The second level opens in the same world because a new HintWorld would clear the setting.
    // Only one callout was tapped, so the setting must have been written before the tutorial
    // ended.
    w.world.scene()->destroy();
    composer::removeScene("level");
    w.open(2, 13);
    EXPECT_EQ(w.hint(), nullptr);
    EXPECT_EQ(timer::count(), 0u);
}

TEST(HintInstructions, TornDownMidStepLeavesNothingRunning) {
    // Zero, one and two taps stop the tutorial in its first, second and third step, the last being
    // the one with the target area.
    for (int taps = 0; taps <= 2; ++taps) {
        SCOPED_TRACE(taps);
        HintWorld w;
        w.open(2, 12);
        ASSERT_NE(w.hint(), nullptr);
        if (taps >= 1) w.tapCallout("hints can be used to");
        if (taps >= 2) w.tapCallout("they remain available until");
        w.world.advance(100);  // mid step change
        // A weak pointer lets the test watch the tutorial without keeping it alive, so it expires
        // only if destroy() leaves no other owner behind.
        std::weak_ptr<game::Instructions> weak = w.world.scene()->getHintInstructions();
        w.world.scene()->destroy();
        EXPECT_TRUE(weak.expired());
        // Two more seconds give a leftover timer or transition the chance to fire on the destroyed
        // scene before both counts are read.
        w.world.advance(2000);
        EXPECT_EQ(timer::count(), 0u);
        EXPECT_EQ(transition::count(), 0u);
    }
}

TEST(HintInstructions, OnEnlightenLevelTwelveBringsThemOnceAndLevelElevenNever) {
    HintWorld w;
    std::vector<CellSwap> swaps;
    for (int r = 1; r <= 4; ++r) swaps.insert(swaps.end(), {{r, 1, r, 2}, {r, 3, r, 4}});
    for (int levelid : {11, 12}) w.world.addLevel(buildLevel(4, swaps, 2, levelid));
    // From level to level the way the game goes: through the restart scene.
    auto go = [&](int levelid) {
        composer::gotoScene("restart",
                            {.effect = "fade", .time = 100, .params = {{"pathid", 2}, {"levelid", levelid}}});
        ASSERT_TRUE(w.world.advanceUntil([&] {
            auto* level = w.world.level();
            return level && w.world.scene()->getLevelID() == levelid &&
                   !level->getBlockRegistration().empty() &&
                   level->getBlockRegistration().front()->isEnabled();
        }));
        w.world.advance(600);
    };
    struct Step {
        int levelid;
        bool tutorial;
        double hintAlpha;  // the hint control once the navigation is in
    };
    // The order matters, as all four visits share one world. Level 11 has no hint control at
    // first, yet shows it on the last visit because level 12 has been opened in between. The
    // second visit to 12 keeps the control but brings no tutorial.
    for (const Step& step : {Step{11, false, 0}, Step{12, true, 1}, Step{12, false, 1}, Step{11, false, 1}}) {
        SCOPED_TRACE(step.levelid);
        go(step.levelid);
        EXPECT_EQ(w.hint() != nullptr, step.tutorial);
        EXPECT_DOUBLE_EQ(w.menu()->getControl(Menu::Kind::Hints).group->alpha, step.hintAlpha);
        EXPECT_EQ(w.menu()->getControl(Menu::Kind::Hints).hitArea->hasTouchListener(), step.hintAlpha > 0);
        EXPECT_EQ(settings::isTrue("hintInstructionsShown"), step.levelid == 12 || step.hintAlpha > 0);
    }
}
