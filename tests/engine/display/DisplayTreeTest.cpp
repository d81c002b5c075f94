/*
 * Checks the display tree through its public calls: parents and child order, the mapping between
 * local and content coordinates, bounds, point containment, visibility and removal. Each test
 * builds its objects on a fresh stage or loose, changes a few fields and reads the results back;
 * nothing is drawn. The stage is shared global state, which is why it is reset before every test.
 * An object made with a parent is attached at once, while one made with a null parent stays loose
 * until it is inserted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/Display.hpp"

namespace {

using namespace display;

class DisplayTree : public ::testing::Test {
  protected:
    // Content size and scale are global too, so they are set again here and no test depends on
    // what ran before it.
    void SetUp() override {
        resetStage();
        setContentSize(320, 480);
        setScaleFactor(1);
    }
};

// Allows a tiny error because rotated corners come from sines and cosines, which are rarely exact
// in floating point.
void expectBounds(const Bounds& b, double xMin, double yMin, double xMax, double yMax) {
    EXPECT_NEAR(b.xMin, xMin, 1e-9);
    EXPECT_NEAR(b.yMin, yMin, 1e-9);
    EXPECT_NEAR(b.xMax, xMax, 1e-9);
    EXPECT_NEAR(b.yMax, yMax, 1e-9);
}

TEST_F(DisplayTree, StageHoldsThreeLayersBottomToTop) {
    ASSERT_EQ(stage()->numChildren(), 3u);
    EXPECT_EQ(stage()->child(0), backgroundLayer());
    EXPECT_EQ(stage()->child(1), sceneLayer());
    EXPECT_EQ(stage()->child(2), overlayLayer());
}

TEST_F(DisplayTree, ResetStageDetachesTheOldTree) {
    auto rect = newRect(sceneLayer(), 0, 0, 10, 10);
    // Holding the old layer keeps it alive across the reset, so that it and the rect's parent can
    // still be examined afterwards.
    auto oldScene = sceneLayer();
    uint64_t generation = stageGeneration();
    resetStage();
    EXPECT_NE(sceneLayer(), oldScene);
    EXPECT_EQ(sceneLayer()->numChildren(), 0u);
    EXPECT_TRUE(oldScene->isRemoved());
    EXPECT_EQ(stageGeneration(), generation + 1);
    // The rect's group is still alive through oldScene, so it keeps its parent.
    EXPECT_EQ(rect->parent(), oldScene.get());
}

// An anchor is a fraction of the size: the left edge is x - anchorX * width and the top is y -
// anchorY * height. Anchor 0.25, 0.75 on the 40 x 20 rect gives 100 - 10 = 90 and 100 - 15 = 85,
// so the box ends at 130, 105.
TEST_F(DisplayTree, AnchorsPlaceRectanglesAroundTheirPosition) {
    struct Case {
        double anchorX, anchorY;
        Bounds expected;
    };
    const Case cases[] = {
        {0.5, 0.5, {80, 90, 120, 110}}, {0, 0, {100, 100, 140, 120}},     {1, 1, {60, 80, 100, 100}},
        {0, 1, {100, 80, 140, 100}},    {0.25, 0.75, {90, 85, 130, 105}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << "," << c.anchorY);
        auto rect = newRect(sceneLayer(), 100, 100, 40, 20);
        rect->anchorX = c.anchorX;
        rect->anchorY = c.anchorY;
        expectBounds(rect->contentBounds(), c.expected.xMin, c.expected.yMin, c.expected.xMax,
                     c.expected.yMax);
    }
}

// The rect is centred on 10, 0 in a group at 50, 60, so it spans 50..70 both ways. The group's
// anchors and size must not shift that.
TEST_F(DisplayTree, GroupAnchorsDoNotMoveChildren) {
    auto group = newGroup(sceneLayer());
    group->x = 50;
    group->y = 60;
    auto rect = newRect(group, 10, 0, 20, 20);
    expectBounds(rect->contentBounds(), 50, 50, 70, 70);
    group->anchorX = 0;
    group->anchorY = 1;
    group->width = 500;
    group->height = 500;
    expectBounds(rect->contentBounds(), 50, 50, 70, 70);
}

// A point in inner takes inner's scale and offset first, then outer's scale, turn and offset.
// Outer maps lx, ly to 100 - 2 * ly, 50 + 2 * lx. Inner's -2, 2 becomes 10 - 1, 2 * 3 = 9, 6 in
// outer, then 100 - 12, 50 + 18 = 88, 68.
TEST_F(DisplayTree, LocalAndContentCoordinatesThroughRotationAndScale) {
    auto outer = newGroup(sceneLayer());
    outer->x = 100;
    outer->y = 50;
    outer->rotation = 90;  // clockwise: local +x points down the screen
    outer->xScale = 2;
    outer->yScale = 2;
    auto inner = newGroup(outer);
    inner->x = 10;
    inner->xScale = 0.5;
    inner->yScale = 3;
    struct Case {
        const DisplayObject* object;
        double lx, ly, cx, cy;
    };
    const Case cases[] = {
        {outer.get(), 0, 0, 100, 50}, {outer.get(), 10, 0, 100, 70}, {outer.get(), 0, 10, 80, 50},
        {inner.get(), 0, 0, 100, 70}, {inner.get(), 4, 0, 100, 74},  {inner.get(), 0, 1, 94, 70},
        {inner.get(), -2, 2, 88, 68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.lx << "," << c.ly);
        double cx, cy, lx, ly;
        c.object->localToContent(c.lx, c.ly, cx, cy);
        EXPECT_NEAR(cx, c.cx, 1e-9);
        EXPECT_NEAR(cy, c.cy, 1e-9);
        c.object->contentToLocal(c.cx, c.cy, lx, ly);
        EXPECT_NEAR(lx, c.lx, 1e-9);
        EXPECT_NEAR(ly, c.ly, 1e-9);
    }
}

TEST_F(DisplayTree, ZeroScaleMapsBackToTheOrigin) {
    auto group = newGroup(sceneLayer());
    group->xScale = 0;
    // Starting at 7 makes the test fail if the call leaves its outputs untouched; a zero scale has
    // no inverse, yet both must be written.
    double lx = 7, ly = 7;
    group->contentToLocal(10, 10, lx, ly);
    EXPECT_EQ(lx, 0);
    EXPECT_EQ(ly, 0);
    auto rect = newRect(group, 0, 0, 10, 10);
    // The local origin lies inside the rect's 10 x 10 box, so mapping the point back would not be
    // enough to get false here: a collapsed shape contains nothing.
    EXPECT_FALSE(rect->containsPoint(0, 0));
}

TEST_F(DisplayTree, BoundsFollowRotationScaleAndChildren) {
    auto rect = newRect(sceneLayer(), 0, 0, 40, 20);
    rect->rotation = 90;
    expectBounds(rect->contentBounds(), -10, -20, 10, 20);
    rect->rotation = 45;
    double half = 30 / std::sqrt(2.0);  // (40 + 20) / 2 projected on each axis
    expectBounds(rect->contentBounds(), -half, -half, half, half);

    auto group = newGroup(sceneLayer());
    group->x = 100;
    group->y = 100;
    group->xScale = 2;
    // Together the two rects span -5..25 by -5..35 inside the group. Only x is doubled, which
    // gives 90..150 by 95..135 in content coordinates.
    newRect(group, 0, 0, 10, 10);
    newRect(group, 20, 30, 10, 10);
    newGroup(group)->x = 500;  // an empty group draws nothing and does not widen the box
    expectBounds(group->contentBounds(), 90, 95, 150, 135);
}

// With no children the box shrinks to a point, and the parent's offset still counts: 5 + 10 = 15.
TEST_F(DisplayTree, EmptyGroupBoundsArePointAtItsPosition) {
    auto parent = newGroup(sceneLayer());
    parent->x = 5;
    auto group = newGroup(parent);
    group->x = 10;
    group->y = 20;
    expectBounds(group->contentBounds(), 15, 20, 15, 20);
}

// The clip is in the group's own coordinates, so x = 10 moves it to 10..110. The child centred on
// 500 lies outside it and does not widen the box.
TEST_F(DisplayTree, ClipBoxIsTheGroupsBounds) {
    auto group = newGroup(sceneLayer());
    group->x = 10;
    group->clip = Bounds{0, 0, 100, 50};
    newRect(group, 500, 0, 40, 40);
    expectBounds(group->contentBounds(), 10, 0, 110, 50);
}

TEST_F(DisplayTree, ContainsPointFollowsTheRotatedShape) {
    auto rect = newRect(sceneLayer(), 100, 100, 40, 10);
    rect->rotation = 90;  // now 10 wide, 40 high
    struct Case {
        double x, y;
        bool inside;
    };
    // The turned rect spans x 95..105 and y 80..120. The point 118, 100 is inside the unturned
    // rect but not this one.
    const Case cases[] = {{100, 100, true},  {104, 119, true}, {118, 100, false},
                          {100, 121, false}, {96, 81, true},   {94, 100, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(rect->containsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    rect->rotation = 0;
    rect->xScale = -2;  // a mirrored, stretched rect still covers its box
    // The width becomes 40 * 2 = 80, so the rect spans x 60..140 whatever the sign of the scale.
    EXPECT_TRUE(rect->containsPoint(139, 100));
    EXPECT_FALSE(rect->containsPoint(141, 100));
}

TEST_F(DisplayTree, InsertMovesBetweenParentsAndKeepsOrder) {
    auto a = newGroup(sceneLayer());
    auto b = newGroup(sceneLayer());
    auto r1 = newRect(a, 0, 0, 1, 1);
    auto r2 = newRect(a, 0, 0, 1, 1);
    auto r3 = newRect(a, 0, 0, 1, 1);
    // Inserting takes the object out of its old parent, so it is never a child of two groups.
    b->insert(r2);
    EXPECT_EQ(a->numChildren(), 2u);
    EXPECT_EQ(r2->parent(), b.get());
    a->insert(0, r2);
    EXPECT_EQ(b->numChildren(), 0u);
    ASSERT_EQ(a->numChildren(), 3u);
    EXPECT_EQ(a->child(0), r2);
    EXPECT_EQ(a->child(1), r1);
    EXPECT_EQ(a->child(2), r3);
    a->insert(99, r2);  // an index past the end means the top
    EXPECT_EQ(a->child(2), r2);
}

// Children are kept from back to front, so toFront moves an object to the end of the list and
// toBack to its start; the others keep their order.
TEST_F(DisplayTree, ToFrontAndToBackReorderSiblings) {
    auto group = newGroup(sceneLayer());
    auto r1 = newRect(group, 0, 0, 1, 1);
    auto r2 = newRect(group, 0, 0, 1, 1);
    auto r3 = newRect(group, 0, 0, 1, 1);
    r1->toFront();
    EXPECT_EQ(group->children(), (std::vector<ObjectPtr>{r2, r3, r1}));
    r3->toBack();
    EXPECT_EQ(group->children(), (std::vector<ObjectPtr>{r3, r2, r1}));
    r2->toFront();
    EXPECT_EQ(group->children(), (std::vector<ObjectPtr>{r3, r1, r2}));
    auto loose = newRect(nullptr, 0, 0, 1, 1);
    loose->toFront();  // no parent: nothing to do, nothing breaks
    EXPECT_TRUE(loose->isRemoved());
}

TEST_F(DisplayTree, RemoveSelfDetachesAndKeepsTheObjectUsable) {
    auto group = newGroup(sceneLayer());
    auto rect = newRect(group, 0, 0, 1, 1);
    EXPECT_FALSE(rect->isRemoved());
    rect->removeSelf();
    EXPECT_TRUE(rect->isRemoved());
    EXPECT_EQ(group->numChildren(), 0u);
    rect->removeSelf();  // twice is harmless
    // Removing something that is not a child of the group changes nothing.
    group->remove(rect.get());
    EXPECT_EQ(group->numChildren(), 0u);
}

TEST_F(DisplayTree, DestroyedGroupLeavesSurvivingChildrenDetached) {
    auto rect = newRect(nullptr, 0, 0, 1, 1);
    {
        // This is the only owner of the group, so the group dies at the closing brace while the
        // rect lives on. The rect's parent must be cleared then, or it would point at a destroyed
        // group.
        auto group = newGroup(nullptr);
        group->insert(rect);
        EXPECT_FALSE(rect->isRemoved());
    }
    EXPECT_TRUE(rect->isRemoved());
    EXPECT_EQ(rect->parent(), nullptr);
}

// A cycle would leave walks up the parents without an end, so such an insert is refused and the
// tree stays as it was.
TEST_F(DisplayTree, GroupIsNeverInsertedIntoItselfOrADescendant) {
    auto outer = newGroup(sceneLayer());
    auto inner = newGroup(outer);
    inner->insert(outer);
    outer->insert(outer);
    EXPECT_EQ(outer->parent(), sceneLayer().get());
    EXPECT_EQ(inner->numChildren(), 0u);
    EXPECT_EQ(outer->numChildren(), 1u);
}

TEST_F(DisplayTree, IsShownNeedsEveryAncestorVisible) {
    auto outer = newGroup(sceneLayer());
    auto inner = newGroup(outer);
    auto rect = newRect(inner, 0, 0, 1, 1);
    EXPECT_TRUE(rect->isShown());
    outer->isVisible = false;
    EXPECT_FALSE(rect->isShown());
    EXPECT_FALSE(inner->isShown());
    // Hiding a parent leaves the children's own flags alone, so showing it again is enough to
    // bring them back.
    outer->isVisible = true;
    rect->isVisible = false;
    EXPECT_FALSE(rect->isShown());
    EXPECT_TRUE(inner->isShown());
}

TEST_F(DisplayTree, OnStageOnlyThroughAttachedAncestors) {
    auto group = newGroup(sceneLayer());
    auto rect = newRect(group, 0, 0, 1, 1);
    EXPECT_TRUE(rect->isOnStage());
    EXPECT_TRUE(stage()->isOnStage());
    group->removeSelf();
    EXPECT_FALSE(rect->isOnStage());
    // The rect still has its parent, so it does not count as removed, though no path leads from it
    // to the stage any more.
    EXPECT_FALSE(rect->isRemoved());
    overlayLayer()->insert(group);
    EXPECT_TRUE(rect->isOnStage());
    auto oldLayer = overlayLayer();  // keeps the group inside the old, detached layer
    resetStage();
    EXPECT_FALSE(rect->isOnStage());
}

// Serials are shared by all kinds of object: a rect and a group must differ too.
TEST_F(DisplayTree, SerialsAreUnique) {
    auto a = newRect(nullptr, 0, 0, 1, 1);
    auto b = newGroup(nullptr);
    EXPECT_NE(a->serial(), b->serial());
}

}  // namespace
