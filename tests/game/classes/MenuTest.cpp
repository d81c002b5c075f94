// The home menu over real showcase levels, driven by the music's cues and by touches through the
// real queue on the virtual clock.
#include "game/classes/Menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/Audio.hpp"
#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "game/classes/menu/HomeLinks.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "tests/support/HomeWorld.hpp"

using game::Menu;
using game::MenuSection;
using testing_home::HomeOptions;
using testing_home::HomeWorld;
using testing_home::Point;

namespace {

// The accent as the icon draws it: the design's own where it reads over the rows under the icon,
// else the nearest lightness of it that reaches 3:1 there.
colors::RGB readable(const Menu& menu, const std::string& name, const colors::RGB& accent) {
    // The expected ink is worked out from the menu's own coloursUnder, so it depends on the rows
    // under the control at the moment of the call. After a palette cue it has to be asked again,
    // with the new accent.
    const auto* c = menu.getControl(name);
    const auto under = menu.coloursUnder(*c);
    const auto ink = colors::withContrast(accent, under, colors::kMarkContrastAim);
    // The helper checks its own answer too: an ink below 3:1 on even one of the rows underneath
    // fails the calling test under the control's name.
    for (const auto& ground : under) EXPECT_GE(colors::contrastRatio(ink, ground), 3.0) << name;
    return ink;
}

::testing::AssertionResult hasColour(const display::DisplayObject& object, const colors::RGB& rgb) {
    // Colours are quotients by 255 held as doubles, so they are compared within 1e-9. The failure
    // text carries both triples because EXPECT_TRUE alone would report no values.
    const auto& fill = object.fillColor();
    if (std::abs(fill.r - rgb.r) < 1e-9 && std::abs(fill.g - rgb.g) < 1e-9 && std::abs(fill.b - rgb.b) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << object.name << " is " << fill.r << "," << fill.g << "," << fill.b
                                         << ", not " << rgb.r << "," << rgb.g << "," << rgb.b;
}

// Whether any block of that row of the arrangement is highlighted.
bool rowLit(const game::Arrangement& arrangement, int row) {
    // A visible dim layer is what counts as the highlight. One lit block is enough for true, while
    // false means that no block of the row is lit.
    for (auto* block : arrangement.getBlocksInRow(row))
        if (block->fade().getDimLayer()->isVisible) return true;
    return false;
}

// The place of a child in its group's drawing order, where a lower index is drawn further back. A
// child that is not in the group gives -1.
int indexIn(const display::Group& group, const display::DisplayObject* child) {
    for (size_t k = 0; k < group.numChildren(); ++k)
        if (group.child(k).get() == child) return static_cast<int>(k);
    return -1;
}

// Returns a moved copy, so a control's centre can be measured once and reused for several moves. A
// negative dy goes up the screen.
Point shifted(Point p, double dx, double dy) {
    return {p.x + dx, p.y + dy};
}

}  // namespace

// --- The showcases ---

TEST(HomeMenuShowcases, ThirteenRecordsWithTheSevenHolidayOnesInFrontInSeason) {
    // The four dates stand on both sides of each end of the season: 19 and 20 November, 31 January
    // and 1 February. The eighth record tells the two tables apart: in season it is the first
    // regular one, chapter 2, level 30, and otherwise simply the eighth regular one.
    struct Case {
        int month, day;
        size_t size;
        Menu::Showcase first, eighth;
    };
    for (const Case& c : {Case{11, 19, 13, {2, 30, 187, 27, 76}, {2, 20, 222, 214, 168}},
                          Case{11, 20, 20, {1, 23, 94, 0, 11}, {2, 30, 187, 27, 76}},
                          Case{1, 31, 20, {1, 23, 94, 0, 11}, {2, 30, 187, 27, 76}},
                          Case{2, 1, 13, {2, 30, 187, 27, 76}, {2, 20, 222, 214, 168}}}) {
        HomeWorld w({.month = c.month, .day = c.day});
        const auto table = Menu::getShowcaseTable();
        // This has to stop the test on a mismatch, because table[7] and the index counted back
        // from the size would otherwise read outside a shorter table.
        ASSERT_EQ(table.size(), c.size) << c.month << "/" << c.day;
        for (const auto& [record, expected] :
             {std::pair{table.front(), c.first}, std::pair{table[7], c.eighth}}) {
            EXPECT_EQ(record.pathid, expected.pathid);
            EXPECT_EQ(record.levelid, expected.levelid);
            EXPECT_EQ(std::tuple(record.r, record.g, record.b),
                      std::tuple(expected.r, expected.g, expected.b));
        }
        // The regular thirteen always close the table, the last being chapter 2, level 17.
        EXPECT_EQ(std::pair(table.back().pathid, table.back().levelid), std::pair(2, 17));
        // The regular records start at size - 13, which is 0 out of season and 20 - 13 = 7 in
        // season, just behind the seven holiday ones.
        EXPECT_EQ(std::pair(table[c.size - 13].pathid, table[c.size - 13].levelid), std::pair(2, 30));
    }
}

TEST(HomeMenuShowcases, EveryShowcaseIsAShippedLevelTheMenuCanShow) {
    // December gives the long table, so the walk below covers the holiday records as well as the
    // regular ones.
    HomeWorld w({.month = 12});
    auto& menu = w.revealed();
    const auto table = menu.getShowcases();
    ASSERT_EQ(table.size(), 20u);
    // k only counts the steps. The walk starts at whichever showcase the menu opened with, and
    // since the cue wraps after the last record, twenty steps visit each of the twenty once.
    for (size_t k = 1; k <= table.size(); ++k) {
        const auto& arrangement = menu.getCurrentArrangement();
        ASSERT_TRUE(arrangement) << "showcase " << menu.getArrangement();
        EXPECT_EQ(arrangement->getID(), menu.getArrangement());
        EXPECT_EQ(arrangement->getPathID(), menu.getShowcase().pathid);
        EXPECT_EQ(arrangement->getLevelID(), menu.getShowcase().levelid);
        music::dispatchPaletteAnimation();
        // 100 ms is much shorter than a showcase's fade, so each cue arrives while earlier
        // showcases are still on their way out.
        w.advance(100);
    }
}

TEST(HomeMenuShowcases, TheFirstIsRecordOneOnAFirstEntryOrWithAllLevelsElseOneOfTheFirstSeven) {
    // Every case expects index 1. What differs is the record found there: chapter 2, level 30 out
    // of season and chapter 1, level 23 in December. The accents are the records' 0 to 255 values
    // brought to 0 to 1.
    struct Case {
        int month;
        bool introShown, allLevels;
        int pathid, levelid;
        colors::RGB accent;
    };
    for (const Case& c : {Case{3, false, false, 2, 30, {187 / 255.0, 27 / 255.0, 76 / 255.0}},
                          Case{12, false, false, 1, 23, {94 / 255.0, 0, 11 / 255.0}},
                          Case{3, true, true, 2, 30, {187 / 255.0, 27 / 255.0, 76 / 255.0}}}) {
        HomeWorld w({.month = c.month, .introShown = c.introShown, .simulator = c.allLevels});
        // The switch has to be set before build(), since the menu picks its first showcase while
        // it is being built.
        if (c.allLevels) globals::setSwitch("ENABLE_ALL_LEVELS");
        auto& menu = w.build();
        EXPECT_EQ(menu.getArrangement(), 1);
        ASSERT_TRUE(menu.getCurrentArrangement());
        EXPECT_EQ(menu.getCurrentArrangement()->getPathID(), c.pathid);
        EXPECT_EQ(menu.getCurrentArrangement()->getLevelID(), c.levelid);
        for (const char* name : {"logo", "about", "leaderboards", "settings", "play", "close"})
            EXPECT_TRUE(hasColour(*menu.getControl(name)->icon, readable(menu, name, c.accent))) << name;
        // Switches are global, so they are cleared before the next case and before the returning
        // player's draws below, which must not run with every level enabled.
        globals::setSwitches({});
    }
    // A returning player starts anywhere in the first seven.
    HomeWorld w;
    // With even odds, 200 draws miss a given number with a chance of (6/7)^200, about 4 in 10^14,
    // so the full set can be expected although the choice is random. The set comparison also rules
    // out 0, 8 and anything beyond.
    std::set<int> seen;
    for (int k = 0; k < 200; ++k) seen.insert(Menu::chooseFirstShowcase());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

// --- Music cues ---

TEST(HomeMenuCues, APaletteCueBringsTheNextShowcaseBehindTheOldAndItsAccentToEveryIcon) {
    HomeWorld w;
    auto& menu = w.revealed();
    // The cue counts on from this number, so 3 leads to record 4, which is chapter 4, level 1.
    menu.setArrangement(3);
    // A copy of the pointer, not a reference: it keeps the old showcase alive after the menu has
    // dropped it, so that isRemoved() can still be asked at the end.
    const auto old = menu.getCurrentArrangement();
    music::dispatchPaletteAnimation();
    EXPECT_EQ(menu.getArrangement(), 4);
    const auto& fresh = menu.getCurrentArrangement();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(std::pair(fresh->getPathID(), fresh->getLevelID()), std::pair(4, 1));
    const auto* layer = fresh->parent();
    // Both must share one layer for this to hold. If the old showcase had left the layer already,
    // its index would be -1 and the comparison would fail.
    EXPECT_LT(indexIn(*layer, fresh.get()), indexIn(*layer, old.get()));
    // Every icon has a new copy in the new accent while the old one fades out.
    const colors::RGB accent{191 / 255.0, 0, 144 / 255.0};
    for (const char* name : {"logo", "about", "leaderboards", "settings", "play", "close"}) {
        const auto* c = menu.getControl(name);
        EXPECT_TRUE(hasColour(*c->icon, readable(menu, name, accent))) << name;
        ASSERT_TRUE(c->outgoing) << name;
        EXPECT_FALSE(hasColour(*c->outgoing, accent)) << name;
    }
    // The two fades differ in length. After 1300 ms the icons have finished and dropped their old
    // copies, while the old showcase is still leaving; it is gone by 2100 ms.
    w.advance(1300);
    for (const char* name : {"logo", "about", "play"}) {
        EXPECT_FALSE(menu.getControl(name)->outgoing) << name;
        EXPECT_DOUBLE_EQ(menu.getControl(name)->icon->alpha, 1) << name;
    }
    EXPECT_EQ(menu.getOutgoingArrangements().size(), 1u);
    w.advance(800);
    EXPECT_TRUE(old->isRemoved());
    EXPECT_TRUE(menu.getOutgoingArrangements().empty());
    for (const auto& block : fresh->getBlockRegistration()) ASSERT_DOUBLE_EQ(block->getBase()->alpha, 1);
}

TEST(HomeMenuCues, WhileLockedThePaletteCueChangesNothing) {
    // The lock has to stop both halves of the cue, the change of showcase and the recolouring of
    // the icons, which is why the about icon must have no outgoing copy.
    HomeWorld w;
    auto& menu = w.revealed();
    const int index = menu.getArrangement();
    const auto arrangement = menu.getCurrentArrangement();
    menu.lock();
    music::dispatchPaletteAnimation();
    EXPECT_EQ(menu.getArrangement(), index);
    EXPECT_EQ(menu.getCurrentArrangement(), arrangement);
    EXPECT_FALSE(menu.getControl("about")->outgoing);
    // A press holds the lock too.
    menu.unlock();
    // The finger is left down on purpose: a press keeps the lock until it is released or
    // abandoned, so this second cue must be ignored like the first.
    w.press(w.centreOf("about"));
    music::dispatchPaletteAnimation();
    EXPECT_EQ(menu.getArrangement(), index);
}

TEST(HomeMenuCues, AfterTheLastShowcaseTheFirstComesAgain) {
    // March has thirteen records and December twenty, so the wrap is tried at both table lengths.
    // The first record is then chapter 2 or chapter 1.
    for (int month : {3, 12}) {
        HomeWorld w({.month = month});
        auto& menu = w.revealed();
        const int last = static_cast<int>(menu.getShowcases().size());
        menu.setArrangement(last);
        music::dispatchPaletteAnimation();
        EXPECT_EQ(menu.getArrangement(), 1);
        // The arrangement's own ID is checked besides the menu's counter, so a counter that
        // wrapped without a new board being shown would be noticed.
        EXPECT_EQ(menu.getCurrentArrangement()->getID(), 1);
        EXPECT_EQ(menu.getCurrentArrangement()->getPathID(), month == 12 ? 1 : 2);
    }
}

TEST(HomeMenuCues, AnAccentCuePulsesPlayAndANewCueStartsThePulseAgain) {
    HomeWorld w;
    auto& menu = w.revealed();
    const auto& group = menu.getControl("play")->group;
    // The largest scale over the next ms of frames.
    auto peak = [&](double ms) {
        double largest = 0;
        // The scale is read after every frame of a 60th of a second, because the top of the pulse
        // would be missed by looking only at the end of the interval.
        for (double t = 0; t < ms; t += 1000.0 / 60) {
            w.world.frame();
            largest = std::max(largest, group->xScale);
        }
        return largest;
    };
    music::dispatchAccentAnimation();
    // The pulse reaches 1.25 between 700 and 800 ms after the cue: the first stretch must stay
    // below it and the next 100 ms must touch it.
    EXPECT_LT(peak(700), 1.25);
    EXPECT_NEAR(peak(100), 1.25, 1e-9);
    w.advance(300);
    EXPECT_LT(group->xScale, 1.2);
    // This cue comes while the play control is still shrinking. Reaching 1.25 again within 800 ms
    // shows that the pulse began anew, and the scale of 1 at the end shows that the interrupted
    // pulse left nothing behind.
    music::dispatchAccentAnimation();
    EXPECT_NEAR(peak(800), 1.25, 1e-9);
    w.advance(1300);
    EXPECT_NEAR(group->xScale, 1, 1e-9);
    EXPECT_NEAR(group->yScale, 1, 1e-9);
}

TEST(HomeMenuCues, DestroyingDropsBothSubscriptions) {
    HomeWorld w;
    auto& menu = w.revealed();
    const int index = menu.getArrangement();
    // destroy() ends the menu's work but leaves the object and its controls in place, so they can
    // still be asked what the two cues did. A subscription left behind would raise the index or
    // start scaling play.
    menu.destroy();
    music::dispatchPaletteAnimation();
    music::dispatchAccentAnimation();
    EXPECT_EQ(menu.getArrangement(), index);
    EXPECT_FALSE(menu.getCurrentArrangement());
    EXPECT_DOUBLE_EQ(menu.getControl("play")->group->xScale, 1);
}

// --- Entrances ---

TEST(HomeMenuEntrance, NormalEntryFadesTheBlocksInThenTheLogoAndTheControls) {
    HomeWorld w;
    // build() stops before the entrance, unlike revealed(), so the blocks can be seen at alpha 0
    // first. hideLogo(true) and then reveal() start the entrance by hand.
    auto& menu = w.build();
    for (const auto& block : menu.getCurrentArrangement()->getBlockRegistration())
        ASSERT_DOUBLE_EQ(block->getBase()->alpha, 0);
    menu.hideLogo(true);
    menu.reveal();
    // The controls begin to answer between 700 and 800 ms, well before they and the logo are fully
    // faded in. Being enabled and being opaque are separate things here.
    w.advance(700);
    EXPECT_FALSE(menu.isEnabled("play"));
    EXPECT_DOUBLE_EQ(menu.getControl("logo")->group->alpha, 0);
    w.advance(100);
    EXPECT_TRUE(menu.isEnabled("play"));
    w.advance(1600);
    EXPECT_DOUBLE_EQ(menu.getControl("logo")->group->alpha, 1);
    for (const auto* c : menu.getHomeControls()) EXPECT_DOUBLE_EQ(c->group->alpha, 1) << c->name;
    EXPECT_EQ(menu.getState(), Menu::State::Home);
    EXPECT_FALSE(menu.getWhiteout());
}

TEST(HomeMenuEntrance, AfterTheIntroTheWhiteVeilHoldsTheControlsForAbout4Seconds) {
    HomeWorld w({.introShown = false});
    // The two word-marks belong to the intro, which does not run here, so the test puts them in
    // place before the menu is built. The entrance then has something to fade.
    globals::logo = display::newImage(display::overlayLayer(), "assets/img/home/logo-basic.png", 212, 53);
    globals::logo3 = display::newImage(display::overlayLayer(), "assets/img/home/logo-3.png", 212, 53);
    auto& menu = w.build();
    menu.hideLogo(true);
    menu.reveal();
    ASSERT_TRUE(menu.getWhiteout());
    // Blocks at once, the base in the colour of row 3.
    const auto& arrangement = menu.getCurrentArrangement();
    // The base is compared by the block it takes its colour from, not by the colour itself, so
    // another row that happened to have the same hue would not pass.
    EXPECT_EQ(arrangement->base().getBaseReference(), arrangement->findBlockAtPosition(3, 1));
    ASSERT_TRUE(arrangement->base().getBase());
    for (const auto& block : arrangement->getBlockRegistration())
        ASSERT_DOUBLE_EQ(block->getBase()->alpha, 1);
    // The controls stand opaque under the veil but do not answer.
    for (const auto* c : menu.getHomeControls()) EXPECT_DOUBLE_EQ(c->group->alpha, 1);
    // By 2600 ms the intro's word-marks are gone and the menu's own logo stands at full alpha,
    // while the veil still keeps the controls from answering.
    w.advance(2600);
    EXPECT_DOUBLE_EQ(globals::logo->alpha, 0);
    EXPECT_DOUBLE_EQ(globals::logo3->alpha, 0);
    EXPECT_DOUBLE_EQ(menu.getControl("logo")->group->alpha, 1);
    // This brings the clock to 4050 ms, just before the controls wake. The tap on about must open
    // nothing, and 100 ms later the same control is enabled and the veil is gone.
    w.advance(1450);
    EXPECT_FALSE(menu.isEnabled("about"));
    w.tap("about");
    EXPECT_FALSE(menu.getSection());
    w.advance(100);
    EXPECT_TRUE(menu.isEnabled("about"));
    EXPECT_FALSE(menu.getWhiteout());
    // The marks are globals and would outlive this test's world, so they are let go here.
    globals::logo.reset();
    globals::logo3.reset();
}

TEST(HomeMenuEntrance, SnapPutsTheBlocksUpWithoutControlsAndPlayHandsOverAfter500ms) {
    HomeWorld w;
    auto& menu = w.build();
    // snap() skips the fades: the blocks are opaque at once, and the controls stay at alpha 0
    // because play() is to follow directly.
    menu.snap();
    for (const auto& block : menu.getCurrentArrangement()->getBlockRegistration())
        ASSERT_DOUBLE_EQ(block->getBase()->alpha, 1);
    for (const auto* c : menu.getHomeControls()) EXPECT_DOUBLE_EQ(c->group->alpha, 0);
    menu.play();
    EXPECT_TRUE(menu.isLocked());
    EXPECT_FALSE(menu.getControl("play")->group->isVisible);
    EXPECT_FALSE(menu.isEnabled("about"));
    // The scene is asked for the paths between 480 and 520 ms. Until then the menu is locked and
    // play is hidden, so a second touch cannot start the handover again.
    w.advance(480);
    EXPECT_TRUE(w.scene().calls.empty());
    w.advance(40);
    EXPECT_EQ(w.scene().calls, (std::vector<std::string>{"showPaths"}));
    // The path layout: a base in the colour of row 2 behind the bands.
    EXPECT_EQ(menu.getCurrentArrangement()->base().getBaseReference(),
              menu.getCurrentArrangement()->findBlockAtPosition(2, 1));
    // The cues are followed once the selector gives the menu back.
    menu.close();
    w.advance(2000);
    EXPECT_FALSE(menu.isLocked());
    EXPECT_TRUE(menu.getControl("play")->group->isVisible);
    EXPECT_TRUE(menu.isEnabled("play"));
    // The index is read only now, after the return, so the check is about one cue moving on by one
    // and not about which showcase came back.
    const int index = menu.getArrangement();
    music::dispatchPaletteAnimation();
    EXPECT_EQ(menu.getArrangement(), index + 1);
}

// --- Controls and presses ---

TEST(HomeMenuControls, RowTwoHoldsFourControlsOrFiveOnAndroidAndPlayStandsOnRowFour) {
    // The rows are measured from the middle row 3. On the phone that is 284 with blocks of 64, so
    // row 2 lies at 284 - 64 = 220 and play at 284 + 64 + 1 = 349. The tablet gives 240 - 72 = 168
    // and 240 + 72 + 1 = 313.
    struct Case {
        std::string model;
        int width, height;
        std::vector<double> xs;
        double rowTwo, rowFour;
    };
    // Five columns of 64 (72 on the tablet) on a content 320 (360) wide.
    // Four take the four-place layout; Android's five stand at its spacing, the middle one centred.
    for (const Case& c : {Case{"iPhone", 750, 1334, {55, 124, 195, 265}, 284 - 64, 284 + 64 + 1},
                          Case{"iPad", 1536, 2048, {63, 140, 219, 297}, 240 - 72, 240 + 72 + 1},
                          Case{"Pixel 7", 1080, 1920, {20, 90, 160, 230, 300}, 285 - 64, 285 + 64 + 1}}) {
        HomeWorld w({.model = c.model, .pixelWidth = c.width, .pixelHeight = c.height});
        auto& menu = w.revealed();
        std::vector<double> xs;
        std::vector<std::string> names;
        for (const auto* control : menu.getHomeControls()) {
            names.push_back(control->name);
            // Play is checked apart and left out of xs, which holds only the controls of row 2.
            // Its size is not compared with the hit area rule below either.
            if (control->name == "play") {
                EXPECT_DOUBLE_EQ(w.centreOf("play").y, c.rowFour) << c.model;
                EXPECT_DOUBLE_EQ(w.centreOf("play").x, display::contentWidth() / 2 + 1) << c.model;
                continue;
            }
            xs.push_back(w.centreOf(control->name).x);
            EXPECT_DOUBLE_EQ(w.centreOf(control->name).y, c.rowTwo) << c.model;
            // The touch area is 40 wider than the picture, so a finger slightly beside a small
            // icon still hits it.
            EXPECT_DOUBLE_EQ(control->hitArea->width, control->image.w + 40);
        }
        EXPECT_EQ(xs, c.xs) << c.model;
        // A control that is absent and one that exists without a group both count as not shown.
        // Achievements is expected exactly where five places are, which is the Android case.
        EXPECT_EQ(
            menu.getControl("achievements") != nullptr && menu.getControl("achievements")->group != nullptr,
            c.xs.size() == 5);
        // The daily control stands before settings, which keeps the last place.
        ASSERT_GE(names.size(), 3u);
        // Counting from the end leaves the last entry to play, so the same two indexes fit the
        // phone's five names and Android's six.
        EXPECT_EQ(names[names.size() - 3], "daily") << c.model;
        EXPECT_EQ(names[names.size() - 2], "settings") << c.model;
        EXPECT_DOUBLE_EQ(w.centreOf("logo").y, display::contentHeight() / 2 + 2);
    }
}

TEST(HomeMenuPresses, APressLightsTheRowUnderTheControlAndADragOutAbandonsIt) {
    HomeWorld w;
    auto& menu = w.revealed();
    const auto& arrangement = *menu.getCurrentArrangement();
    ASSERT_EQ(arrangement.getRowCount(), 5);  // the first showcase: rows 2 and 4 lie under the controls
    struct Case {
        const char* control;
        int row;
    };
    for (const Case& c : {Case{"about", 2}, Case{"settings", 2}, Case{"play", 4}}) {
        // The centre is measured before the press, and every later move is an offset from it.
        const Point at = w.centreOf(c.control);
        w.press(at);
        w.advance(300);
        EXPECT_TRUE(menu.isLocked()) << c.control;
        // The list must hold exactly this one row, so a press that lit a neighbouring row too
        // would fail.
        EXPECT_EQ(menu.getHighlightedRows(), std::vector<int>{c.row}) << c.control;
        EXPECT_TRUE(rowLit(arrangement, c.row)) << c.control;
        // Within a header's height the press holds, even off the control.
        w.move(shifted(at, 45, 40));
        EXPECT_TRUE(rowLit(arrangement, c.row)) << c.control;
        // 60 up is more than the header's height of 50 and abandons the press. The earlier point,
        // 45 across and 40 down, is about 60.2 from the centre and still held, so the limit is not
        // a plain distance from the centre.
        w.move(shifted(at, 0, -60));
        EXPECT_FALSE(rowLit(arrangement, c.row)) << c.control;
        EXPECT_FALSE(menu.isLocked()) << c.control;
        w.release(shifted(at, 0, -60));
        // The wait gives a delayed action time to show itself before the checks that no section
        // opened and the scene was not called.
        w.advance(600);
        EXPECT_FALSE(menu.getSection()) << c.control;
        EXPECT_EQ(menu.getState(), Menu::State::Home) << c.control;
        EXPECT_TRUE(w.scene().calls.empty()) << c.control;
    }
}

TEST(HomeMenuPresses, OverAShowcaseOfOtherHuesThePressLightsTheRowThatLiesUnderTheControl) {
    HomeWorld w;
    auto& menu = w.revealed();
    // The cue moves on from 1 to record 2. The 2500 ms then outlast the crossfade, so the
    // reference taken next is to the board that is actually under the controls.
    menu.setArrangement(1);
    music::dispatchPaletteAnimation();  // chapter 4, level 30: seven hues of 46
    w.advance(2500);
    const auto& arrangement = *menu.getCurrentArrangement();
    ASSERT_EQ(arrangement.getRowCount(), 7);
    // The board's top at 284 - 161 = 123: the small controls follow it onto its row 2 (192);
    // play keeps the home layout's row 4 (349), which is row 5 of this board.
    for (const auto& [control, row] : {std::pair{"leaderboards", 2}, std::pair{"play", 5}}) {
        const Point at = w.centreOf(control);
        w.press(at);
        // Row 5 of this board spans 123 + 4 * 46 = 307 to 353, so play at 349 lies inside it.
        // Taking the row number from the five-hue layout would light row 4 instead.
        EXPECT_EQ(menu.getHighlightedRows(), std::vector<int>{row}) << control;
        EXPECT_TRUE(rowLit(arrangement, row)) << control;
        // Moving 60 down abandons the press as 60 up does in the test before, so the next control
        // starts with nothing lit.
        w.move(shifted(at, 0, 60));
        EXPECT_FALSE(rowLit(arrangement, row)) << control;
        w.release(shifted(at, 0, 60));
    }
}

TEST(HomeMenuPresses, AFingerThatLeavesTheControlOrATouchTheSystemCancelsStillActs) {
    for (bool cancelled : {false, true}) {
        HomeWorld w;
        auto& menu = w.revealed();
        const Point at = w.centreOf("settings");
        w.press(at);
        // The finger moves 40 left and 30 down, less than the header's height, so the press still
        // holds when the touch ends.
        w.move(shifted(at, -40, 30));
        if (cancelled)
            w.cancel(shifted(at, -40, 30));
        else
            w.release(shifted(at, -40, 30));
        ASSERT_TRUE(menu.getSection()) << cancelled;
        EXPECT_EQ(menu.getSection()->getKind(), MenuSection::Kind::Settings);
        EXPECT_FALSE(rowLit(*menu.getCurrentArrangement(), 2));
        // The touch focus must be given up as well. A control that kept it would go on receiving
        // touches meant for the section now open.
        EXPECT_FALSE(input::focus(1));
    }
}

TEST(HomeMenuPresses, TheLeaderboardsControlOpensEveryBoardAndTheShowcaseThenHoldsStill) {
    for (bool wired : {true, false}) {
        // An Android phone is used because achievements has its own control there, so both slots
        // can be tried in one menu.
        HomeWorld w({.model = "Pixel 7", .pixelWidth = 1080, .pixelHeight = 1920});
        std::vector<std::string> asked;
        if (wired) {
            collaborators::slots().leaderboardsShow = [&](std::optional<int> pathid,
                                                          std::optional<int> score) {
                // The condition groups as (pathid || score). Both are optionals, so this asks
                // whether a value was passed at all, and even a chapter 0 would count as a single
                // board.
                asked.push_back(pathid || score ? "board" : "all boards");
            };
            collaborators::slots().leaderboardsShowAchievements = [&] { asked.push_back("achievements"); };
        }
        auto& menu = w.revealed();
        w.tap("leaderboards");
        w.tap("achievements");
        // With the slots left empty the taps must pass quietly and record nothing.
        EXPECT_EQ(asked, wired ? (std::vector<std::string>{"all boards", "achievements"})
                               : std::vector<std::string>{});
        const int index = menu.getArrangement();
        music::dispatchPaletteAnimation();
        // The showcase holds still in the unwired turn too, so the hold comes from the tap and not
        // from a board having really opened.
        EXPECT_EQ(menu.getArrangement(), index);
        // Until a section has been opened and closed.
        w.openSection("about");
        w.tap("close");
        w.advance(2000);
        music::dispatchPaletteAnimation();
        EXPECT_EQ(menu.getArrangement(), index + 1);
    }
}

// --- Sections ---

TEST(HomeMenuSections, OpenOverTheMenuLayoutAndCloseBackToTheHomeState) {
    for (const char* which : {"about", "settings"}) {
        HomeWorld w;
        auto& menu = w.revealed();
        const auto& arrangement = *menu.getCurrentArrangement();
        // A plain tap is used so that the state right at the start of the opening can be seen,
        // when neither the home controls nor close answer yet.
        w.tap(which);
        ASSERT_TRUE(menu.getSection()) << which;
        EXPECT_EQ(menu.getState(), Menu::State::Section);
        EXPECT_FALSE(menu.isEnabled("about"));
        EXPECT_FALSE(menu.isEnabled("close"));
        w.advance(800);
        EXPECT_TRUE(menu.isEnabled("close"));
        for (const auto* c : menu.getHomeControls()) EXPECT_DOUBLE_EQ(c->group->alpha, 0) << which;
        EXPECT_DOUBLE_EQ(menu.getControl("logo")->group->alpha, 0);
        // The header slice in hue 1 ends 50 down, the body shows the base in the colour of row 2.
        const auto* header = arrangement.findBlockAtPosition(1, 1);
        // A block's position is its centre, so a lower edge at 50 means a centre half a block
        // higher. For a block of 64 that is 50 - 32 = 18, with the upper part of the block off the
        // screen.
        EXPECT_NEAR(header->motion().getStagePosition().second, 50 - arrangement.getBlockSize() / 2, 1e-6);
        EXPECT_EQ(arrangement.base().getBaseReference(), arrangement.findBlockAtPosition(2, 1));
        // The section's captions and icons come in one after another, all in the accent.
        const auto& section = *menu.getSection();
        EXPECT_DOUBLE_EQ(section.y, globals::HEADER_SLICE_HEIGHT);
        // The header takes 50 and three footer stripes take 7 each, one for each row after the
        // second: 568 - 50 - 21 = 497.
        EXPECT_DOUBLE_EQ(section.getBodyHeight(), 568 - 50 - 7 * 3);
        // The elements start 100 ms apart, so the wait has to grow with their number for the last
        // one to be fully in.
        w.advance(2000 + 100 * section.getElements().size());
        for (const auto& element : section.getElements()) EXPECT_DOUBLE_EQ(element->alpha, 1);
        // The section's captions take the accent as it stands in the record, unlike the home
        // icons, whose lightness is adapted to the rows beneath them.
        const auto accent = menu.getShowcase().accent();
        for (const char* caption : {"handcrafted by", "music volume"}) {
            // One list serves both sections. A caption that the open section does not have comes
            // back null and is passed over.
            if (auto text = section.getCaption(caption)) {
                EXPECT_TRUE(hasColour(*text, accent));
            }
        }

        // Pressing close lights the header slice; closing contracts it away.
        const Point close = w.centreOf("close");
        // Press and release are sent separately so that the lit header can be seen in between. The
        // release alone starts the closing, and close stops answering at once.
        w.press(close);
        EXPECT_TRUE(rowLit(arrangement, 1));
        w.release(close);
        EXPECT_FALSE(menu.isEnabled("close"));
        // Closing goes in steps: by 300 ms the section and the highlight are gone but the lock
        // still holds, by 450 ms the home controls answer, and only later are they fully faded in.
        w.advance(300);
        EXPECT_FALSE(menu.getSection());
        EXPECT_FALSE(rowLit(arrangement, 1));
        EXPECT_TRUE(menu.isLocked());
        w.advance(150);
        EXPECT_TRUE(menu.isEnabled("about"));
        EXPECT_FALSE(menu.isLocked());
        w.advance(1600);
        EXPECT_DOUBLE_EQ(menu.getControl("logo")->group->alpha, 1);
        for (const auto* c : menu.getHomeControls()) EXPECT_DOUBLE_EQ(c->group->alpha, 1);
        const auto* back = arrangement.findBlockAtPosition(1, 1);
        // The header block must be back at its stored place exactly, since any remainder would add
        // up each time a section is opened.
        EXPECT_EQ(std::pair(back->x, back->y), *back->motion().getStoredPosition());
    }
}

TEST(HomeMenuSections, TheSectionIconRisesIntoPlaceAndTheRestFollow100msApart) {
    HomeWorld w;
    w.revealed();
    w.tap("about");
    const auto& section = *w.menu()->getSection();
    const auto& elements = section.getElements();
    ASSERT_GE(elements.size(), 4u);
    // The section icon starts 10 below its place and rises from 35 to 25.
    EXPECT_DOUBLE_EQ(elements[0]->y, 35);
    w.advance(150);
    // At 150 ms the second element, which starts at 100, has begun to show, while the third, due
    // at 200, has not.
    EXPECT_GT(elements[1]->alpha, 0);
    EXPECT_DOUBLE_EQ(elements[2]->alpha, 0);
    EXPECT_DOUBLE_EQ(elements[3]->alpha, 0);
    // At 670 ms the icon has finished, and the element that started 100 ms after it is still
    // fading in.
    w.advance(520);
    EXPECT_DOUBLE_EQ(elements[0]->y, 25);
    EXPECT_DOUBLE_EQ(elements[0]->alpha, 1);
    EXPECT_LT(elements[1]->alpha, 1);
}

TEST(HomeMenuSections, ThreeVolumePressesStepThroughEveryLevelAndReport) {
    struct Case {
        const char* control;
        const char* key;
        int start;
        std::vector<int> levels;
    };
    // A press goes one level up and from 2 back to 0. Music starting at 2 therefore passes 0, 1, 2
    // and effects starting at 1 pass 2, 0, 1: each level once, ending where it began.
    for (const Case& c :
         {Case{"music", "musicVolume", 2, {0, 1, 2}}, Case{"effects", "effectsVolume", 1, {2, 0, 1}}}) {
        HomeWorld w;
        // The level is stored before music::init() and before the menu is built, so that both
        // start from it.
        settings::set(c.key, c.start);
        music::init();
        w.revealed();
        w.openSection("settings");
        const auto& section = *w.menu()->getSection();
        EXPECT_EQ(section.getShownVolume(c.control), c.start);
        for (int level : c.levels) {
            w.tap(c.control);
            // The fallback of -1 is no valid level, so a setting that was never written cannot
            // pass for level 0.
            EXPECT_EQ(settings::getNumber(c.key, -1), level) << c.control;
            EXPECT_EQ(section.getShownVolume(c.control), level) << c.control;
            // Each case has its own world and meets each level once, so every count is exactly 1.
            EXPECT_EQ(w.eventCount("Volume Settings " + std::to_string(level)), 1) << c.control;
            if (std::string(c.control) == "effects") {
                // A sample of the new level.
                EXPECT_TRUE(audio::isChannelPlaying(2));
                EXPECT_DOUBLE_EQ(audio::getVolume(2), music::VOLUME_LEVELS_EFFECTS[level]);
            } else {
                // The music glides to its new volume, so it is given 1600 ms and compared with a
                // small tolerance. The effects channel takes its level at once and is checked
                // without a wait.
                w.advance(1600);
                EXPECT_NEAR(audio::getVolume(music::CHANNEL), music::VOLUME_LEVELS[level], 1e-6);
            }
            w.advance(600);
        }
    }
}

TEST(HomeMenuSections, ViewTutorialIsOfferedOnlyOnceOnboardedAndFeedbackThenStandsCentred) {
    for (bool onboarded : {false, true}) {
        HomeWorld w({.onboarded = onboarded});
        w.revealed();
        w.openSection("settings");
        const auto& section = *w.menu()->getSection();
        EXPECT_EQ(section.getControl("tutorial") != nullptr, onboarded);
        EXPECT_EQ(section.getCaption("view tutorial") != nullptr, onboarded);
        const double centre = display::contentWidth() / 2;
        // On a content width of 320 the centre is 160. Feedback stands at 90 when the tutorial
        // control shares its row and at 160 when it is alone; reset at 90 and clear marks at 230
        // do not move.
        EXPECT_DOUBLE_EQ(w.centreOf("feedback").x, onboarded ? centre - 70 : centre);
        EXPECT_DOUBLE_EQ(w.centreOf("reset").x, centre - 70);
        EXPECT_DOUBLE_EQ(w.centreOf("clearmarks").x, centre + 70);
    }
}

TEST(HomeMenuSections, ClearMarksPressesToggleTheSettingAndItsIconAndReport) {
    HomeWorld w;
    w.revealed();
    w.openSection("settings");
    const auto& section = *w.menu()->getSection();
    ASSERT_TRUE(section.getCaption("clear marks"));
    EXPECT_FALSE(section.getShownClearMarks());
    // The setting starts off, so the first press turns it on and the second off again. The event
    // carries 1 or 0 accordingly, and each is reported once.
    for (bool on : {true, false}) {
        w.tap("clearmarks");
        EXPECT_EQ(settings::isTrue("clearMarks"), on);
        EXPECT_EQ(section.getShownClearMarks(), on);
        EXPECT_EQ(w.eventCount(std::string("ClearMarks Settings ") + (on ? "1" : "0")), 1);
        w.advance(600);
    }
}

TEST(HomeMenuSections, SendFeedbackOpensAnEmailToSupportWithItsSubject) {
    HomeWorld w;
    w.revealed();
    w.openSection("settings");
    w.tap("feedback");
    const std::string expected =
        "mailto:" + build_settings::get("SUPPORT_EMAIL") + "?subject=tessiva%203%20feedback";
    // The whole list is compared, so a second address opened by the same tap would fail as well.
    EXPECT_EQ(w.world.native().openedURLs(), std::vector<std::string>{expected});
    EXPECT_EQ(w.eventCount("Feedback Settings"), 1);
}

TEST(HomeMenuSections, ViewTutorialFadesEverythingAwayThenAsksTheSceneForTheTutorial) {
    HomeWorld w;
    auto& menu = w.revealed();
    w.openSection("settings");
    const int rows = menu.getCurrentArrangement()->getRowCount();
    // The blocks' part of the exit grows with the square of the rows: five rows give 5 * 5 * 10 +
    // 500 = 750 ms. The rows are read before the tap, while the showcase is still whole.
    const double wait = rows * rows * 10 + 500;
    w.tap("tutorial");
    EXPECT_EQ(w.eventCount("Replay:Tutorial Settings"), 1);
    EXPECT_EQ(menu.getState(), Menu::State::Exiting);
    ASSERT_TRUE(menu.getShield());
    // The shield swallows every touch, the close control's too.
    w.tap("close");
    EXPECT_TRUE(menu.getSection());
    // Another 1000 ms follow before the scene is called, 1750 ms in all for five rows. The check
    // at 100 ms before finds the base already faded and no call; 150 ms later there is exactly
    // one.
    w.advance(wait + 1000 - 100);
    EXPECT_TRUE(w.scene().calls.empty());
    EXPECT_DOUBLE_EQ(menu.getCurrentArrangement()->base().getBase()->alpha, 0);
    w.advance(150);
    EXPECT_EQ(w.scene().calls, std::vector<std::string>{"replayTutorial"});
}

TEST(HomeMenuSections, ResetGameAsksThroughTheProgressModulesAlert) {
    // Answers are counted from 1 in the order of the buttons, so 1 is "No" and 2 is "Yes".
    for (int answer : {1, 2}) {
        HomeWorld w;
        w.revealed();
        w.openSection("settings");
        settings::set("onboarded", true);
        // The answer is set before the tap, ready for the alert that the tap brings up.
        w.world.answer(answer);
        w.tap("reset");
        w.advance(100);
        EXPECT_EQ(w.eventCount("Reset Settings"), 1);
        const auto& alerts = w.world.native().alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.title, "Reset Game");
        EXPECT_EQ(alerts[0].alert.buttons, (std::vector<std::string>{"No", "Yes"}));
        // Only "Yes" resets.
        EXPECT_EQ(settings::isTrue("onboarded"), answer == 1);
        // Both flags are true beforehand, so "No" must leave them true and "Yes" must clear both.
        EXPECT_EQ(settings::isTrue("introShown"), answer == 1);
    }
}

TEST(HomeMenuSections, TheAboutLinksOpenTheirPagesAndReport) {
    struct Case {
        const char* control;
        std::string url;
        const char* event;
    };
    HomeWorld w;
    w.revealed();
    w.openSection("about");
    const std::string apple = build_settings::get("STORE_PAGE_APPLE");
    // All six links are tapped in the same open section, so the last opened address is the one
    // that belongs to the current tap. The events differ in name and are each counted once.
    for (const Case& c :
         {Case{"maker", build_settings::get("MAKER_URL"), "Link:Quillfen About"},
          Case{"tessiva2", apple + build_settings::get("TESSIVA2_APP_ID"), "Link:Tessiva2 About"},
          Case{"marrowlight", apple + build_settings::get("MARROWLIGHT_APP_ID"), "Link:Marrowlight About"},
          Case{"cindervale", apple + build_settings::get("CINDERVALE_APP_ID"), "Link:Cindervale About"},
          Case{"download", music::ARTIST_LINK_DOWNLOAD(), "iTunes:Artist About"},
          Case{"stream", music::ARTIST_LINK_STREAM(), "Spotify:Artist About"}}) {
        // An empty expected address would match a link that opens nothing useful, so each must
        // have a value before it is compared.
        ASSERT_FALSE(c.url.empty()) << c.control;
        w.tap(c.control);
        EXPECT_EQ(w.world.native().openedURLs().back(), c.url) << c.control;
        EXPECT_EQ(w.eventCount(c.event), 1) << c.control;
    }
}

TEST(HomeMenuSections, OnAmazonTwoGameTilesAndAmazonsStoreIcon) {
    struct Case {
        std::string model;
        size_t tiles;
        std::string download, store;
    };
    // The device model alone decides the shop: the pixel size is the same in all three cases, so a
    // difference in tiles or icon cannot come from the layout.
    for (const Case& c : {Case{"iPhone", 3, "assets/img/music/itunes.png", "STORE_PAGE_APPLE"},
                          Case{"Pixel 7", 3, "assets/img/music/google.png", "STORE_PAGE_GOOGLE"},
                          Case{"KFTRWI", 2, "assets/img/music/amazon.png", "STORE_PAGE_AMAZON"}}) {
        HomeWorld w({.model = c.model, .pixelWidth = 1080, .pixelHeight = 1920});
        w.revealed();
        w.openSection("about");
        const auto& section = *w.menu()->getSection();
        size_t tiles = 0;
        for (const char* tile : {"tessiva2", "marrowlight", "cindervale"})
            if (section.getControl(tile)) ++tiles;
        EXPECT_EQ(tiles, c.tiles) << c.model;
        bool found = false;
        // The icon is looked for by its picture path among all elements. Captions and groups are
        // not images, so the cast passes over them.
        for (const auto& element : section.getElements())
            if (auto image = std::dynamic_pointer_cast<display::Image>(element))
                found = found || image->path() == c.download;
        EXPECT_TRUE(found) << c.model;
        w.tap("tessiva2");
        // The Apple page is built from the app's ID, while the other two shops take the package
        // name, each behind its own page prefix.
        const std::string id =
            build_settings::get(c.model == "iPhone" ? "TESSIVA2_APP_ID" : "TESSIVA2_PACKAGE");
        EXPECT_EQ(w.world.native().openedURLs().back(), build_settings::get(c.store) + id) << c.model;
    }
}

TEST(HomeMenuSections, DestroyedInTheMiddleOfEverythingNothingRunsLater) {
    // The moments run from directly after the tutorial tap to late in the exit, so the menu is
    // destroyed in different phases of the fades.
    for (double at : {0.0, 100.0, 400.0, 900.0, 1700.0}) {
        HomeWorld w;
        auto& menu = w.revealed();
        // Everything that runs on a timer is started together: the crossfade, the pulse on play,
        // the opened section and the exit to the tutorial.
        music::dispatchPaletteAnimation();
        music::dispatchAccentAnimation();
        w.openSection("settings");
        w.tap("tutorial");
        w.advance(at);
        // The menu is first told to stop its work and then taken off the stage. 5000 ms is longer
        // than the exit takes, so a timer left running would have called the scene by then.
        menu.destroy();
        menu.removeSelf();
        w.advance(5000);
        EXPECT_TRUE(w.scene().calls.empty()) << at;
        EXPECT_EQ(menu.getState(), Menu::State::Destroyed);
    }
}
