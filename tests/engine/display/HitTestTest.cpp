/*
 * Checks which objects a point hits and in what order. Each test builds a small tree, gives names
 * and touch listeners to the objects of interest, then compares the names found at chosen content
 * points with the expected list. The list runs from the topmost object down, and a group comes
 * after its own children. Objects without a listener are left out of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Display.hpp"

namespace {

using namespace display;

class HitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetStage();
        setContentSize(320, 480);
    }

    // Returns the same pointer with its own type, so a test can build, name and go on changing an
    // object in one expression.
    template <class T>
    std::shared_ptr<T> listening(std::shared_ptr<T> object, const std::string& name) {
        object->name = name;
        object->setTouchListener([](const TouchEvent&) { return true; });
        return object;
    }

    std::vector<std::string> namesAt(double x, double y) {
        std::vector<std::string> names;
        for (const auto& object : hitTest(x, y)) names.push_back(object->name);
        return names;
    }
};

using Names = std::vector<std::string>;

// The tile spans 80..120 both ways and the smaller one on it 90..110, so 115, 115 misses only the
// latter. The board is listed once, however many of its children are hit.
TEST_F(HitTest, TopMostFirstWithVisibilityAlphaAndHitTestableRules) {
    listening(newRect(backgroundLayer(), 160, 240, 320, 480), "back");
    auto board = listening(newGroup(sceneLayer()), "board");
    board->x = 100;
    board->y = 100;
    listening(newRect(board, 0, 0, 40, 40), "tile");
    newRect(board, 40, 0, 40, 40)->name = "plain";  // no listener: makes the board hit, is not listed
    auto covered = listening(newRect(board, 0, 0, 20, 20), "top");
    (void)covered;

    // This rect and the next share one place, so a single point covers both ways of being unseen.
    auto hidden = listening(newRect(sceneLayer(), 250, 50, 40, 40), "hidden");
    hidden->isVisible = false;
    auto clear = listening(newRect(sceneLayer(), 250, 50, 40, 40), "clear");
    clear->alpha = 0;
    auto shield = listening(newRect(sceneLayer(), 250, 150, 40, 40), "shield");
    shield->isVisible = false;
    // Makes up for the object's own invisibility, but not for a hidden parent, as the lost shield
    // shows.
    shield->isHitTestable = true;

    auto offScene = newGroup(sceneLayer());
    offScene->isVisible = false;
    auto lostShield = listening(newRect(offScene, 250, 250, 40, 40), "lost-shield");
    lostShield->isHitTestable = true;
    auto fadedScene = newGroup(sceneLayer());
    fadedScene->alpha = 0;
    fadedScene->isHitTestable = true;  // a hit-testable group lets its children take part
    listening(newRect(fadedScene, 250, 350, 40, 40), "faded-child");

    auto turned = listening(newRect(overlayLayer(), 100, 400, 80, 10), "turned");
    // The 80 x 10 rect now spans x 95..105 and y 360..440, which puts 100, 435 inside and 130, 400
    // outside.
    turned->rotation = 90;

    struct Case {
        double x, y;
        Names expected;
    };
    const std::vector<Case> cases = {
        {5, 5, {"back"}},
        {100, 100, {"top", "tile", "board", "back"}},
        {115, 115, {"tile", "board", "back"}},
        {140, 100, {"board", "back"}},  // only the listener-less rect is there
        {250, 50, {"back"}},            // invisible or transparent and not hit-testable
        {250, 150, {"shield", "back"}},
        {250, 250, {"back"}},  // a shield inside a hidden scene stays out
        {250, 350, {"faded-child", "back"}},
        {100, 435, {"turned", "back"}},
        {130, 400, {"back"}},  // inside the unrotated box only
    };
    for (const auto& c : cases) EXPECT_EQ(namesAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(HitTest, ScaledAndClippedGroups) {
    auto scaled = newGroup(sceneLayer());
    scaled->x = 50;
    scaled->y = 50;
    // The 10 wide rect becomes 30 wide, x 35..65, while its height stays at y 45..55. So 64 hits,
    // and 66 or a y of 56 misses.
    scaled->xScale = 3;
    listening(newRect(scaled, 0, 0, 10, 10), "wide");

    auto viewport = newGroup(sceneLayer());
    viewport->x = 0;
    viewport->y = 200;
    // In content coordinates the clip covers 0..100 by 200..250. The first rect spans x 100..200,
    // so 110, 225 and 150, 225 lie on it but outside the clip and find nothing.
    viewport->clip = Bounds{0, 0, 100, 50};
    listening(newRect(viewport, 150, 25, 100, 50), "outside-viewport");
    listening(newRect(viewport, 50, 25, 20, 20), "inside-viewport");

    struct Case {
        double x, y;
        Names expected;
    };
    const std::vector<Case> cases = {
        {64, 50, {"wide"}}, {66, 50, {}},   {50, 56, {}},   {50, 225, {"inside-viewport"}},
        {150, 225, {}},     {110, 225, {}}, {100, 300, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(namesAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(HitTest, DetachedObjectsAreNeverHit) {
    auto group = newGroup(sceneLayer());
    auto rect = listening(newRect(group, 10, 10, 20, 20), "gone");
    // Shows that the point does hit while the group is attached, so the empty results below come
    // from the removal.
    EXPECT_EQ(namesAt(10, 10), Names{"gone"});
    group->removeSelf();
    EXPECT_TRUE(namesAt(10, 10).empty());
    EXPECT_TRUE(listening(newRect(nullptr, 10, 10, 20, 20), "loose") != nullptr);
    EXPECT_TRUE(namesAt(10, 10).empty());
}

}  // namespace
