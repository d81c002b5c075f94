// A level item of the chapter selector's strip: its number and width, its states, the press that
// plays a level and the drag it hands over to the strip.
#include "game/classes/menu/SelectorLevel.hpp"

#include <gtest/gtest.h>

#include "engine/input/Touch.hpp"
#include "engine/widget/ScrollView.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/fonts.hpp"
#include "tests/support/PathsWorld.hpp"

using display::TouchPhase;
using game::SelectorLevel;

namespace {

// Stands in for the chapter selector.
struct Manager : game::SelectorLevelManager {
    // Tests change this to switch chapter, and an item shows the change after its update(). In
    // path 2 numbering starts at 1, so labels equal level ids until a test sets another path.
    int pathid = 2;
    std::vector<int> played;
    int getCurrentArrangementID() const override { return pathid; }
    void playLevel(int levelid) override { played.push_back(levelid); }
};

// A strip across the screen with items 1 to 12 laid out from its left edge.
struct StripWorld {
    StripWorld() {
        strip = widget::ScrollView::create(
            display::newGroup(display::sceneLayer()),
            {.left = 0, .top = 200, .width = 320, .height = 88, .scrollWidth = 2000});
        // Positions run 40, 120, 200 and so on to 920 for item 12. Items 3 and 4, at 200 and 280,
        // lie within the 320 wide screen, so the touch tests use them.
        double x = 40;
        for (int id = 1; id <= 12; ++id) {
            auto item = SelectorLevel::create(
                {.manager = manager, .parent = strip->content(), .id = id, .height = 88});
            // The item needs the strip before it is touched, since that is where it hands over a
            // drag.
            item->setSelector(strip);
            item->setPosition(x);
            item->enable();
            x += 80;
            items.push_back(item);
        }
    }
    // Ids start at 1 and the vector at 0. The id must be from 1 to 12, as nothing checks it here.
    std::pair<double, double> centreOf(int id) const {
        double x = 0, y = 0;
        items[id - 1]->getTouchArea()->localToContent(0, 0, x, y);
        return {x, y};
    }
    // Declared first so that it is built before the strip and the items, and destroyed after them.
    testsupport::PathsWorld paths;  // the world and the built fonts
    std::shared_ptr<Manager> manager = std::make_shared<Manager>();
    widget::ScrollViewPtr strip;
    std::vector<std::shared_ptr<SelectorLevel>> items;
};

}  // namespace

// Path 1 counts its 50 levels by itself. Paths 2 to 5 share one run of 30 each, so level 1 of path
// 4 comes after 60 others and reads 61.
TEST(SelectorLevel, LabelNumbersRunOnAfterTheDefaultChapters) {
    const struct {
        int pathid, first, last;
    } cases[] = {{1, 1, 50}, {2, 1, 30}, {3, 31, 60}, {4, 61, 90}, {5, 91, 120}};
    for (const auto& c : cases) {
        EXPECT_EQ(SelectorLevel::labelFor(1, c.pathid), c.first) << c.pathid;
        EXPECT_EQ(SelectorLevel::labelFor(globals::levelCount(c.pathid), c.pathid), c.last) << c.pathid;
    }
}

// The width goes by the digits of the level id: 54 for one, 72 for two, 92 for three. It doesn't
// go by the number shown, which can have more digits.
TEST(SelectorLevel, WidthFollowsTheLevelNumber) {
    const struct {
        int id;
        double width;
    } cases[] = {{1, 54}, {9, 54}, {10, 72}, {50, 72}, {99, 72}, {100, 92}, {120, 92}};
    for (const auto& c : cases) EXPECT_EQ(SelectorLevel::widthFor(c.id), c.width) << c.id;
    // Item 10 of endurance shows 100 in a cell 72 wide.
    StripWorld w;
    w.manager->pathid = 5;
    const auto& tenth = w.items[9];
    // The items were made under path 2, so the new path shows only after this call: 90 levels come
    // before path 5, and 90 + 10 = 100.
    tenth->update();
    EXPECT_EQ(tenth->getLevelLabel(), 100);
    EXPECT_EQ(tenth->getLabel()->text(), " 100 ");
    EXPECT_EQ(tenth->getWidth(), 72);
    EXPECT_EQ(tenth->getTouchArea()->width, 72);
    EXPECT_EQ(tenth->getTouchArea()->height, 88);
}

// Dimming leaves an item enabled, so enable() changes nothing there. Full opacity comes back only
// by way of disable(), which also takes the touch listener off.
TEST(SelectorLevel, StatesSetTheRestingOpacity) {
    StripWorld w;
    auto& item = *w.items[0];
    item.dim();
    EXPECT_TRUE(item.isEnabled());
    EXPECT_DOUBLE_EQ(item.getLabelGroup()->alpha, 0.5);
    item.enable();  // already enabled: stays dimmed
    EXPECT_DOUBLE_EQ(item.getLabelGroup()->alpha, 0.5);
    item.disable();
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(item.getTouchArea()->hasTouchListener());
    EXPECT_DOUBLE_EQ(item.getLabelGroup()->alpha, 0.1);
    item.enable();
    EXPECT_DOUBLE_EQ(item.getLabelGroup()->alpha, 1);
}

TEST(SelectorLevel, PressDimsTheLabelAndReleasePlaysTheLevel) {
    StripWorld w;
    auto [x, y] = w.centreOf(3);
    w.paths.world.touch(TouchPhase::Began, x, y);
    // Long enough for the fade to its pressed opacity of 0.25 to finish.
    w.paths.world.advance(150);
    EXPECT_NEAR(w.items[2]->getLabelGroup()->alpha, 0.25, 1e-9);
    w.paths.world.touch(TouchPhase::Moved, x + 5, y + 30);  // at most 5 sideways: still the item's
    w.paths.world.touch(TouchPhase::Ended, x + 5, y + 30);
    // The manager gets the level id. The 30 units of downward movement don't count against the
    // press.
    EXPECT_EQ(w.manager->played, std::vector<int>{3});
    w.paths.world.advance(100);
    EXPECT_DOUBLE_EQ(w.items[2]->getLabelGroup()->alpha, 1);
    EXPECT_DOUBLE_EQ(w.strip->getContentPosition(), 0);
}

// The first move, 6 to the left, passes the limit and gives the touch to the strip. The strip
// measures from that point, so the second move scrolls it by 46 - 6 = 40 and not by 46. The
// release then belongs to the strip, so no level is played and the label returns to full opacity.
TEST(SelectorLevel, DragPastFiveUnitsIsHandedToTheStrip) {
    StripWorld w;
    auto [x, y] = w.centreOf(3);
    w.paths.world.touch(TouchPhase::Began, x, y);
    w.paths.world.touch(TouchPhase::Moved, x - 6, y);
    w.paths.world.touch(TouchPhase::Moved, x - 46, y);
    // The strip follows the finger from where it took the touch.
    EXPECT_DOUBLE_EQ(w.strip->getContentPosition(), -40);
    w.paths.world.touch(TouchPhase::Ended, x - 46, y);
    w.paths.world.advance(100);
    EXPECT_TRUE(w.manager->played.empty());
    EXPECT_DOUBLE_EQ(w.items[2]->getLabelGroup()->alpha, 1);
}

// With no listener on the item, the strip has the touch from its beginning, and there is no
// handover to wait for.
TEST(SelectorLevel, DisabledItemLetsTheTouchReachTheStrip) {
    StripWorld w;
    w.items[3]->disable();
    auto [x, y] = w.centreOf(4);
    w.paths.world.touch(TouchPhase::Began, x, y);
    w.paths.world.touch(TouchPhase::Moved, x - 30, y);
    w.paths.world.touch(TouchPhase::Ended, x - 30, y);
    w.paths.world.advance(100);
    EXPECT_TRUE(w.manager->played.empty());
    EXPECT_LT(w.strip->getContentPosition(), -25);
}

TEST(SelectorLevel, RelabelCrossFadesTheNumbers) {
    StripWorld w;
    auto& item = *w.items[4];
    // Held here because getLabel() returns the new label after the update, and the old one must
    // still be checked while it fades.
    auto old = item.getLabel();
    w.manager->pathid = 3;
    // Item 5 goes from 5 to 30 + 5 = 35. Both labels stay in the group until the old one has faded
    // out and been removed.
    item.update();
    EXPECT_EQ(item.getLabel()->text(), " 35 ");
    EXPECT_EQ(item.getLabelGroup()->numChildren(), 2u);
    // Partway through the fade, so neither label has reached its final state.
    w.paths.world.advance(125);
    EXPECT_GT(old->alpha, 0);
    EXPECT_LT(old->alpha, 1);
    EXPECT_GT(item.getLabel()->alpha, 0);
    w.paths.world.advance(800);
    EXPECT_TRUE(old->isRemoved());
    EXPECT_DOUBLE_EQ(item.getLabel()->alpha, 1);
    // The new number takes the chapter's face.
    const auto& theme = fonts::THEMES().at("embrace");
    EXPECT_EQ(item.getLabel()->font(), theme.fontOf(theme.texts.at("selector")));
}

TEST(SelectorLevel, PulseGrowsAndSpringsBackAndStopsAtOnce) {
    StripWorld w;
    auto& item = *w.items[0];
    item.pulsate();
    // The pulse is at its peak of 1.2 here, and it has settled back to 1 by 2060.
    w.paths.world.advance(760);
    EXPECT_NEAR(item.getLabelGroup()->xScale, 1.2, 1e-6);
    w.paths.world.advance(1300);
    EXPECT_NEAR(item.getLabelGroup()->yScale, 1, 1e-6);
    item.pulsate();
    // Stopped while still growing. The scale must be exactly 1 at once, and the long advance
    // afterwards shows that no leftover animation changes it again.
    w.paths.world.advance(400);
    item.stopPulsate();
    EXPECT_EQ(item.getLabelGroup()->xScale, 1);
    w.paths.world.advance(2000);
    EXPECT_EQ(item.getLabelGroup()->xScale, 1);
}

TEST(SelectorLevel, DestroyRemovesItsPartsAndStopsListening) {
    StripWorld w;
    auto& item = *w.items[1];
    // Taken before destroy() so that the area's removal and its lost listener can still be
    // checked.
    auto area = item.getTouchArea();
    item.pulsate();
    item.destroy();
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(area->isRemoved());
    EXPECT_FALSE(area->hasTouchListener());
    EXPECT_FALSE(item.getLabel());
    // Runs past the length of a whole pulse, so an animation that outlived destroy() would act on
    // the removed parts here.
    w.paths.world.advance(3000);
}
