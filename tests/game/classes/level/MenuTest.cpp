// The level menu over a real level, pressed through the touch queue on the virtual clock.
#include "game/classes/level/Menu.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_catalogue.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"

using namespace testing_levels;
using game::level::Menu;

namespace {

// Stands in for the home scene: remembers the mode it was opened in.
struct HomeStandIn : composer::Scene {
    // Static because the registered maker builds the scene itself and the test holds no pointer to
    // it. The text outlives each scene, so the fixture clears it before a test begins.
    static inline std::string mode;
    // A missing key gives the empty text, the same as the cleared state, so an empty mode means
    // either that home was not opened or that it was opened without a mode.
    void create(const nlohmann::json& params) override { mode = params.value("mode", ""); }
};

// A level world whose scene makes the real menu.
class MenuWorld {
  public:
    // The factory has to be in place before open(), because the scene calls it while it builds the
    // level. The lambda captures this, so the fixture must stay at one address and outlive every
    // level scene made through it.
    MenuWorld() : world(false) {
        game::LevelScene::setMenuFactory([this](const display::GroupPtr& parent, int pathid, int levelid,
                                                const game::Data::RecordPtr& record, game::LevelHost* host) {
            // The scene receives the owning pointer and the fixture keeps a weak one. The menu's
            // lifetime in a test is therefore the one the scene gives it, not one stretched by the
            // fixture.
            auto menu = Menu::create(
                {.parent = parent, .pathid = pathid, .levelid = levelid, .leveldata = record, .host = host});
            menu_ = menu;
            return menu;
        });
        // Cases that expect no visit to home compare against the empty text, so a mode left by an
        // earlier test would make them fail.
        HomeStandIn::mode.clear();
        composer::registerScene("home", [] { return std::make_unique<HomeStandIn>(); });
    }

    // Opens the level and lets the controls finish appearing.
    void open(int pathid, int levelid) {
        // Levels, settings and chapter data that a test wants in force at opening must be stored
        // before this call.
        world.open(pathid, levelid);
        world.advance(600);
    }
    // The locked pointer is dropped before the return, so the raw pointer is valid just as long as
    // the scene keeps the menu. It is null before a level has been opened.
    Menu* menu() const { return menu_.lock().get(); }

    // Converts the group's own origin to content coordinates, the space in which touches are
    // queued. Controls are built around that origin, so it serves as their centre.
    static std::pair<double, double> centreOf(const Menu::Control& c) {
        double x = 0, y = 0;
        c.group->localToContent(0, 0, x, y);
        return {x, y};
    }
    void press(const Menu::Control& c) {
        auto [x, y] = centreOf(c);
        // Queueing alone delivers nothing: the frame that follows hands the touch to its listener,
        // so the effects of the press can be checked as soon as this returns.
        input::queueTouch(display::TouchPhase::Began, x, y);
        runtime::advance(runtime::kFrameMs);
    }
    // The offset is measured from the control's centre, not from the previous touch, so two calls
    // with the same dy land on the same point.
    void moveBy(const Menu::Control& c, double dy) {
        auto [x, y] = centreOf(c);
        input::queueTouch(display::TouchPhase::Moved, x, y + dy);
        runtime::advance(runtime::kFrameMs);
    }
    // To let go where a drag ended, pass the same dy as the last moveBy(). The default lets go at
    // the centre.
    void release(const Menu::Control& c, double dy = 0) {
        auto [x, y] = centreOf(c);
        input::queueTouch(display::TouchPhase::Ended, x, y + dy);
        runtime::advance(runtime::kFrameMs);
    }
    void tap(const Menu::Control& c) {
        press(c);
        release(c);
    }
    // Waits until no block moves and neither shield is up.
    bool settle() {
        // A destroyed level counts as settled, otherwise a test that leaves the level would wait
        // for blocks that no longer exist. The result is false when the wait runs out.
        return world.advanceUntil([this] {
            auto* level = world.level();
            if (!level) return true;
            for (const auto& block : level->getBlockRegistration())
                if (block->motion().isMarkedForUpdate()) return false;
            // The shield can belong to the level or to the menu, and either one would swallow the
            // next tap. The menu is tested for null first, as it may already be gone.
            return !level->getShield() && !(menu() && menu()->getOverlay());
        });
    }
    // Matches the id plus one space at the start of a line, so a count for "Level:Undo" leaves out
    // lines that begin with "Level:UndoDisabled".
    int eventCount(const std::string& id) const {
        int n = 0;
        for (const auto& line : world.events())
            if (line.rfind(id + " ", 0) == 0) ++n;
        return n;
    }

    LevelWorld world;

  private:
    std::weak_ptr<Menu> menu_;
};

// Looks at the listener on the hit area alone. A control can be fully visible and still not react,
// as before onboarding, so tests check alpha separately.
bool reacts(const Menu::Control& c) {
    return c.hitArea->hasTouchListener();
}

// Every level of a chapter stored as solved, but for one left open (0: none).
void completeChapter(const std::string& name, int except = 0) {
    // Ids run from 1 to the chapter's level count, which is why 0 can stand for no exception. With
    // except = 4, level 4 gets progress 0 and the others get 100.
    nlohmann::json levels = nlohmann::json::array();
    const int count = globals::levelCount(globals::getPathIDByName(name));
    for (int id = 1; id <= count; ++id)
        levels.push_back({{"id", id}, {"progress", id == except ? 0 : 100}, {"hints", 0}});
    // A failed assertion returns from this helper alone and the calling test runs on, so look for
    // this message first when a chapter rule fails afterwards.
    ASSERT_TRUE(userdata::writeFile(name, {{"levels", levels}}));
}

// A 4-colour level in which every block moves.
nlohmann::json fourColours(int pathid, int levelid) {
    std::vector<CellSwap> swaps;
    // Each of the four rows adds two swaps, columns 1 with 2 and 3 with 4. That makes 8 swaps
    // touching 16 different cells, none of them twice.
    for (int r = 1; r <= 4; ++r) swaps.insert(swaps.end(), {{r, 1, r, 2}, {r, 3, r, 4}});
    return buildLevel(4, swaps, pathid, levelid);
}

}  // namespace

TEST(MenuControls, SitWhereTheyShouldAndReactOnceOnboarded) {
    MenuWorld w;
    // Stored before the level opens, because the first showing of the hint control writes this
    // setting itself.
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        const Menu::Control& control;
        double x, y, hitWidth;
    };
    // The expected places are written as distances from the edges of a 320 x 480 content area.
    // Restart, for example, sits at 320 - 29 = 291 and the eye at 480 - 31 = 449.
    const double width = 320, height = 480;
    // Each case holds a reference to a control inside the menu, so the menu has to stay alive for
    // the whole loop.
    for (const Case& c : {Case{menu->getControl(Menu::Kind::Undo), 29, 27, 67},
                          Case{menu->getControl(Menu::Kind::Pause), width / 2, 27, 62},
                          Case{menu->getControl(Menu::Kind::Restart), width - 29, 27, 67},
                          Case{menu->getControl(Menu::Kind::Reveal), width / 2, height - 31, 101},
                          Case{menu->getControl(Menu::Kind::Hints), width - 27, height - 34, 85}}) {
        auto [x, y] = MenuWorld::centreOf(c.control);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(c.control.hitArea->width, c.hitWidth);
        EXPECT_DOUBLE_EQ(c.control.hitArea->height, 50);
        // Two alphas work independently: the group's alpha shows or hides the control, while the
        // icon's alpha shows the press, 0.35 at rest and 0.75 under a finger.
        EXPECT_DOUBLE_EQ(c.control.group->alpha, 1);
        EXPECT_DOUBLE_EQ(c.control.icon->alpha, 0.35);
        EXPECT_TRUE(reacts(c.control));
    }
    // The label is the infinity sign here instead of a number of hints.
    EXPECT_EQ(menu->getControl(Menu::Kind::Hints).label->text(), "\u221e");
}

TEST(MenuControls, BeforeOnboardingTheyShowButOnlyTheTutorialsListenersReachThem) {
    MenuWorld w;
    // Cleared before the level opens, so that the controls appear without listeners of their own.
    globals::ONBOARDED = false;
    w.world.addLevel(fourColours(3, 5));
    w.open(3, 5);
    auto* menu = w.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_DOUBLE_EQ(menu->getControl(Menu::Kind::Undo).group->alpha, 1);
    EXPECT_FALSE(reacts(menu->getControl(Menu::Kind::Undo)));
    EXPECT_FALSE(reacts(menu->getControl(Menu::Kind::Reveal)));
    // The tap lands on a visible control that has no listener, so no pause event may be recorded.
    w.tap(menu->getControl(Menu::Kind::Pause));
    EXPECT_EQ(w.eventCount("Level:Pause"), 0);

    // A tutorial's target area forwards its touches to the control.
    auto target = display::newRect(w.world.scene()->view, 100, 200, 40, 40);
    // The target gets the very listener that the control would use. It lies at (100, 200), far
    // from the pause control at the top, so a pause from there proves that the listener doesn't
    // depend on where the control is.
    target->setTouchListener(menu->getListener(Menu::Kind::Pause));
    int hooked = 0;
    // A hook runs beside the control's normal action and doesn't replace it: the checks below
    // expect both the hook's count and the pause event.
    menu->setHook(Menu::Kind::Pause, [&] { ++hooked; });
    w.world.tap(100, 200);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(w.eventCount("Level:Pause"), 1);
    // The mode changes with the tap itself, before the page has had time to open.
    EXPECT_EQ(menu->getPageFlow().getMode(), "paused");
    // The hook was one-shot.
    w.world.tap(100, 200);
    // The second tap still pauses, so the event count goes to 2 while the hook's count stays at 1.
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(w.eventCount("Level:Pause"), 2);
}

// Each control is pressed twice under one hook, first dragged 51 units away and then 50. The first
// press must do nothing and must not use up the one-shot hook, which the second press then fires.
TEST(MenuControls, DraggingMoreThanAHeaderAwayAbandonsThePress) {
    MenuWorld w;
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    struct Case {
        const Menu::Control& control;
        Menu::Kind hook;
        const char* event;
    };
    // The eye has no event to check here because its event is sent while it is held, not when it
    // is let go.
    for (const Case& c :
         {Case{menu->getControl(Menu::Kind::Undo), Menu::Kind::Undo, "Level:UndoDisabled"},
          Case{menu->getControl(Menu::Kind::Restart), Menu::Kind::Restart, "Level:RestartShortcut"},
          Case{menu->getControl(Menu::Kind::Reveal), Menu::Kind::Reveal, nullptr},
          Case{menu->getControl(Menu::Kind::Hints), Menu::Kind::Hints, "Level:UseHint"},
          // Last: its release opens the page over the controls.
          Case{menu->getControl(Menu::Kind::Pause), Menu::Kind::Pause, "Level:Pause"}}) {
        int hooked = 0;
        menu->setHook(c.hook, [&] { ++hooked; });
        w.press(c.control);
        EXPECT_DOUBLE_EQ(c.control.icon->alpha, 0.75);
        // One unit past the limit. The hit areas are 50 high, so this point is well outside them:
        // a pressed control goes on receiving the touch after the finger has left it.
        w.moveBy(c.control, -51);
        // The icon returns to its resting alpha during the drag, before the finger lifts, so the
        // player can see that the press has been given up.
        EXPECT_DOUBLE_EQ(c.control.icon->alpha, 0.35);
        w.release(c.control, -51);
        // Gives a wrongly started action time to finish, so that its event would show up in the
        // counts below.
        w.settle();
        EXPECT_EQ(hooked, 0);
        if (c.event) {
            EXPECT_EQ(w.eventCount(c.event), 0) << c.event;
        }
        // Within the threshold the press still counts.
        w.press(c.control);
        // Exactly 50 still counts as a press, so the limit is exclusive. The direction is now
        // downwards, which takes the eye's touch to 449 + 50 = 499, below the 480 units of the
        // content area.
        w.moveBy(c.control, 50);
        w.release(c.control, 50);
        EXPECT_EQ(hooked, 1);
        if (c.event) {
            EXPECT_EQ(w.eventCount(c.event), 1) << c.event;
        }
        w.settle();
        // Longer than the 2000 ms an undo refusal stays up plus its fade, so the next control
        // isn't pressed through a shield.
        w.world.advance(2500);  // any callout gone, controls back
        // The hook refers to this iteration's local counter, so it must not stay installed after
        // the counter goes out of scope.
        menu->setHook(c.hook, nullptr);
    }
}

TEST(MenuControls, HoldingTheEyeHidesTheHeaderAndTheHintControlUntilReleased) {
    MenuWorld w;
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    const auto& palette = menu->getArrangement();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->getRowCount(), 3);
    // Takes the lowest alpha among the palette's blocks, so a result of 1 means that each of them
    // is fully shown. A palette without blocks would give 1 as well.
    auto paletteAlpha = [&] {
        double least = 1;
        for (const auto& block : palette->getBlockRegistration())
            least = std::min(least, block->getBase()->alpha);
        return least;
    };
    EXPECT_DOUBLE_EQ(paletteAlpha(), 0);
    // Pressed without a release: the finger stays down through the checks that follow, until
    // release() further below.
    w.press(menu->getControl(Menu::Kind::Reveal));
    w.world.advance(300);
    // The event comes during the hold, 300 ms in, and not on release.
    EXPECT_EQ(w.eventCount("Level:Reveal"), 1);
    w.world.advance(300);
    EXPECT_NEAR(paletteAlpha(), 1, 1e-9);
    EXPECT_DOUBLE_EQ(menu->getControl(Menu::Kind::Undo).group->alpha, 0);
    EXPECT_FALSE(reacts(menu->getControl(Menu::Kind::Pause)));
    // The hint control is switched off through isVisible, whereas the header controls go to alpha
    // 0. Both lose their listeners, so an unseen control can't be tapped.
    EXPECT_FALSE(menu->getControl(Menu::Kind::Hints).group->isVisible);
    EXPECT_FALSE(reacts(menu->getControl(Menu::Kind::Hints)));
    w.release(menu->getControl(Menu::Kind::Reveal));
    // release() runs a single frame, so the palette must vanish at once. The header, by contrast,
    // fades back over time and is checked 600 ms later.
    EXPECT_DOUBLE_EQ(paletteAlpha(), 0);
    w.world.advance(600);
    EXPECT_DOUBLE_EQ(menu->getControl(Menu::Kind::Undo).group->alpha, 1);
    EXPECT_TRUE(reacts(menu->getControl(Menu::Kind::Pause)));
    EXPECT_TRUE(menu->getControl(Menu::Kind::Hints).group->isVisible);
    EXPECT_TRUE(reacts(menu->getControl(Menu::Kind::Hints)));
}

// Aims at two fades meeting on the same controls: the header's return after the eye, and what the
// hint does to the controls. If one cut the other short, an alpha would stay between 0 and 1.
TEST(MenuControls, AHintTappedWhileTheHeaderFadesBackLeavesNoControlHalfFaded) {
    MenuWorld w;
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    w.press(menu->getControl(Menu::Kind::Reveal));
    w.world.advance(600);
    w.release(menu->getControl(Menu::Kind::Reveal));
    w.world.advance(100);  // the header is fading back in
    // Makes sure that the fade is still running. Without this check, a faster fade would let the
    // test pass without ever reaching the overlap.
    ASSERT_LT(menu->getControl(Menu::Kind::Pause).group->alpha, 1);
    w.tap(menu->getControl(Menu::Kind::Hints));
    // Long enough for the hint's move and the fades to end, so any alpha still below 1 is final
    // and not merely on its way.
    w.world.advance(3000);
    for (const auto* c : {&menu->getControl(Menu::Kind::Undo), &menu->getControl(Menu::Kind::Pause),
                          &menu->getControl(Menu::Kind::Restart)})
        EXPECT_DOUBLE_EQ(c->group->alpha, 1);
}

TEST(MenuHints, VisibilityFollowsChapterLevelAndTheTutorialSetting) {
    struct Case {
        int pathid, levelid;
        bool tutorialShown;
        bool canShow;
        double alpha;
    };
    // Level 2-11 is tried with the setting off and on: off hides the control, on shows it. The
    // next level, 2-12, and chapter 3 show it with the setting off, while 1-11 keeps it hidden.
    for (const Case& c :
         {Case{2, 11, false, false, 0}, Case{1, 11, false, false, 0}, Case{2, 11, true, true, 1},
          Case{2, 12, false, true, 1}, Case{3, 5, false, true, 1}}) {
        // Puts the chapter and level into each failure message, such as "2-11", as the cases share
        // the same checks.
        SCOPED_TRACE(std::to_string(c.pathid) + "-" + std::to_string(c.levelid));
        MenuWorld w;
        settings::set("hintInstructionsShown", c.tutorialShown);
        w.world.addLevel(fourColours(c.pathid, c.levelid));
        w.open(c.pathid, c.levelid);
        auto* menu = w.menu();
        // The rule, the alpha and the listener must agree: a control that may not show is also
        // unable to react.
        EXPECT_EQ(menu->canHintsBeShown(), c.canShow);
        EXPECT_DOUBLE_EQ(menu->getControl(Menu::Kind::Hints).group->alpha, c.alpha);
        EXPECT_EQ(reacts(menu->getControl(Menu::Kind::Hints)), c.canShow);
        // Wherever the control may show, its first showing stores that the tutorial has run.
        EXPECT_EQ(settings::isTrue("hintInstructionsShown"), c.tutorialShown || c.canShow);
    }
}

TEST(MenuHints, AfterTheFirstMoveTheControlFadesAndStillAnswers) {
    MenuWorld w;
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    w.world.playNextSolutionSwap();
    w.settle();
    w.world.advance(300);
    // Faded to 0.2 rather than removed: after a move has been made, the control stays tappable and
    // answers with a warning instead of a hint.
    EXPECT_DOUBLE_EQ(menu->getControl(Menu::Kind::Hints).group->alpha, 0.2);
    EXPECT_TRUE(reacts(menu->getControl(Menu::Kind::Hints)));
    w.tap(menu->getControl(Menu::Kind::Hints));
    // This event marks the warning. A hint that is really given is recorded as "Level:UseHint", so
    // the two can be told apart.
    EXPECT_EQ(w.eventCount("Level:Hints"), 1);
    ASSERT_NE(menu->getHintsWarning(), nullptr);
    // A second warning (the shield blocks a second tap) replaces the first.
    auto first = menu->getHintsWarning();
    w.world.advance(300);
    // Calls the level directly, since the shield of the first warning would catch a tap on the
    // control.
    w.world.level()->hint();
    EXPECT_NE(menu->getHintsWarning(), first);
    // The shared pointer taken earlier keeps the first warning's object alive, so it can still be
    // asked whether it has left the display.
    EXPECT_TRUE(first->isRemoved());
    // The warning stays for 3500 ms, counted from the second one, and then needs up to 300 ms to
    // fade out.
    w.world.advance(3500 + 300);
    EXPECT_EQ(menu->getHintsWarning(), nullptr);
    EXPECT_EQ(menu->getOverlay(), nullptr);
}

TEST(MenuCallouts, UndoAfterAHintIsRefusedWithItsCalloutAndTheShieldGoesOnce) {
    for (bool tapToDismiss : {false, true}) {
        SCOPED_TRACE(tapToDismiss ? "tapped" : "timed out");
        MenuWorld w;
        settings::set("hintInstructionsShown", true);
        w.open(3, 1);
        auto* menu = w.menu();
        // The move id counts down as the puzzle is solved: a hint takes it from n to n - 1, and a
        // successful undo would bring it back to n.
        const int before = w.world.level()->getBoard().getCurrentMoveID();
        w.tap(menu->getControl(Menu::Kind::Hints));
        w.settle();
        // An assertion, because the refusal below means nothing unless the hint has really made
        // its move.
        ASSERT_EQ(w.world.level()->getBoard().getCurrentMoveID(), before - 1);
        w.world.advance(600);
        w.tap(menu->getControl(Menu::Kind::Undo));
        EXPECT_EQ(w.eventCount("Level:UndoDisabled"), 1);
        // The id stays at n - 1, so the hint's move was kept and not taken back.
        EXPECT_EQ(w.world.level()->getBoard().getCurrentMoveID(), before - 1);
        auto callout = menu->getUndoCallout();
        ASSERT_NE(callout, nullptr);
        EXPECT_EQ(callout->getLabel()->text(), "you may only undo your most recent move");
        ASSERT_NE(menu->getOverlay(), nullptr);
        if (tapToDismiss) {
            w.world.advance(800);  // the callout has arrived and answers taps
            // Taps the callout itself. The shield has to go with that tap and not wait for the
            // countdown.
            w.world.tap(callout->x, callout->y);
            EXPECT_EQ(menu->getOverlay(), nullptr);
            // Something else raises the shield; the callout's timer must not take it down.
            menu->showOverlay();
            // Runs past the 2000 ms at which the dismissed callout would have hidden itself. A
            // countdown still alive would take down the shield that was raised by hand.
            w.world.advance(2500);
            EXPECT_NE(menu->getOverlay(), nullptr);
            menu->hideOverlay();
        } else {
            // The callout hides after 2000 ms: about 1900 ms in the shield must still be up, and
            // 200 ms later, at about 2100, it must be gone.
            w.world.advance(1900);
            EXPECT_NE(menu->getOverlay(), nullptr);
            w.world.advance(200);
            EXPECT_EQ(menu->getOverlay(), nullptr);
        }
        // The shield goes first and the callout fades afterwards, so its removal is checked only
        // after this extra time.
        w.world.advance(300);
        EXPECT_TRUE(callout->isRemoved());
        EXPECT_EQ(menu->getUndoCallout(), nullptr);
    }
}

TEST(MenuActions, UndoRestartAndPauseSendTheirEvents) {
    MenuWorld w;
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    // Undo and restart are both judged by whether the board comes back to this move id.
    const int start = w.world.level()->getBoard().getCurrentMoveID();
    w.world.playNextSolutionSwap();
    w.world.advance(300);
    w.tap(menu->getControl(Menu::Kind::Undo));
    w.settle();
    EXPECT_EQ(w.eventCount("Level:Undo"), 1);
    EXPECT_EQ(w.world.level()->getBoard().getCurrentMoveID(), start);

    w.world.playNextSolutionSwap();
    w.world.playNextSolutionSwap();
    w.world.advance(300);
    const int progress = w.world.level()->getBoard().getMoveProgress();
    // With a progress of 0, the stored value checked below would look right even if the restart
    // had saved nothing.
    ASSERT_GT(progress, 0);
    w.tap(menu->getControl(Menu::Kind::Restart));
    EXPECT_EQ(w.eventCount("Level:RestartShortcut"), 1);
    // Chapter 3 is stored under the name "embrace". The progress reached is written when restart
    // is tapped, before the board has gone back to its start.
    EXPECT_EQ(userdata::getLevelProgress("embrace", 1), progress);
    // Restarting puts the blocks back inside the same scene, so the composer must not have moved
    // to another one.
    EXPECT_EQ(composer::getSceneName(), "level");
    w.world.advanceUntil([&] { return w.world.level()->getBoard().getCurrentMoveID() == start; });
    EXPECT_EQ(w.world.level()->getBoard().getCurrentMoveID(), start);

    // The argument says whether this was the last level. The page flow keeps it and later uses it
    // for the caption and for where next leads.
    menu->complete(true);
    EXPECT_TRUE(menu->getPageFlow().isLastLevel());
    EXPECT_EQ(menu->getPageFlow().getMode(), "complete");
    menu->incomplete();
    EXPECT_EQ(w.eventCount("Level:Complete"), 1);
    EXPECT_EQ(w.eventCount("Level:Incomplete"), 1);
}

TEST(MenuActions, BouncesRestartAndEndAtFullSize) {
    MenuWorld w;
    w.open(3, 1);
    auto* menu = w.menu();
    menu->bounceUndo();
    menu->bounceRestartShortcut();
    w.world.advance(200);
    EXPECT_LT(menu->getControl(Menu::Kind::Undo).icon->xScale, 1);
    // Called again while the first bounce is still running. The new bounce has to start afresh and
    // not fight with the old one over the icon's scale.
    menu->bounceUndo();
    w.world.advance(240);
    // Measured 240 ms after the second call, when the icon has to be well into shrinking again.
    EXPECT_LT(menu->getControl(Menu::Kind::Undo).icon->xScale, 0.6);
    w.world.advance(1600);
    // An interrupted bounce must still finish at scale 1, otherwise repeated bounces would leave
    // the icon smaller each time.
    EXPECT_NEAR(menu->getControl(Menu::Kind::Undo).icon->xScale, 1, 1e-9);
    EXPECT_NEAR(menu->getControl(Menu::Kind::Restart).icon->xScale, 1, 1e-9);
}

TEST(MenuNavigation, NextAndExitFollowTheChapterRules) {
    struct Case {
        int pathid, levelid;
        bool lastLevel, chapterDone;
        int lastPathUsed;
        std::string scene, homeMode;
        int lastPathAfter;
    };
    // Four outcomes: an ordinary level leads to restart, and a last level to the chapter selector.
    // A finished chapter leads there too and moves lastPathUsed on from 2 to 3. Finishing chapter
    // 5 leads to the home mode and sets it back to 1.
    for (const Case& c :
         {Case{3, 1, false, false, 3, "restart", "", 3}, Case{3, 30, true, false, 3, "home", "paths", 3},
          Case{2, 4, false, true, 2, "home", "paths", 3}, Case{5, 4, true, true, 5, "home", "home", 1}}) {
        SCOPED_TRACE(std::to_string(c.pathid) + "-" + std::to_string(c.levelid));
        MenuWorld w;
        w.world.addLevel(fourColours(c.pathid, c.levelid));
        // The following level is added as well, so that the case going through restart has
        // something to load.
        w.world.addLevel(fourColours(c.pathid, c.levelid + 1));
        settings::set("lastPathUsed", c.lastPathUsed);
        // Written before the level opens, so that the chapter already counts as finished when next
        // is chosen.
        if (c.chapterDone) completeChapter(globals::pathName(c.pathid));
        w.open(c.pathid, c.levelid);
        auto* menu = w.menu();
        // Set by hand because the level is never solved here. The test calls the navigation
        // directly and skips the completion page.
        menu->getPageFlow().setLastLevel(c.lastLevel);
        menu->getPageFlow().nextLevel();
        EXPECT_EQ(w.world.level(), nullptr);  // destroyed at once
        // The shield goes up at once, so no tap can start a second way out during the wait.
        EXPECT_NE(menu->getOverlay(), nullptr);
        // 4 colours: 4 * 4 * 10 + 500 ms, then a second more.
        w.world.advance(1650);
        // The wait is 160 + 500 + 1000 = 1660 ms. At 1650 the scene must still be the level, and
        // the next 30 ms carry it past the change.
        EXPECT_EQ(composer::getSceneName(), "level");
        w.world.advance(30);
        EXPECT_EQ(composer::getSceneName(), c.scene);
        EXPECT_EQ(HomeStandIn::mode, c.homeMode);
        EXPECT_EQ(settings::getNumber("lastPathUsed"), c.lastPathAfter);
    }
}

TEST(MenuNavigation, ExitKeepsTheProgressAndLeadsToTheChapterSelector) {
    MenuWorld w;
    w.open(3, 1);
    w.world.playNextSolutionSwap();
    const int progress = w.world.level()->getBoard().getMoveProgress();
    auto* menu = w.menu();
    ASSERT_GT(progress, 0);
    menu->getPageFlow().exit();
    EXPECT_EQ(w.eventCount("Level:Exit"), 1);
    // Checked before any time has passed: the progress is saved as part of leaving, not when the
    // next scene opens.
    EXPECT_EQ(userdata::getLevelProgress("embrace", 1), progress);
    // Three colours need 3 * 3 * 10 + 500 + 1000 = 1590 ms, so home has been opened by now.
    w.world.advance(1700);
    EXPECT_EQ(HomeStandIn::mode, "paths");
}

namespace {

// Every text under a group, depth first.
std::vector<std::string> textsIn(const display::DisplayObject& object) {
    std::vector<std::string> out;
    // An object can be a text or a group, so both casts are tried. Other kinds add nothing to the
    // list.
    if (auto* text = dynamic_cast<const display::Text*>(&object)) out.push_back(text->text());
    if (auto* group = dynamic_cast<const display::Group*>(&object))
        for (size_t i = 0; i < group->numChildren(); ++i)
            for (auto& t : textsIn(*group->child(i))) out.push_back(t);
    return out;
}

// Compares whole texts, padding included: " next level " with its outer spaces matches, the bare
// words don't.
bool contains(const std::vector<std::string>& texts, const std::string& copy) {
    return std::find(texts.begin(), texts.end(), copy) != texts.end();
}

}  // namespace

TEST(MenuPage, CompletionContentNumbersTheLevelAndOffersTheNextOne) {
    struct Case {
        int pathid, levelid;
        bool lastLevel;
        std::string number, next;
    };
    // The number shown runs on across chapters: level 5 of chapter 4 reads 65 and level 30 of
    // chapter 3 reads 60, while level 5 of chapter 1 stays 5. The caption changes to " continue "
    // on the last level.
    for (const Case& c : {Case{4, 5, false, " 65 ", " next level "}, Case{1, 5, false, " 5 ", " next level "},
                          Case{3, 30, true, " 60 ", " continue "}}) {
        SCOPED_TRACE(c.number);
        MenuWorld w;
        w.world.addLevel(fourColours(c.pathid, c.levelid));
        w.open(c.pathid, c.levelid);
        auto* menu = w.menu();
        menu->getPageFlow().setLastLevel(c.lastLevel);
        // Builds the items directly, without the opening animation, so the page can be examined in
        // the same frame.
        menu->getPageFlow().createContent("complete");
        ASSERT_NE(menu->getPageFlow().getContent(), nullptr);
        EXPECT_DOUBLE_EQ(menu->getPageFlow().getContent()->y, 50);
        const auto texts = textsIn(*menu->getPageFlow().getContent());
        EXPECT_TRUE(contains(texts, c.number));
        EXPECT_TRUE(contains(texts, c.next)) << ::testing::PrintToString(texts);
        EXPECT_TRUE(contains(texts, "    " + globals::pathName(c.pathid) + "    "));
        for (const char* name : {"next", "share", "wallpaper", "store", "stream"})
            EXPECT_NE(menu->getPageFlow().getPage().getControl(name), nullptr) << name;
        // Resume belongs to the paused page and must not be reachable from a finished level.
        EXPECT_EQ(menu->getPageFlow().getPage().getControl("resume"), nullptr);
        // Items fade in one after another to the page alpha.
        const auto& items = menu->getPageFlow().getPage().getItems();
        ASSERT_EQ(items.size(), 6u);
        w.world.advance(600);
        // Partway through, the first item must be ahead of the last, which shows that they start
        // one after another and not together.
        EXPECT_GT(items.front()->alpha, items.back()->alpha);
        w.world.advance(1000);
        // The items end at a lower alpha in the tested chapters 3 and 4 than in chapter 1, so
        // "fully shown" means 0.4 there.
        const double pageAlpha = c.pathid == 1 ? 1 : 0.4;
        for (const auto& item : items) EXPECT_NEAR(item->alpha, pageAlpha, 1e-9);
        menu->getPageFlow().destroyContent();
        EXPECT_EQ(menu->getPageFlow().getContent(), nullptr);
        // Named controls go together with the content. A lookup must then give null instead of an
        // area that has left the page.
        EXPECT_EQ(menu->getPageFlow().getPage().getControl("next"), nullptr);
    }
}

TEST(MenuPage, PausedContentShowsProgressAndKeepsTheResumePosition) {
    MenuWorld w;
    w.open(3, 1);
    // Stored before the move is made, so the page has two different figures to show: the board's
    // present progress and the stored 42.
    userdata::setLevelProgress("embrace", 1, 42);
    w.world.playNextSolutionSwap();
    auto* menu = w.menu();
    const int current = w.world.level()->getBoard().getMoveProgress();
    menu->getPageFlow().createContent("paused");
    const auto texts = textsIn(*menu->getPageFlow().getContent());
    EXPECT_TRUE(contains(texts, " " + std::to_string(current) + "% "));
    EXPECT_TRUE(contains(texts, " 42% "));
    EXPECT_TRUE(contains(texts, " resume "));
    ASSERT_NE(menu->getPageFlow().getPage().getControl("resume"), nullptr);
    // 3 colours on a 320 x 480 screen: 480 - 50 - 7 * 1 - (320 / 7 - 7).
    ASSERT_EQ(w.world.level()->getBoard().getHueCount(), 3);
    // Works out to 480 - 50 - 7 - 38.71 = 384.29 units. The resume button then sits at 0.58 *
    // 384.29 = 222.89, or at half the height, 192.14, on a tall device.
    const double height = 480 - 50 - 7 - (320.0 / 7 - 7);
    EXPECT_NEAR(game::level::Page::contentHeight(menu->getRowCount()), height, 1e-9);
    EXPECT_NEAR(menu->getResumeButtonPosition().x, 160, 1e-9);
    EXPECT_NEAR(menu->getResumeButtonPosition().y, (device::get().isTall ? 0.5 : 0.58) * height, 1e-9);
    // Fades the content out before destroying it, so it is gone only after the wait below.
    menu->getPageFlow().hideAndDestroyContent();
    w.world.advance(300);
    EXPECT_EQ(menu->getPageFlow().getContent(), nullptr);
}

TEST(MenuPage, PauseOpensThePageAndResumeBringsTheControlsBackASecondLater) {
    MenuWorld w;
    settings::set("hintInstructionsShown", true);
    w.open(3, 1);
    auto* menu = w.menu();
    w.tap(menu->getControl(Menu::Kind::Pause));
    EXPECT_EQ(w.eventCount("Level:Pause"), 1);
    EXPECT_NE(menu->getOverlay(), nullptr);
    // The controls lose their listeners with the tap, long before the page is ready, so nothing
    // else can be started in between.
    EXPECT_FALSE(reacts(menu->getControl(Menu::Kind::Undo)));
    // 600 ms for the palette, 750 more for the layout: then the page answers.
    w.world.advance(1300);
    EXPECT_FALSE(menu->getPageFlow().isEnabled());
    EXPECT_EQ(menu->getPageFlow().getContent(), nullptr);
    // The page opens at 600 + 750 = 1350 ms. The checks at about 1300 and 1400 enclose that
    // moment.
    w.world.advance(100);
    ASSERT_TRUE(menu->getPageFlow().isEnabled());
    ASSERT_NE(menu->getPageFlow().getContent(), nullptr);
    EXPECT_EQ(menu->getOverlay(), nullptr);
    auto resume = menu->getPageFlow().getPage().getControl("resume");
    ASSERT_NE(resume, nullptr);
    // Lets the items finish fading in, so that resume is tapped on a page at rest.
    w.world.advance(1200);
    double x = 0, y = 0;
    resume->localToContent(0, 0, x, y);
    w.world.tap(x, y);
    EXPECT_EQ(w.eventCount("Level:Resume"), 1);
    EXPECT_FALSE(menu->getPageFlow().isEnabled());
    // The shield returns for the way back, because the page no longer answers and the controls
    // don't answer yet.
    EXPECT_NE(menu->getOverlay(), nullptr);
    // The controls come back 1000 ms after resume: at about 950 they must still be dead, and 100
    // ms later alive.
    w.world.advance(950);
    EXPECT_FALSE(reacts(menu->getControl(Menu::Kind::Undo)));
    w.world.advance(100);
    EXPECT_TRUE(reacts(menu->getControl(Menu::Kind::Undo)));
    EXPECT_EQ(menu->getOverlay(), nullptr);
    EXPECT_EQ(menu->getPageFlow().getContent(), nullptr);
    w.world.advance(600);
    EXPECT_DOUBLE_EQ(menu->getControl(Menu::Kind::Hints).group->alpha, 1);
}

TEST(MenuPage, TheCloseControlLeavesForTheChapterSelector) {
    MenuWorld w;
    w.open(3, 1);
    auto* menu = w.menu();
    // Opens the page without a tap on the control, so the time below starts from this call.
    menu->getPageFlow().pause();
    // The first 1400 ms cover the opening of the page, at 1350, and the rest lets the close
    // control appear.
    w.world.advance(1400 + 1000);
    ASSERT_TRUE(reacts(menu->getControl(Menu::Kind::Close)));
    auto [x, y] = MenuWorld::centreOf(menu->getControl(Menu::Kind::Close));
    w.world.tap(x, y);
    EXPECT_EQ(w.eventCount("Level:Exit"), 1);
    EXPECT_EQ(w.world.level(), nullptr);
    // 3 colours: 3 * 3 * 10 + 500 ms, then a second more.
    w.world.advance(1600);
    EXPECT_EQ(HomeStandIn::mode, "paths");
}

TEST(MenuPage, TranslatedCaptionsUseTheInternationalFont) {
    MenuWorld w;
    w.open(3, 1);
    // Language and cache are both changed before the content is created, since the captions take
    // their text and font when they are built.
    globals::setLanguage("ja");
    globals::setLanguageCache();
    auto* menu = w.menu();
    menu->getPageFlow().createContent("paused");
    const auto& items = menu->getPageFlow().getPage().getItems();
    ASSERT_EQ(items.size(), 6u);
    // Items 4 to 6 hold a caption first; none may be set in a face without the language's script.
    for (size_t k = 3; k < items.size(); ++k) {
        auto group = std::dynamic_pointer_cast<display::Group>(items[k]);
        ASSERT_NE(group, nullptr);
        auto caption = std::dynamic_pointer_cast<display::Text>(group->child(0));
        ASSERT_NE(caption, nullptr);
        // The caption's own text is added to the message, so a failure tells which of the three
        // items has the wrong font.
        EXPECT_EQ(caption->font(), fonts::getInternationalFont()) << caption->text();
    }
    // The language is global state. It is put back along with its cache so that later tests get
    // English captions again.
    menu->getPageFlow().destroyContent();
    globals::setLanguage("en");
    globals::setLanguageCache();
}

TEST(MenuPage, CompletionSharesAndSavesTheWallpaperOnce) {
    MenuWorld w;
    w.open(3, 1);
    auto* menu = w.menu();
    // The native backend is a recorder in tests: shares, alerts and opened links are kept in lists
    // and don't reach the device.
    auto* recording = dynamic_cast<native::Recording*>(&native::backend());
    ASSERT_NE(recording, nullptr);
    menu->complete(false);
    EXPECT_EQ(w.eventCount("Level:Complete"), 1);
    w.world.advance(1400 + 1100);
    // Reads the area's position at the time of each tap. The name is looked up anew as well, so
    // the helper works after the page has been rebuilt.
    auto tapControl = [&](const std::string& name) {
        auto area = menu->getPageFlow().getPage().getControl(name);
        ASSERT_NE(area, nullptr) << name;
        double x = 0, y = 0;
        area->localToContent(0, 0, x, y);
        w.world.tap(x, y);
    };

    tapControl("share");
    EXPECT_EQ(w.eventCount("Share:Twitter"), 1);
    // The picture takes some time to prepare, and the shield keeps the page from being tapped
    // until the share has gone out.
    EXPECT_NE(menu->getOverlay(), nullptr);
    ASSERT_TRUE(w.world.advanceUntil([&] { return !recording->shares().empty(); }));
    // The text carries the running number: level 1 of "embrace", chapter 3, appears as 31, after
    // the 30 counted before it.
    EXPECT_EQ(
        recording->shares().back().text,
        "I solved embrace level 31 in " + build_settings::get("SOCIAL_HANDLE") + "! " + globals::APP_URL());
    EXPECT_TRUE(settings::isTrue("tweeted"));
    EXPECT_EQ(menu->getOverlay(), nullptr);
    w.world.advance(1100);

    tapControl("wallpaper");
    EXPECT_EQ(w.eventCount("Wallpaper"), 1);
    EXPECT_TRUE(menu->getPageFlow().getWallpaperStatus());
    // The shield going down marks the end of the saving. The limit is far larger than elsewhere
    // because saving takes longer than a page animation.
    ASSERT_TRUE(w.world.advanceUntil([&] { return !menu->getOverlay(); }, 20000));
    auto area = menu->getPageFlow().getPage().getControl("wallpaper");
    EXPECT_FALSE(area->hasTouchListener());
    // The touch area is a child of the item's group, so its parent leads to the caption and to the
    // alpha of the whole item.
    auto item = std::dynamic_pointer_cast<display::Group>(area->parent()->shared_from_this());
    EXPECT_DOUBLE_EQ(item->alpha, 0.25);
    EXPECT_EQ(std::dynamic_pointer_cast<display::Text>(item->child(0))->text(), " saved ");
    w.world.advance(1100);
    // The area has no listener left, so this tap must leave the count at 1.
    tapControl("wallpaper");
    EXPECT_EQ(w.eventCount("Wallpaper"), 1);
}

TEST(MenuPage, ControlsAnswerByOnboardingAndOnlyWhileThePageIsEnabled) {
    for (bool onboarded : {true, false}) {
        SCOPED_TRACE(onboarded ? "onboarded" : "before onboarding");
        MenuWorld w;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before reload() reads it.
        std::ofstream(w.world.resources() / "build-settings.json") << nlohmann::json{
            {"ARTIST_LINK_DOWNLOAD", "https://example.org/download"},
            {"ARTIST_LINK_STREAM", "https://example.org/stream"}}.dump();
        build_settings::reload();
        w.open(3, 1);
        // Set after opening but before the content is created, as the page decides at that point
        // which controls get listeners.
        globals::ONBOARDED = onboarded;
        auto* menu = w.menu();
        menu->getPageFlow().setMode("paused");
        menu->getPageFlow().createContent("paused");
        EXPECT_EQ(menu->getPageFlow().getPage().getControl("resume")->hasTouchListener(), onboarded);
        EXPECT_EQ(menu->getPageFlow().getPage().getControl("store")->hasTouchListener(), onboarded);
        menu->getPageFlow().createContent("complete");
        // Next and share listen in both runs, while resume, store and stream depend on onboarding.
        // Before it, the player can go on but not wander off to a link.
        EXPECT_TRUE(menu->getPageFlow().getPage().getControl("next")->hasTouchListener());
        EXPECT_TRUE(menu->getPageFlow().getPage().getControl("share")->hasTouchListener());
        EXPECT_EQ(menu->getPageFlow().getPage().getControl("stream")->hasTouchListener(), onboarded);
        if (!onboarded) continue;
        auto* recording = dynamic_cast<native::Recording*>(&native::backend());
        ASSERT_NE(recording, nullptr);
        auto tapControl = [&](const std::string& name) {
            double x = 0, y = 0;
            menu->getPageFlow().getPage().getControl(name)->localToContent(0, 0, x, y);
            w.world.tap(x, y);
        };
        w.world.advance(1200);
        // Not enabled yet (the page is still opening): nothing happens.
        tapControl("stream");
        // The control has a listener by now, but the page isn't enabled, so the tap is taken and
        // ignored.
        EXPECT_TRUE(recording->openedURLs().empty());
        menu->getPageFlow().enable();
        tapControl("stream");
        tapControl("store");
        // Two links, not three: the tap made before enabling must not have been saved up for
        // later.
        ASSERT_EQ(recording->openedURLs().size(), 2u);
        EXPECT_EQ(recording->openedURLs()[0], music::ARTIST_LINK_STREAM());
        EXPECT_EQ(recording->openedURLs()[1], music::ARTIST_LINK_DOWNLOAD());
        EXPECT_EQ(w.eventCount("SpotifyAlbum:" + music::getCurrentTrackTitle()), 1);
        EXPECT_EQ(w.eventCount("iTunesAlbum:" + music::getCurrentTrackTitle()), 1);
        // The links come from this file, so it is deleted and the settings are read again.
        // Otherwise the loaded links would stay in force.
        std::filesystem::remove(w.world.resources() / "build-settings.json");
        build_settings::reload();
    }
}

namespace {

// Where an object's pixels land, in content units: the box of those not (nearly) clear, drawn
// alone at full alpha. Empty (all zero) when nothing shows.
display::Bounds inkOf(const display::ObjectPtr& object, const std::filesystem::path& folder) {
    // The object is drawn at full alpha because items start out clear and their pixels would fail
    // the threshold. Its own alpha is put back straight after saving, before any early return.
    const double alpha = object->alpha;
    object->alpha = 1;
    const auto file = folder / "ink.png";
    const bool saved = display::save(object, file);
    object->alpha = alpha;
    if (!saved) return {};
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {};
    // In this format the bytes of a pixel lie in memory as red, green, blue, alpha on any
    // platform, so the loop can read alpha at offset 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Starts as an inside-out box that the first visible pixel turns the right way round. If no
    // pixel passes the threshold, x1 stays -1 and marks the picture as empty.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] > 48) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    SDL_FreeSurface(s);
    if (x1 < 0) return {};
    const auto box = object->contentBounds();
    const double k = display::scaleFactor();
    // The last pixel is inclusive, hence the + 1. With k = 2, pixels 4 to 9 cover 2 to 5 units,
    // which is 3 units for 6 pixels, counted from the edge of the object's box.
    return {box.xMin + x0 / k, box.yMin + y0 / k, box.xMin + (x1 + 1) / k, box.yMin + (y1 + 1) / k};
}

// Whether two boxes come closer than a few units: touching letters read as one.
bool overlap(const display::Bounds& a, const display::Bounds& b) {
    // A gap below 4 units counts as touching. If one box ends at 100 and the next begins at 103,
    // they overlap, since 103 < 104; from 104 on they are apart. Both axes must be close for a
    // hit.
    constexpr double kClear = 4;
    return a.xMin < b.xMax + kClear && b.xMin < a.xMax + kClear && a.yMin < b.yMax + kClear &&
           b.yMin < a.yMax + kClear;
}

std::string describe(const display::Bounds& b) {
    std::ostringstream out;
    out << "[" << b.xMin << ", " << b.yMin << " .. " << b.xMax << ", " << b.yMax << "]";
    return out.str();
}

}  // namespace

TEST(MenuPage, EveryChaptersPagesKeepTheirItemsApartAndOnScreen) {
    struct Case {
        int pathid, levelid;
        bool lastLevel;
    };
    // The first and the last level of each chapter, so that both captions and both short and long
    // level numbers are laid out.
    const Case cases[] = {{1, 1, false}, {1, 50, true}, {2, 1, false}, {2, 30, true}, {3, 1, false},
                          {3, 30, true}, {4, 1, false}, {4, 30, true}, {5, 1, false}, {5, 30, true}};
    // Four runs combine two languages with two modes: 0 is English complete, 1 English paused, 2
    // Japanese complete and 3 Japanese paused. With ten levels each, 40 pages are checked.
    for (int run = 0; run < 4; ++run) {
        const char* language = run < 2 ? "en" : "ja";
        const char* mode = run % 2 ? "paused" : "complete";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + mode + " " + std::to_string(c.pathid) + "-" +
                         std::to_string(c.levelid));
            MenuWorld w;
            // The real faces, pictures and translations: the layout is judged by what they draw.
            for (const char* entry : {"fonts", "assets", "translations.json"})
                std::filesystem::create_symlink(std::filesystem::path(TESSIVA_RESOURCES_DIR) / entry,
                                                w.world.resources() / entry);
            // Both sizes are set before the level opens, as positions are worked out from them.
            // There are 750 / 320, about 2.34, pixels to a content unit.
            display::setScreenSize(750, 1334);
            display::setContentSize(320, 568);
            w.world.addLevel(fourColours(c.pathid, c.levelid));
            w.open(c.pathid, c.levelid);
            globals::setLanguage(language);
            globals::setLanguageCache();
            auto* menu = w.menu();
            menu->getPageFlow().setLastLevel(c.lastLevel);
            menu->getPageFlow().createContent(mode);
            const auto& items = menu->getPageFlow().getPage().getItems();
            ASSERT_EQ(items.size(), 6u);
            std::vector<display::Bounds> inks;
            for (const auto& item : items) {
                inks.push_back(inkOf(item, w.world.resources()));
                const auto& ink = inks.back();
                // An empty box has zero width, so an item that drew nothing fails here and can't
                // slip through the overlap checks.
                EXPECT_GT(ink.width(), 0);
                EXPECT_GE(ink.xMin, 0) << describe(ink);
                EXPECT_LE(ink.xMax, display::contentWidth()) << describe(ink);
                // Items may not reach into the header strip, where the close control has its
                // place.
                EXPECT_GE(ink.yMin, globals::HEADER_SLICE_HEIGHT) << describe(ink);
                EXPECT_LE(ink.yMax, display::contentHeight()) << describe(ink);
            }
            // Compares each pair once: six items give 15 pairs. The numbers in the message start
            // from 1.
            for (size_t a = 0; a < inks.size(); ++a)
                for (size_t b = a + 1; b < inks.size(); ++b)
                    EXPECT_FALSE(overlap(inks[a], inks[b])) << "items " << a + 1 << " and " << b + 1 << ": "
                                                            << describe(inks[a]) << " " << describe(inks[b]);
            // The mode's three items: the caption stays clear of its icon or its value.
            for (size_t k = 3; k < items.size(); ++k) {
                auto group = std::dynamic_pointer_cast<display::Group>(items[k]);
                ASSERT_NE(group, nullptr);
                // Child 0 is the caption and child 1 the icon or value. Each is drawn alone, so
                // their gap is measured from visible pixels and not from their padded boxes.
                const auto caption = inkOf(group->child(0)->shared_from_this(), w.world.resources());
                const auto icon = inkOf(group->child(1)->shared_from_this(), w.world.resources());
                EXPECT_FALSE(overlap(caption, icon)) << describe(caption) << " " << describe(icon);
            }
            // Done at the end of each case, so the next world opens in English and changes
            // language afterwards, just like the first.
            menu->getPageFlow().destroyContent();
            globals::setLanguage("en");
            globals::setLanguageCache();
        }
    }
}

namespace {

// Taps a page control at its centre, through the touch queue.
void tapPageControl(MenuWorld& w, const std::string& name) {
    auto area = w.menu()->getPageFlow().getPage().getControl(name);
    ASSERT_NE(area, nullptr) << name;
    double x = 0, y = 0;
    area->localToContent(0, 0, x, y);
    w.world.tap(x, y);
}

// Solves the level on show by its own solution, tapping block after block, and waits for the
// completion page to answer.
void solveByTaps(MenuWorld& w) {
    // Completing the level can end the loop early, and so can its disappearance. The limit of 100
    // swaps keeps a board that never completes from hanging the test.
    for (int swaps = 0; w.world.level() && !w.world.level()->isCompleted() && swaps < 100; ++swaps)
        w.world.playNextSolutionSwap();
    // Waits for both conditions, since a tap needs a page that is enabled and has content to hit.
    ASSERT_TRUE(w.world.advanceUntil(
        [&] { return w.menu()->getPageFlow().isEnabled() && w.menu()->getPageFlow().getContent(); }));
    w.world.advance(1100);  // the items have faded in
}

}  // namespace

TEST(MenuNavigation, ASolvedLevelOffersTheNextOneAndNextFollowsTheChapterRules) {
    struct Case {
        const char* what;
        int pathid, levelid;
        bool chapterDoneAfter;  // every other level of the chapter solved already
        std::string caption, scene, homeMode;
        int lastPathAfter;
    };
    // In the third case the caption still says " next level " although the way leads to the
    // chapter selector: the caption follows the last-level flag, while next also looks at whether
    // the chapter is finished.
    for (const Case& c : {Case{"next level", 3, 4, false, " next level ", "restart", "", 3},
                          Case{"last level, chapter open", 3, 30, false, " continue ", "home", "paths", 3},
                          Case{"chapter finished", 2, 4, true, " next level ", "home", "paths", 3},
                          Case{"last chapter finished", 5, 30, true, " continue ", "home", "home", 1}}) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        settings::set("hintInstructionsShown", true);
        w.world.addLevel(fourColours(c.pathid, c.levelid));
        w.world.addLevel(fourColours(c.pathid, c.levelid + 1));
        settings::set("lastPathUsed", c.pathid);
        // Leaves the level to be played as the one unsolved, so that solving it here is what
        // finishes the chapter.
        if (c.chapterDoneAfter) completeChapter(globals::pathName(c.pathid), c.levelid);
        w.open(c.pathid, c.levelid);
        solveByTaps(w);
        auto* menu = w.menu();
        EXPECT_EQ(menu->getPageFlow().getMode(), "complete");
        EXPECT_EQ(w.eventCount("Level:Complete"), 1);
        const auto texts = textsIn(*menu->getPageFlow().getContent());
        EXPECT_TRUE(contains(texts, c.caption)) << ::testing::PrintToString(texts);
        EXPECT_EQ(menu->getPageFlow().getPage().getControl("resume"), nullptr);
        tapPageControl(w, "next");
        EXPECT_EQ(w.world.level(), nullptr);
        // Waits for any change of scene, so a wrong destination fails the comparison below and
        // doesn't look like a timeout.
        ASSERT_TRUE(w.world.advanceUntil([&] { return composer::getSceneName() != "level"; }, 3000));
        EXPECT_EQ(composer::getSceneName(), c.scene);
        EXPECT_EQ(HomeStandIn::mode, c.homeMode);
        EXPECT_EQ(settings::getNumber("lastPathUsed"), c.lastPathAfter);
        if (c.scene == "restart") {
            // The restart scene is a stop on the way: it opens the level scene again, now with the
            // following id and the same chapter.
            ASSERT_TRUE(w.world.advanceUntil([&] { return w.world.level() != nullptr; }, 3000));
            EXPECT_EQ(w.world.scene()->getLevelID(), c.levelid + 1);
            EXPECT_EQ(w.world.scene()->getPathID(), c.pathid);
        }
    }
}

// Both kinds of callout go through the same steps. The second is raised 1000 ms after the first,
// so their deadlines differ and each check falls between two of them.
TEST(MenuCallouts, ASecondOfAKindReplacesTheFirstAndTheShieldGoesOnceWithIt) {
    struct Case {
        const char* what;
        double hideAfter;
        std::function<void(MenuWorld&)> provoke;  // through the control, the first time
        std::function<void(MenuWorld&)> again;    // the shield is up: straight to the level
        std::function<game::CalloutPtr(Menu&)> callout;
    };
    // The first callout comes from a real tap. The second is asked of the level directly, and the
    // last function tells where the menu keeps that kind of callout.
    const Case cases[] = {
        {"undo refusal", 2000,
         [](MenuWorld& w) {
             w.tap(w.menu()->getControl(Menu::Kind::Hints));
             w.settle();
             w.world.advance(600);
             w.tap(w.menu()->getControl(Menu::Kind::Undo));
         },
         [](MenuWorld& w) { w.world.level()->undo(); }, [](Menu& m) { return m.getUndoCallout(); }},
        {"hint warning", 3500,
         [](MenuWorld& w) {
             w.world.playNextSolutionSwap();
             w.settle();
             w.world.advance(300);
             w.tap(w.menu()->getControl(Menu::Kind::Hints));
         },
         [](MenuWorld& w) { w.world.level()->hint(); }, [](Menu& m) { return m.getHintsWarning(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        settings::set("hintInstructionsShown", true);
        w.open(3, 1);
        auto* menu = w.menu();
        c.provoke(w);
        auto first = c.callout(*menu);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(menu->getOverlay(), nullptr);
        w.world.advance(1000);
        c.again(w);
        auto second = c.callout(*menu);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_TRUE(first->isRemoved());
        // The first one's countdown ends with it: the shield stays for the second.
        w.world.advance(c.hideAfter - 1000 + 100);
        // For the undo refusal this is about 2100 ms after the first callout, past its 2000 ms,
        // but only 1100 ms into the second.
        EXPECT_NE(menu->getOverlay(), nullptr);
        EXPECT_EQ(c.callout(*menu), second);
        // Brings the second callout to its own limit plus 100 ms, so the shield has to be gone
        // now.
        w.world.advance(1000);
        EXPECT_EQ(menu->getOverlay(), nullptr);
        w.world.advance(300);
        EXPECT_TRUE(second->isRemoved());
        EXPECT_EQ(c.callout(*menu), nullptr);
        // Gone once: nothing left running takes down a shield raised afterwards.
        menu->showOverlay();
        // Longer than a full countdown, so any timer left from either callout would have fired by
        // the check.
        w.world.advance(c.hideAfter + 500);
        EXPECT_NE(menu->getOverlay(), nullptr);
    }
}

TEST(MenuPage, ShareIsSentDismissedOrRefusedWithTheAlert) {
    struct Case {
        const char* what;
        bool shareable, sent;
    };
    for (const Case& c :
         {Case{"sent", true, true}, Case{"dismissed", true, false}, Case{"cannot show", false, true}}) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        // A sheet of its own: nothing from an earlier case is on record.
        native::setBackend(std::make_unique<native::Recording>());
        // Taken after the new backend is set, because the pointer has to belong to the recorder
        // that this case uses.
        auto* recording = dynamic_cast<native::Recording*>(&native::backend());
        ASSERT_NE(recording, nullptr);
        recording->setShareable(c.shareable);
        recording->setShareSent(c.sent);
        // The alert's answer is supplied in advance, as the test has no step at which it could
        // press the button.
        if (!c.shareable) recording->answer(1);
        w.open(3, 1);
        solveByTaps(w);
        auto* menu = w.menu();
        tapPageControl(w, "share");
        // The event is recorded only if the sheet can be shown. It counts the attempt, so a
        // dismissed sheet has it too.
        EXPECT_EQ(w.eventCount("Share:Twitter"), c.shareable ? 1 : 0);
        if (c.shareable) {
            EXPECT_NE(menu->getOverlay(), nullptr);
            ASSERT_TRUE(w.world.advanceUntil([&] { return !recording->shares().empty(); }));
            // The picture's name carries the chapter and the level, here 3 and 1.
            EXPECT_EQ(recording->shares().back().picture.filename(), "tessiva3-tweet-3-1.png");
            EXPECT_EQ(recording->alerts().size(), 0u);
        } else {
            EXPECT_TRUE(recording->shares().empty());
            ASSERT_EQ(recording->alerts().size(), 1u);
            const auto& alert = recording->alerts()[0].alert;
            EXPECT_EQ(alert.title, "Twitter Installed?");
            EXPECT_EQ(alert.message, "Twitter must be installed on your device to continue.");
            EXPECT_EQ(alert.buttons, std::vector<std::string>{"Ok, thanks!"});
        }
        // The setting is written only after a share that was sent. Otherwise it stays absent,
        // which is not the same as a stored false.
        EXPECT_EQ(settings::get("tweeted"),
                  c.shareable && c.sent ? std::optional<nlohmann::json>(true) : std::nullopt);
        // Whatever the sheet said, the page is back and answers again.
        w.world.advance(1100);
        EXPECT_EQ(menu->getOverlay(), nullptr);
        // The content's own alpha is checked here, not that of the items: the page must be back in
        // full after the picture was taken.
        EXPECT_NEAR(menu->getPageFlow().getContent()->alpha, 1, 1e-9);
        EXPECT_TRUE(reacts(menu->getControl(Menu::Kind::Close)));
        EXPECT_TRUE(menu->getPageFlow().getPage().getControl("share")->hasTouchListener());
        EXPECT_EQ(composer::getSceneName(), "level");
    }
}
