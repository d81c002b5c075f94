// The chapter selector over the shipped showcase levels: which chapters open, the strip a
// player's progress gives, the lock and its message, swipes between chapters, the reuse of level
// items, the controls and what they ask of the home scene, and teardown.
#include "game/classes/Paths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/display/Text.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_cues.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ImageCompare.hpp"
#include "tests/support/PathsWorld.hpp"

using display::TouchPhase;
using testsupport::PathsWorld;

namespace {

// Middle of a strip as tall as the header slice, lying along the bottom edge of the screen. The
// swipe tests below drag at this height, well under the band, so the level strip doesn't take the
// touch.
double swipeY() {
    return display::contentHeight() - globals::HEADER_SLICE_HEIGHT / 2;
}

// Maps the object's local origin to content coordinates. This is the middle of the object only
// when it is laid out around its own origin, as the items and controls measured here are.
std::pair<double, double> centreOf(const display::DisplayObject& object) {
    double x = 0, y = 0;
    object.localToContent(0, 0, x, y);
    return {x, y};
}

// A revealed chapter, settled.
void revealAndSettle(PathsWorld& w, int pathid) {
    // The reveal only starts its fades and the scrolling of the strip. Two seconds of the world's
    // clock let them finish, so callers can compare final alphas and positions.
    w.paths->reveal(pathid);
    w.world.advance(2000);
}

// Alphas of the number labels in strip order, so index 0 is the chapter's first level. The tests
// below read 1 as solved or target, 0.5 as open but unsolved, and 0.1 as not open.
std::vector<double> itemAlphas(const game::Paths& paths) {
    std::vector<double> alphas;
    for (const auto& item : paths.getSelectorLevels()) alphas.push_back(item->getLabelGroup()->alpha);
    return alphas;
}

}  // namespace

// The rule asked for: chapters 1 and 2 are open from the start, and each later one depends on its
// direct predecessor alone. That is why finishing only chapter 3 opens chapter 4 while 3 itself
// stays shut. The question is static and answered from saved progress, so no selector is built.
TEST(Paths, ChaptersOpenAfterTheOneBeforeIsComplete) {
    struct Case {
        const char* what;
        std::vector<int> complete;  // chapters whose every level is solved
        std::vector<int> partial;   // chapters solved up to their last level
        std::array<bool, 5> open;
    };
    const std::vector<Case> cases{
        {"fresh game", {}, {}, {true, true, false, false, false}},
        {"holiday complete", {1}, {}, {true, true, false, false, false}},
        {"enlighten complete", {2}, {}, {true, true, true, false, false}},
        {"enlighten all but its last", {}, {2}, {true, true, false, false, false}},
        {"embrace complete alone", {3}, {}, {true, true, false, true, false}},
        {"enlighten and embrace", {2, 3}, {}, {true, true, true, true, false}},
        {"every chapter", {1, 2, 3, 4, 5}, {}, {true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // Each case needs its own world, because progress saved by one would open chapters in the
        // next: "embrace complete alone" expects chapter 3 shut although an earlier case completed
        // chapter 2.
        testsupport::World world;
        for (int p : c.complete) PathsWorld::completeChapter(p);
        for (int p : c.partial) {
            const int count = globals::levelCount(p);
            // All levels open but only the first count - 1 solved. For a chapter of 30 that is 30
            // open and 29 solved, one short of complete, so the next chapter must stay shut.
            PathsWorld::setProgress(p, count, count - 1);
        }
        // Chapter ids count from 1 and the table from 0, hence the p - 1.
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(game::Paths::isPathOpen(p), c.open[p - 1]) << c.what << ", chapter " << p;
    }
}

TEST(Paths, BuildsHiddenWithTheFiveShowcases) {
    PathsWorld w;
    // Chapter and level whose blocks each arrangement shows, at index p - 1. An arrangement's own
    // id is the chapter it stands for, which can differ from the chapter its level comes from.
    const struct { int pathid, levelid; } expected[] = {{1, 23}, {2, 30}, {3, 2}, {4, 5}, {3, 17}};
    for (int p = 1; p <= 5; ++p) {
        const auto& a = w.paths->getArrangement(p);
        ASSERT_TRUE(a) << p;
        EXPECT_EQ(a->getID(), p);
        // The last chapter shows a level of the third.
        EXPECT_EQ(a->getPathID(), expected[p - 1].pathid) << p;
        EXPECT_EQ(a->getLevelID(), expected[p - 1].levelid) << p;
        EXPECT_EQ(a->alpha, 0) << p;
    }
    // The getters return pointers to different types, and a braced list in a range-for needs a
    // single one, so each is cast to the common base.
    for (const auto& object :
         {std::static_pointer_cast<display::DisplayObject>(w.paths->getTitleGroup()),
          std::static_pointer_cast<display::DisplayObject>(w.paths->getSelector()),
          std::static_pointer_cast<display::DisplayObject>(w.paths->getDotsGroup()),
          std::static_pointer_cast<display::DisplayObject>(w.paths->getCloseControl().group),
          std::static_pointer_cast<display::DisplayObject>(w.paths->getLeaderboardsControl().group)})
        EXPECT_EQ(object->alpha, 0) << object->name;
    // Being invisible is not enough: until the first reveal nothing may listen for touches either,
    // or the hidden selector would answer over whatever is on screen.
    EXPECT_FALSE(w.paths->getCloseControl().hitArea->hasTouchListener());
    EXPECT_FALSE(w.paths->getSwipeArea()->hasTouchListener());
    // The strip starts without items; they come with the first reveal, which knows how many levels
    // the chapter has.
    EXPECT_TRUE(w.paths->getSelectorLevels().empty());
    // The band: 64-unit blocks of five hues, 12 of padding each side, 40 below the centre.
    EXPECT_DOUBLE_EQ(w.paths->getBandHeight(), 88);
    // On a screen 568 high the centre is 324, so the band of 88 runs from 280 to 368.
    EXPECT_DOUBLE_EQ(w.paths->getBandCentre(), 568 / 2 + 40);
}

TEST(Paths, FreshGameOpensOnlyLevelOneAndPulsesIt) {
    PathsWorld w;
    revealAndSettle(w, 2);
    const auto& items = w.paths->getSelectorLevels();
    ASSERT_EQ(items.size(), 30u);
    // With nothing solved the target, the level the player should go on with, is the first one.
    // The target is bright although unsolved, which is why level 1 has alpha 1 here and not 0.5.
    EXPECT_EQ(w.paths->getTargetSelectorLevel(), items[0].get());
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_DOUBLE_EQ(items[0]->getLabelGroup()->alpha, 1);
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_FALSE(items[i]->isEnabled()) << i + 1;
        EXPECT_DOUBLE_EQ(items[i]->getLabelGroup()->alpha, 0.1) << i + 1;
    }
    // Level 1 stands at the centre of the screen.
    EXPECT_NEAR(centreOf(*items[0]).first, 160, 1e-9);
    EXPECT_FALSE(w.paths->getLockOverlay());
    EXPECT_DOUBLE_EQ(w.paths->getLeaderboardsControl().group->alpha, 1);
    EXPECT_TRUE(w.paths->getLeaderboardsControl().hitArea->hasTouchListener());
    // Revealing a chapter also stores it as the last one used.
    EXPECT_EQ(settings::getNumber("lastPathUsed"), 2);

    // The accent makes the target's label swell and shrink back: 1.2 at 750 ms and 1 again by 2050
    // ms. Only the target reacts, so level 2 is checked at the peak, when a wrong pulse would show
    // most clearly.
    music::dispatchAccentAnimation();
    w.world.advance(750);
    EXPECT_NEAR(items[0]->getLabelGroup()->xScale, 1.2, 1e-6);
    EXPECT_DOUBLE_EQ(items[1]->getLabelGroup()->xScale, 1);
    w.world.advance(1300);
    EXPECT_NEAR(items[0]->getLabelGroup()->xScale, 1, 1e-6);
}

TEST(Paths, ProgressSetsTheTargetAndDimsWhatIsOpenButUnsolved) {
    PathsWorld w;
    // Levels 1 to 7 open; 1, 2, 4 solved: the target is 3, 5 to 7 are dimmed.
    PathsWorld::setProgress(2, 7, 2);
    // setProgress can only solve levels from the first one on, so the saved file is edited to
    // leave a gap. Index 3 is level 4, and a progress of 100 counts as solved. It must be written
    // before the reveal, which reads it.
    nlohmann::json file = *userdata::loadPathFile("enlighten");
    file["levels"][3]["progress"] = 100;
    userdata::writeFile("enlighten", file);
    revealAndSettle(w, 2);
    // Levels 1, 2 and 4 are bright because they are solved and 3 because it is the target; 5 to 7
    // are open but not next. Level 8, compared separately below, is still locked at 0.1.
    const std::vector<double> expected{1, 1, 1, 1, 0.5, 0.5, 0.5};
    auto alphas = itemAlphas(*w.paths);
    // Shortens the 30 values to the start of the strip, where the interesting ones lie.
    alphas.resize(10);
    EXPECT_EQ(std::vector<double>(alphas.begin(), alphas.begin() + 7), expected);
    EXPECT_DOUBLE_EQ(alphas[7], 0.1);
    EXPECT_EQ(w.paths->getTargetSelectorLevel()->getID(), 3);
    // The strip has scrolled the target to the centre.
    EXPECT_NEAR(centreOf(*w.paths->getTargetSelectorLevel()).first, 160, 1e-6);
}

TEST(Paths, AnItemDimmedInOneChapterIsBrightAgainWhereItIsSolved) {
    // Both chapters use the same item object for level 2, so its alpha must be set again at every
    // reveal. If only the dimming were applied, the 0.5 from chapter 2 would linger in chapter 1.
    PathsWorld w;
    PathsWorld::setProgress(1, 3, 2);  // holiday: 1 and 2 solved
    PathsWorld::setProgress(2, 3, 0);  // enlighten: 2 open but unsolved
    revealAndSettle(w, 2);
    EXPECT_DOUBLE_EQ(w.paths->getSelectorLevels()[1]->getLabelGroup()->alpha, 0.5);
    revealAndSettle(w, 1);
    EXPECT_DOUBLE_EQ(w.paths->getSelectorLevels()[1]->getLabelGroup()->alpha, 1);
}

TEST(Paths, LockedChapterShowsTheLockAndItsMessageForTwoSeconds) {
    // With a host, the world records what the selector asks of the home scene as strings in
    // w.host->calls.
    PathsWorld w({.host = true});
    revealAndSettle(w, 3);
    EXPECT_FALSE(w.paths->isOpen());
    ASSERT_TRUE(w.paths->getLockOverlay());
    EXPECT_DOUBLE_EQ(w.paths->getLockOverlay()->alpha, 1);
    // In a locked chapter even the first number is dim, and there is no target. The accent sent
    // below therefore finds nothing to pulse, and all labels keep scale 1.
    for (double alpha : itemAlphas(*w.paths)) EXPECT_DOUBLE_EQ(alpha, 0.1);
    EXPECT_EQ(w.paths->getTargetSelectorLevel(), nullptr);
    // The leaderboards control stays visible but faint and loses its listener, so it both looks
    // and is inactive.
    EXPECT_NEAR(w.paths->getLeaderboardsControl().group->alpha, 0.25, 1e-9);
    EXPECT_FALSE(w.paths->getLeaderboardsControl().hitArea->hasTouchListener());
    music::dispatchAccentAnimation();
    w.world.advance(750);
    for (const auto& item : w.paths->getSelectorLevels()) EXPECT_DOUBLE_EQ(item->getLabelGroup()->xScale, 1);

    // A tap on the band, even on level 1's number, brings the message and the shield.
    w.world.tap(160, w.paths->getBandCentre());
    ASSERT_TRUE(w.paths->getLockCallout());
    EXPECT_EQ(w.paths->getLockCallout()->getLabel()->text(), "complete the previous chapter to unlock");
    EXPECT_TRUE(w.paths->getShield());
    // Meanwhile the shield swallows the close control.
    w.world.tap(160, globals::HEADER_SLICE_HEIGHT / 2);
    // The tap landed on the close control, yet no call reached the scene.
    EXPECT_TRUE(w.host->calls.empty());
    // After 1900 ms the message is still up; 400 ms more, 2300 in all, covers the rest of its two
    // seconds and the fade. Only then does the same tap on the header get through.
    w.world.advance(1900);
    EXPECT_TRUE(w.paths->getLockCallout());
    w.world.advance(400);
    EXPECT_FALSE(w.paths->getLockCallout());
    EXPECT_FALSE(w.paths->getShield());
    w.world.tap(160, globals::HEADER_SLICE_HEIGHT / 2);
    EXPECT_EQ(w.host->calls, std::vector<std::string>{"hidePaths"});
}

TEST(Paths, TappingTheLockMessageHidesItAtOnce) {
    PathsWorld w;
    revealAndSettle(w, 4);
    w.world.tap(160, w.paths->getBandCentre());
    w.world.advance(800);  // the bubble has settled and answers taps
    // A copy of the pointer keeps the callout alive after the selector lets go of it, so that its
    // removed state can still be asked for below.
    auto callout = w.paths->getLockCallout();
    ASSERT_TRUE(callout);
    auto [x, y] = centreOf(*callout->getBubble());
    w.world.tap(x, y);
    // Only 1100 ms have passed since the message came up, so its disappearance is due to the tap
    // and not to the two-second limit.
    w.world.advance(300);
    EXPECT_FALSE(w.paths->getLockCallout());
    EXPECT_TRUE(callout->isRemoved());
    EXPECT_FALSE(w.paths->getShield());
}

TEST(Paths, OpeningAChapterTakesTheLockAway) {
    PathsWorld w;
    // Chapter 3 is now open while 4 stays locked, as 3 isn't complete. Going from 4 to 3 therefore
    // takes the selector from a locked chapter to an open one.
    PathsWorld::completeChapter(2);
    revealAndSettle(w, 4);
    // Held here so that the test can tell a lock really removed from the display from one the
    // selector merely forgot.
    auto lock = w.paths->getLockOverlay();
    ASSERT_TRUE(lock);
    revealAndSettle(w, 3);
    EXPECT_TRUE(w.paths->isOpen());
    EXPECT_FALSE(w.paths->getLockOverlay());
    EXPECT_TRUE(lock->isRemoved());
    EXPECT_TRUE(w.paths->getSelectorLevels()[0]->isEnabled());
}

TEST(Paths, SwipeBelowTheThresholdFadesTheNeighbourInAndOutAgain) {
    PathsWorld w;
    revealAndSettle(w, 2);
    // Distance in content units at which a swipe changes the chapter. Below it, the neighbour's
    // alpha is the distance travelled divided by this value: 53 / 106 = 0.5.
    const double threshold = game::Paths::swipeThreshold();
    EXPECT_EQ(threshold, 106);
    w.world.touch(TouchPhase::Began, 200, swipeY());
    w.world.touch(TouchPhase::Moved, 200 - 53, swipeY());
    // Dragging to the left gives polarity 1, towards the next chapter. Chapter 3 is locked in this
    // fresh game, but a lock doesn't stop the player from swiping to it.
    EXPECT_EQ(w.paths->getNavPolarity(), 1);
    EXPECT_EQ(w.paths->getNextPathID(), 3);
    ASSERT_EQ(w.paths->getTransitioningArrangement(), w.paths->getArrangement(3).get());
    EXPECT_NEAR(w.paths->getArrangement(3)->alpha, 0.5, 1e-9);
    w.world.touch(TouchPhase::Moved, 200 - 105, swipeY());
    EXPECT_NEAR(w.paths->getArrangement(3)->alpha, 105 / threshold, 1e-9);
    // Lifting one unit short of the threshold cancels, even with the neighbour at about 0.99. It
    // fades out again, and neither the current chapter nor the stored one changes.
    w.world.touch(TouchPhase::Ended, 200 - 105, swipeY());
    w.world.advance(300);
    EXPECT_EQ(w.paths->getCurrentArrangementID(), 2);
    EXPECT_EQ(w.paths->getArrangement(3)->alpha, 0);
    EXPECT_FALSE(w.paths->getTransitioningArrangement());
    EXPECT_EQ(settings::getNumber("lastPathUsed"), 2);
}

TEST(Paths, SwipeReachingTheThresholdMovesExactlyOneChapter) {
    PathsWorld w;
    revealAndSettle(w, 2);
    // Started after chapter 2 was revealed, so the "embrace" set found below can only come from
    // the swipe.
    music::init();
    w.world.touch(TouchPhase::Began, 250, swipeY());
    // Exactly 106 units: reaching the threshold is enough, and the change happens during the move,
    // before the finger lifts.
    w.world.touch(TouchPhase::Moved, 250 - 106, swipeY());
    EXPECT_EQ(w.paths->getCurrentArrangementID(), 3);
    EXPECT_EQ(settings::getNumber("lastPathUsed"), 3);
    // The music moves on with the chapter.
    ASSERT_TRUE(music::getCurrentPathSet());
    EXPECT_EQ(music::getCurrentPathSet()->name, "embrace");
    // The pending neighbour is cleared with the change, leaving the rest of this touch nothing to
    // fade in.
    EXPECT_FALSE(w.paths->getNextPathID());
    // However far the finger goes on, it stays one chapter.
    w.world.touch(TouchPhase::Moved, 10, swipeY());
    // The finger has travelled 240 units in all, more than twice the threshold of 106. A second
    // change would have landed on chapter 4.
    w.world.touch(TouchPhase::Ended, 10, swipeY());
    w.world.advance(1000);
    EXPECT_EQ(w.paths->getCurrentArrangementID(), 3);
    EXPECT_EQ(w.paths->getArrangement(3)->alpha, 1);
    EXPECT_EQ(w.paths->getArrangement(2)->alpha, 0);
    EXPECT_EQ(w.paths->getArrangement(4)->alpha, 0);
    // A swipe to the right goes back.
    w.world.touch(TouchPhase::Began, 50, swipeY());
    // 110 units to the right in a new touch. A fresh touch is needed, because the previous one was
    // used up by its change.
    w.world.touch(TouchPhase::Moved, 160, swipeY());
    EXPECT_EQ(w.paths->getCurrentArrangementID(), 2);
}

TEST(Paths, ReversingPastTheStartHidesTheNeighbourAndStartsOver) {
    PathsWorld w;
    revealAndSettle(w, 2);
    w.world.touch(TouchPhase::Began, 160, swipeY());
    // 50 units to the left of the start, enough to bring in chapter 3 but not to change to it.
    w.world.touch(TouchPhase::Moved, 110, swipeY());
    ASSERT_EQ(w.paths->getTransitioningArrangement(), w.paths->getArrangement(3).get());
    // Now 10 units to the right of the start. The direction has flipped, so the state of the
    // leftward swipe is dropped before a new neighbour is chosen.
    w.world.touch(TouchPhase::Moved, 170, swipeY());
    EXPECT_FALSE(w.paths->getNavPolarity());
    EXPECT_FALSE(w.paths->getNextPathID());
    EXPECT_FALSE(w.paths->getTransitioningArrangement());
    // Distances still count from where the finger came down: 213 - 160 = 53, hence alpha 0.5.
    // Counted from the reversal at 170 it would be 43 / 106, about 0.41.
    w.world.touch(TouchPhase::Moved, 213, swipeY());
    EXPECT_EQ(w.paths->getNavPolarity(), -1);
    EXPECT_EQ(w.paths->getNextPathID(), 1);
    EXPECT_EQ(w.paths->getTransitioningArrangement(), w.paths->getArrangement(1).get());
    EXPECT_NEAR(w.paths->getArrangement(1)->alpha, 0.5, 1e-9);
    // Chapter 3's fade-out runs on its own while the finger stays down, and leaves the swipe
    // towards chapter 1 alone.
    w.world.advance(300);
    EXPECT_EQ(w.paths->getArrangement(3)->alpha, 0);
    // 106 units from the original start, so the same touch can still complete a swipe the other
    // way.
    w.world.touch(TouchPhase::Moved, 160 + 106, swipeY());
    EXPECT_EQ(w.paths->getCurrentArrangementID(), 1);
}

TEST(Paths, SwipeAtEitherEndChangesNothing) {
    // dx is the whole travel, nearly twice the threshold and pointed away from the other chapters:
    // rightwards on the first, from 60 to 260, and leftwards on the last, from 260 to 60. The
    // chapters don't wrap around.
    const struct {
        int pathid;
        double dx;
    } cases[] = {{1, 200}, {5, -200}};
    for (const auto& c : cases) {
        PathsWorld w;
        for (int p = 2; p <= 4; ++p) PathsWorld::completeChapter(p);
        revealAndSettle(w, c.pathid);
        w.world.touch(TouchPhase::Began, 160 - c.dx / 2, swipeY());
        // A stop halfway, at 100 units, is still below the threshold; the next move passes it.
        // Both stages of a swipe are thus tried at the end of the row.
        w.world.touch(TouchPhase::Moved, 160, swipeY());
        w.world.touch(TouchPhase::Moved, 160 + c.dx / 2, swipeY());
        w.world.touch(TouchPhase::Ended, 160 + c.dx / 2, swipeY());
        w.world.advance(500);
        EXPECT_EQ(w.paths->getCurrentArrangementID(), c.pathid);
        EXPECT_FALSE(w.paths->getTransitioningArrangement());
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(w.paths->getArrangement(p)->alpha, p == c.pathid ? 1 : 0) << c.pathid << ": " << p;
    }
}

TEST(Paths, ItemsAreReusedAsTheStripGrowsAndShrinks) {
    PathsWorld w;
    revealAndSettle(w, 2);
    // A copy of the list, not a reference, because the selector changes its own list at the next
    // reveal.
    const auto first = w.paths->getSelectorLevels();
    ASSERT_EQ(first.size(), 30u);
    revealAndSettle(w, 1);
    const auto& holiday = w.paths->getSelectorLevels();
    ASSERT_EQ(holiday.size(), 50u);
    // Pointers are compared, not contents: the first 30 items must be the very same objects, with
    // 20 new ones added behind them.
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(holiday[i], first[i]) << i;
    EXPECT_EQ(holiday[49]->getLabel()->text(), " 50 ");
    // Taken out before the strip shrinks, since index 40 no longer exists afterwards.
    const auto surplus = holiday[40];
    revealAndSettle(w, 2);
    const auto& again = w.paths->getSelectorLevels();
    ASSERT_EQ(again.size(), 30u);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(again[i], first[i]) << i;
    EXPECT_TRUE(surplus->isRemoved());
    // Leaving the list isn't enough: the surplus items must also be gone from the scrolled group,
    // or old numbers would stay on screen.
    EXPECT_EQ(w.paths->getSelector()->content()->numChildren(), 30u);
    // Laid out 10 apart, each by its own width.
    EXPECT_DOUBLE_EQ(again[8]->getPosition(), 8 * 64);
    EXPECT_DOUBLE_EQ(again[9]->getPosition(), 8 * 64 + 27 + 10 + 36);
    EXPECT_DOUBLE_EQ(again[10]->getPosition(), 8 * 64 + 27 + 10 + 36 + 82);
}

// Chapter 1 numbers its levels on its own, while chapters 2 to 5 share one run from 1 to 120, 30
// to a chapter. Reused items must therefore take new labels: the first one reads 31 in chapter 3
// and 91 in chapter 5.
TEST(Paths, LabelsFollowTheChapterShown) {
    PathsWorld w;
    for (int p = 2; p <= 4; ++p) PathsWorld::completeChapter(p);
    const struct {
        int pathid;
        const char *first, *last;
    } cases[] = {{1, " 1 ", " 50 "},
                 {2, " 1 ", " 30 "},
                 {3, " 31 ", " 60 "},
                 {4, " 61 ", " 90 "},
                 {5, " 91 ", " 120 "}};
    for (const auto& c : cases) {
        revealAndSettle(w, c.pathid);
        const auto& items = w.paths->getSelectorLevels();
        EXPECT_EQ(items.front()->getLabel()->text(), c.first) << c.pathid;
        EXPECT_EQ(items.back()->getLabel()->text(), c.last) << c.pathid;
        // The old number has gone after the cross-fade.
        EXPECT_EQ(items.front()->getLabelGroup()->numChildren(), 1u) << c.pathid;
    }
}

TEST(Paths, TextsColoursAndDotsPerChapter) {
    PathsWorld w;
    PathsWorld::completeChapter(2);
    revealAndSettle(w, 1);
    EXPECT_EQ(w.paths->getTitle()->text(), "    holiday    ");
    EXPECT_EQ(w.paths->getSeries()->text(), " a winter collection ");
    // The design's colours where they read over the rows under them, else the nearest lightness
    // of the same hue that reaches 3:1 there: the close control on row 1, the title on row 2,
    // the level numbers on the band (row 3), the dots below it.
    auto expectOver = [&](const display::DisplayObject& mark, colors::RGB design, int pathid, int first,
                          int last) {
        // Colours of the arrangement's blocks in the rows behind the mark, from first to last
        // inclusive. They depend on the chapter, so the ink has to be worked out anew for each.
        const auto rows = w.paths->getArrangement(pathid)->getRowColours(first, last);
        // The same adjustment the selector is expected to use, which fixes the exact colour. The
        // ratio check at the end is independent of it and holds the result to the 3:1 minimum
        // against every row, not just on average.
        const auto ink = colors::withContrast(design, rows, colors::kMarkContrastAim);
        const auto& fill = mark.fillColor();
        EXPECT_NEAR(fill.r, ink.r, 1e-9);
        EXPECT_NEAR(fill.g, ink.g, 1e-9);
        EXPECT_NEAR(fill.b, ink.b, 1e-9);
        for (const auto& row : rows) EXPECT_GE(colors::contrastRatio(ink, row), 3.0);
    };
    // The design gives channels from 0 to 255, while colours here run from 0 to 1.
    const colors::RGB warmWhite{246 / 255.0, 245 / 255.0, 217 / 255.0};
    expectOver(*w.paths->getCloseControl().icon, warmWhite, 1, 1, 1);
    expectOver(*w.paths->getDots()[2], warmWhite, 1, 4, 99);
    expectOver(*w.paths->getTitle(), {94 / 255.0, 0, 11 / 255.0}, 1, 2, 2);

    revealAndSettle(w, 3);
    EXPECT_EQ(w.paths->getTitle()->text(), "    embrace    ");
    EXPECT_EQ(w.paths->getSeries()->text(), " chapter II ");
    const colors::RGB accent{123 / 255.0, 135 / 255.0, 83 / 255.0};
    expectOver(*w.paths->getCloseControl().icon, accent, 3, 1, 1);
    expectOver(*w.paths->getSelectorLevels()[0]->getLabel(), accent, 3, 3, 3);
    std::vector<double> dots;
    for (const auto& dot : w.paths->getDots()) dots.push_back(dot->alpha);
    // The dot at index p - 1 marks the chapter shown, so the third is full and the others are
    // faint.
    EXPECT_EQ(dots, (std::vector<double>{0.25, 0.25, 1, 0.25, 0.25}));
    EXPECT_NEAR(w.paths->getDots()[1]->x - w.paths->getDots()[0]->x, 19, 1e-9);
    // First and last mirror each other about the group's origin. Five dots evenly 19 apart thus
    // stand at -38, -19, 0, 19 and 38.
    EXPECT_NEAR(w.paths->getDots()[0]->x + w.paths->getDots()[4]->x, 0, 1e-9);
    // Old texts and icons have faded and gone.
    EXPECT_EQ(w.paths->getTitleGroup()->numChildren(), 1u);
    EXPECT_EQ(w.paths->getCloseControl().group->numChildren(), 2u);
}

TEST(Paths, SeriesLineInOtherLanguages) {
    // The numeral is the chapter id less one, since the first chapter has none: chapter 5 is IV.
    // Languages differ in whether it stands before or after the word. The escaped bytes are UTF-8;
    // a hex escape takes in every hex digit after it, so the blank before III also ends the last
    // one.
    const struct {
        const char* language;
        int pathid;
        const char* series;
    } cases[] = {
        {"fr", 2, "chapitre I"},
        {"de", 5, "Kapitel IV"},
        {"ko", 3, "II \xEC\x9E\xA5"},
        {"ja", 4, "\xE7\xAB\xA0 III"},
    };
    for (const auto& c : cases) {
        PathsWorld w({.language = c.language});
        for (int p = 2; p <= 4; ++p) PathsWorld::completeChapter(p);
        revealAndSettle(w, c.pathid);
        EXPECT_EQ(w.paths->getSeries()->text(), c.series) << c.language;
        // The chapter's own face stays for its name; the series takes the language's.
        EXPECT_EQ(w.paths->getTitle()->font(),
                  fonts::THEMES()
                      .at(globals::pathName(c.pathid))
                      .fontOf(fonts::THEMES().at(globals::pathName(c.pathid)).texts.at("title")));
        EXPECT_EQ(w.paths->getSeries()->font(), fonts::getInternationalFont()) << c.language;
    }
}

TEST(Paths, SnowFollowsTheHolidayChapter) {
    PathsWorld w;
    std::vector<std::string> snow;
    // These slots stand between the selector and the snow effect; here they just log the calls.
    collaborators::slots().startSnow = [&] { snow.push_back("start"); };
    collaborators::slots().stopSnow = [&] { snow.push_back("stop"); };
    // No time passes between the reveals, so the calls must be made at once by reveal itself and
    // not at the end of a fade.
    w.paths->reveal(1);
    w.paths->reveal(2);
    w.paths->reveal(1);
    EXPECT_EQ(snow, (std::vector<std::string>{"start", "stop", "start"}));
}

TEST(Paths, OnboardingCalloutsOnTheFirstRevealOnly) {
    PathsWorld w;
    revealAndSettle(w, 2);
    // The flag is saved as soon as the hints are shown, not when the player dismisses them.
    EXPECT_TRUE(settings::isTrue("onboarded_nav"));
    // A copy of both pointers, so the callouts can still be examined once the selector has dropped
    // its own.
    const auto callouts = w.paths->getOnboardingCallouts();
    ASSERT_TRUE(callouts[0] && callouts[1]);
    EXPECT_EQ(callouts[0]->getType(), "up");
    EXPECT_EQ(callouts[1]->getType(), "down");
    EXPECT_EQ(callouts[0]->getLabel()->text(), "swipe to select a level");
    EXPECT_EQ(callouts[1]->getLabel()->text(), "swipe to select a chapter");
    // A touch on the strip (past level 1, on a disabled number) takes them away.
    w.world.touch(TouchPhase::Began, 260, w.paths->getBandCentre());
    w.world.touch(TouchPhase::Ended, 260, w.paths->getBandCentre());
    // The selector forgets the hints on the touch itself, while the objects stay on screen for a
    // short fade and are removed within 300 ms.
    EXPECT_FALSE(w.paths->getOnboardingCallouts()[0]);
    w.world.advance(300);
    EXPECT_TRUE(callouts[0]->isRemoved());
    EXPECT_TRUE(callouts[1]->isRemoved());
    revealAndSettle(w, 1);
    EXPECT_FALSE(w.paths->getOnboardingCallouts()[0]);
    // A game reset clears the flag: they come again.
    settings::set("onboarded_nav", false);
    revealAndSettle(w, 2);
    EXPECT_TRUE(w.paths->getOnboardingCallouts()[0]);
}

TEST(Paths, ChoosingALevelHandsOverToTheSceneAfter750Ms) {
    PathsWorld w({.host = true});
    revealAndSettle(w, 2);
    const auto& item = w.paths->getSelectorLevels()[0];
    auto [x, y] = centreOf(*item->getTouchArea());
    // The scene is told to take its menu down at once, but the level starts only after the delay.
    // In between, the shield and the disabled item keep a second tap from choosing again.
    w.world.tap(x, y);
    EXPECT_EQ(w.host->calls, std::vector<std::string>{"destroyMenu"});
    EXPECT_TRUE(w.paths->getShield());
    EXPECT_FALSE(item->isEnabled());
    w.world.advance(700);
    EXPECT_EQ(w.host->calls.size(), 1u);
    // 800 ms in total, just past the delay. The two numbers in the call are the chapter and the
    // level.
    w.world.advance(100);
    EXPECT_EQ(w.host->calls, (std::vector<std::string>{"destroyMenu", "playLevel 2 1"}));
}

TEST(Paths, LeaderboardsGetTheChapterAndItsOpenLevelsLessOne) {
    PathsWorld w;
    std::vector<std::pair<int, int>> shown;
    // An argument left out is logged as 0, which matches no expected pair, so a missing chapter or
    // score would fail the comparison.
    collaborators::slots().leaderboardsShow = [&](std::optional<int> pathid, std::optional<int> score) {
        shown.emplace_back(pathid.value_or(0), score.value_or(0));
    };
    PathsWorld::setProgress(2, 7, 6);
    revealAndSettle(w, 2);
    // Kept for the second half of the test: the control has the same place in the locked chapter,
    // so the same tap proves that it is deaf there.
    auto [x, y] = centreOf(*w.paths->getLeaderboardsControl().group);
    w.world.tap(x, y);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{2, 6}}));
    // A locked chapter's control does not answer.
    revealAndSettle(w, 3);
    w.world.tap(x, y);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(Paths, CloseHighlightsTheHeaderThenHandsBack) {
    PathsWorld w({.host = true});
    revealAndSettle(w, 2);
    // A press in the header only highlights; the selector closes when the finger lifts. The two
    // halves are sent separately so that the state in between can be seen.
    w.world.touch(TouchPhase::Began, 160, 25);
    w.world.advance(300);
    // The block in the top row behind the close control. It belongs to the arrangement, which
    // outlives the closing, so the pointer stays usable below.
    auto* header = w.paths->getCurrentArrangement()->findBlockAtPosition(1, 1);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->fade().getDimLayer()->isVisible);
    EXPECT_NEAR(header->fade().getDimLayer()->alpha, 0.2, 1e-6);
    EXPECT_TRUE(w.host->calls.empty());
    w.world.touch(TouchPhase::Ended, 160, 25);
    EXPECT_EQ(w.host->calls, std::vector<std::string>{"hidePaths"});
    EXPECT_FALSE(header->fade().getDimLayer()->isVisible);
    w.world.advance(1000);
    // Closed, the selector is back in the state it was built in: invisible and without listeners,
    // ready for another reveal.
    EXPECT_EQ(w.paths->getArrangement(2)->alpha, 0);
    EXPECT_EQ(w.paths->getCloseControl().group->alpha, 0);
    EXPECT_FALSE(w.paths->getCloseControl().hitArea->hasTouchListener());
    EXPECT_FALSE(w.paths->getSwipeArea()->hasTouchListener());
}

TEST(Paths, DestroyInMidAnimationLeavesNothingRunning) {
    {
        PathsWorld w;
        // Lets whatever the setup started run out first. The counts taken next are then a steady
        // baseline, and comparing with them rather than with zero leaves room for timers that
        // belong to the world.
        w.world.advance(2000);
        const size_t timers = timer::count(), tweens = transition::count();
        w.paths->reveal(3);
        // Deliberately too short for the reveal to finish. The tap adds the lock message with its
        // timer, and the swipe of 50 units leaves a neighbour half faded in, so destroy meets all
        // of these at once.
        w.world.advance(100);
        w.world.tap(160, w.paths->getBandCentre());
        w.world.touch(TouchPhase::Began, 200, swipeY());
        w.world.touch(TouchPhase::Moved, 150, swipeY());
        w.paths->destroy();
        EXPECT_TRUE(w.paths->getSelectorLevels().empty());
        EXPECT_FALSE(w.paths->getLockOverlay());
        EXPECT_FALSE(w.paths->getLockCallout());
        EXPECT_TRUE(w.paths->getSelector()->isRemoved());
        // One more step of the clock before counting, so that cancelled entries have been dropped.
        w.world.advance(100);
        EXPECT_EQ(timer::count(), timers);
        EXPECT_EQ(transition::count(), tweens);
        // The accent cue reaches nothing any more.
        music::dispatchAccentAnimation();
        // Runs well past the two seconds of the lock message. A callback that had survived would
        // fire in this time on objects already destroyed.
        w.world.advance(3000);
    }
}

namespace {

struct Screen {
    // Labels failures and picture files. The first three names are pixel sizes; the other three
    // are half the pixel size, as on a device with two pixels to the unit.
    const char* name;
    const char* model;
    int width, height;
};
constexpr Screen kScreens[] = {
    {"750x1334", "iPhone", 750, 1334}, {"1125x2436", "iPhone", 1125, 2436}, {"1536x2048", "iPad", 1536, 2048},
    {"320x480", "iPhone", 640, 960},   {"320x568", "iPhone", 640, 1136},    {"360x480", "iPad", 768, 1024},
};

// A chapter as a player meets it: open or locked, with or without the first-reveal hints.
struct Scene {
    const char* name;
    int pathid;
    bool progress;  // the chapters before it complete
    bool onboarding = false;
    bool message = false;  // the lock message up
};
// In the order one world shows them: the hints come with the first reveal only, and the open
// chapters 3 to 5 once the ones before them are complete.
constexpr Scene kScenes[] = {
    {"2-onboarding", 2, false, true},
    {"1-open", 1, false},
    {"2-open", 2, false},
    {"3-locked", 3, false},
    {"4-locked", 4, false},
    {"5-locked", 5, false},
    {"5-message", 5, false, false, true},
    {"3-open", 3, true},
    {"4-open", 4, true},
    {"5-open", 5, true},
};

// Content bounds of an object on the stage.
display::Bounds boundsOf(const display::ObjectPtr& object) {
    return object->contentBounds();
}

// The width of a text without the blanks at either end.
double inkWidth(const display::Text& text) {
    // Works for blank text too: the first erase empties the string, and npos + 1 wraps to 0 in the
    // second. The width is measured at the text's own font and size but without its scale, so
    // callers multiply by xScale.
    std::string copy = text.text();
    copy.erase(0, copy.find_first_not_of(' '));
    copy.erase(copy.find_last_not_of(' ') + 1);
    return display::newText(nullptr, copy, 0, 0, text.font(), text.size())->width;
}

}  // namespace

TEST(Paths, EveryChapterFitsEveryScreen) {
    // With TESSIVA_SHOTS_DIR set, each case is also written there as a PNG to look at.
    const char* shots = std::getenv("TESSIVA_SHOTS_DIR");
    // Two languages, six screens and ten scenes make 120 cases in 12 worlds.
    for (const char* language : {"en", "ja"}) {
        for (const auto& screen : kScreens) {
            PathsWorld w({.model = screen.model,
                          .pixelWidth = screen.width,
                          .pixelHeight = screen.height,
                          .language = language});
            // Progress is only ever added within a world, so the chapters are completed once, at
            // the first scene that needs it, after the locked scenes have been seen.
            bool completed = false;
            for (const auto& scene : kScenes) {
                if (scene.progress && !completed) {
                    for (int p = 2; p <= 4; ++p) PathsWorld::completeChapter(p);
                    completed = true;
                }
                revealAndSettle(w, scene.pathid);
                EXPECT_EQ(w.paths->isOpen(), scene.pathid <= 2 || scene.progress) << scene.name;
                EXPECT_EQ(bool(w.paths->getOnboardingCallouts()[0]), scene.onboarding) << scene.name;
                if (scene.message) {
                    // The content width differs between screens, so the middle is worked out here
                    // instead of using 160.
                    w.world.tap(display::contentWidth() / 2, w.paths->getBandCentre());
                    w.world.advance(1000);
                    const auto box = boundsOf(w.paths->getLockCallout()->getBubble());
                    EXPECT_GE(box.xMin, 0) << screen.name;
                    EXPECT_LE(box.xMax, display::contentWidth()) << screen.name;
                }
                const std::string what = std::string(language) + " " + screen.name + " " + scene.name;
                const double width = display::contentWidth(), height = display::contentHeight();
                const double bandTop = w.paths->getBandCentre() - w.paths->getBandHeight() / 2;
                const double bandBottom = bandTop + w.paths->getBandHeight();
                // The title and series stand between the header slice and the band; their ink (the
                // text without its padding blanks) fits the width.
                for (const auto& text : {w.paths->getTitle(), w.paths->getSeries()}) {
                    EXPECT_LE(inkWidth(*text) * text->xScale, width) << what << " " << text->text();
                    // Only descenders may reach past the baseline, a fifth of the size down.
                    EXPECT_LE(boundsOf(text).yMax - text->size() * text->yScale / 5, bandTop)
                        << what << " " << text->text();
                }
                // Numbers never run into their neighbours.
                const auto& items = w.paths->getSelectorLevels();
                // Twelve items cover the change in digits where there is one: 1 to 12 in the first
                // two chapters, and 91 to 102 in the last, where the labels grow to three digits.
                for (size_t i = 0; i < 12; ++i) {
                    const auto& label = *items[i]->getLabel();
                    EXPECT_LE(inkWidth(label) * label.xScale, items[i]->getWidth() + 1e-9)
                        << what << " " << label.text();
                }
                EXPECT_GE(boundsOf(w.paths->getTitle()).yMin + 10, globals::HEADER_SLICE_HEIGHT) << what;
                // The leaderboards control sits between the band and the dots.
                const auto board = boundsOf(w.paths->getLeaderboardsControl().icon);
                EXPECT_GE(board.yMin, bandBottom) << what;
                EXPECT_LE(board.yMax, height - globals::HEADER_SLICE_HEIGHT) << what;
                for (const auto& callout : w.paths->getOnboardingCallouts()) {
                    if (!callout) continue;
                    const auto box = boundsOf(callout->getBubble());
                    EXPECT_GE(box.xMin, 0) << what;
                    EXPECT_LE(box.xMax, width) << what;
                    EXPECT_LE(box.yMax, height) << what;
                    // The hints cover neither the leaderboards control nor the level they point at.
                    const auto whole = boundsOf(callout);
                    // Two spans overlap when each starts before the other ends. Only the vertical
                    // extent is compared, so a hint beside the control at the same height fails as
                    // well. The whole callout counts here, not just its bubble as above.
                    EXPECT_FALSE(whole.yMin < board.yMax && board.yMin < whole.yMax)
                        << what << ": a hint " << whole.yMin << "-" << whole.yMax << " over the leaderboards "
                        << board.yMin << "-" << board.yMax;
                    const auto number = boundsOf(items[0]->getLabel());
                    // A fifth of the label's height is taken off its lower edge, because digits
                    // leave the room for descenders empty and a hint may reach into it.
                    EXPECT_FALSE(whole.yMin < number.yMax - number.height() / 5 && number.yMin < whole.yMax)
                        << what << ": a hint " << whole.yMin << "-" << whole.yMax << " over the level number "
                        << number.yMin << "-" << number.yMax;
                }
                if (shots) {
                    const auto folder = std::filesystem::path(shots) / language;
                    std::filesystem::create_directories(folder);
                    EXPECT_TRUE(w.world.shot(folder / (std::string(screen.name) + "-" + scene.name + ".png")))
                        << what;
                }
                // Longer than the message and its fade last, so the shield is gone before the next
                // chapter is revealed in this world.
                if (scene.message) w.world.advance(3000);
                // The next scene expects no hints, and nothing in this loop touches the strip to
                // dismiss them.
                if (scene.onboarding) w.paths->removeOnboardingCallouts(0);
            }
        }
    }
}

TEST(Paths, OpenAndLockedChaptersLookAsDrawn) {
    const struct {
        const char* reference;
        int pathid;
        bool onboarding, message;
    } cases[] = {{"paths-open.png", 2, true, false}, {"paths-locked.png", 3, false, true}};
    for (const auto& c : cases) {
        PathsWorld w;
        // Marks the hints as already seen. It has to come before the reveal, which decides whether
        // to show them.
        if (!c.onboarding) settings::set("onboarded_nav", true);
        revealAndSettle(w, c.pathid);
        if (c.message) {
            w.world.tap(160, w.paths->getBandCentre());
            w.world.advance(1000);
        }
        // The size in pixels, not content units, and the same as the first screen in the table
        // above.
        testsupport::Canvas canvas(750, 1334);
        canvas.render();
        EXPECT_TRUE(testsupport::matchesReference(canvas.surface(), c.reference));
    }
}
