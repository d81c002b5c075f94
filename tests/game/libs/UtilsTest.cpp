/*
 * Exercises the display and table helpers in utils against a real stage, without loading a game
 * scene. Most cases are rows of a table: the helper builds an object, and its public fields are
 * compared with the row. Touches are sent through the input layer, so they test hit areas by where
 * they land. The stage and the system facts are shared by the whole process, so the fixture resets
 * the one and restores the other around each test.
 */
#include <gtest/gtest.h>

#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/System.hpp"
#include "game/libs/utils.hpp"

namespace {

using nlohmann::json;

class UtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::resetWorld();
        // Kept so that a test can pose as the simulator and TearDown can undo it, even when an
        // assertion ends the test early.
        facts = sys::facts();
    }
    void TearDown() override {
        sys::setFacts(facts);
        engine::resetWorld();
    }
    sys::Facts facts;
};

TEST_F(UtilsTest, AnchorSetters) {
    struct Case {
        void (*set)(const display::ObjectPtr&);
        double x, y;
    };
    // Anchors are fractions of the object's size, with y growing downwards: 0 is the top or left
    // edge and 1 the bottom or right.
    const Case cases[] = {
        {utils::setAnchorTopLeft, 0, 0},     {utils::setAnchorTopCenter, 0.5, 0},
        {utils::setAnchorTopRight, 1, 0},    {utils::setAnchorCenterLeft, 0, 0.5},
        {utils::setAnchorCenter, 0.5, 0.5},  {utils::setAnchorCenterRight, 1, 0.5},
        {utils::setAnchorBottomLeft, 0, 1},  {utils::setAnchorBottomCenter, 0.5, 1},
        {utils::setAnchorBottomRight, 1, 1},
    };
    for (const auto& c : cases) {
        auto rect = display::newRect(display::stage(), 0, 0, 10, 10);
        // 0.25 is none of the expected values, so a setter that leaves one axis alone is caught.
        rect->anchorX = rect->anchorY = 0.25;
        c.set(rect);
        EXPECT_EQ(rect->anchorX, c.x);
        EXPECT_EQ(rect->anchorY, c.y);
    }
    auto rect = display::newRect(display::stage(), 0, 0, 10, 10);
    utils::setAnchor(rect, 0.2, 0.9);
    EXPECT_EQ(rect->anchorX, 0.2);
    EXPECT_EQ(rect->anchorY, 0.9);
}

TEST_F(UtilsTest, GroupsNeedAParent) {
    // Without a parent the result is null, not a group left off the stage, so callers with an
    // optional parent must check it.
    EXPECT_EQ(utils::createGroup(nullptr), nullptr);
    auto group = utils::createGroup(display::stage());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parent(), display::stage().get());
}

TEST_F(UtilsTest, TextAnchorsAndOffsetsApplyOnlyInPairs) {
    struct Case {
        const char* name;
        std::optional<double> anchorX, anchorY, offsetX, offsetY;
        double wantAnchorX, wantAnchorY, wantX, wantY;
    };
    // One half of a pair is ignored: anchorX 0 alone leaves both anchors at 0.5. A given 0 still
    // counts as given, as "both anchors" shows. Offsets are added to the position, so 7 and -3
    // move (40, 60) to (47, 57).
    const Case cases[] = {
        {"plain", {}, {}, {}, {}, 0.5, 0.5, 40, 60},
        {"anchorX alone", 0, {}, {}, {}, 0.5, 0.5, 40, 60},
        {"anchorY alone", {}, 1, {}, {}, 0.5, 0.5, 40, 60},
        {"both anchors", 0, 1, {}, {}, 0, 1, 40, 60},
        {"offsetX alone", {}, {}, 7, {}, 0.5, 0.5, 40, 60},
        {"both offsets", {}, {}, 7, -3, 0.5, 0.5, 47, 57},
        {"everything", 1, 0, 7, -3, 1, 0, 47, 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = utils::createText({.parent = display::stage(),
                                       .copy = "level 7",
                                       .x = 40,
                                       .y = 60,
                                       .font = "Raleway-Light",
                                       .size = 14,
                                       .anchorX = c.anchorX,
                                       .anchorY = c.anchorY,
                                       .offsetX = c.offsetX,
                                       .offsetY = c.offsetY});
        EXPECT_EQ(text->parent(), display::stage().get());
        EXPECT_EQ(text->text(), "level 7");
        EXPECT_EQ(text->size(), 14);
        EXPECT_EQ(text->anchorX, c.wantAnchorX);
        EXPECT_EQ(text->anchorY, c.wantAnchorY);
        EXPECT_EQ(text->x, c.wantX);
        EXPECT_EQ(text->y, c.wantY);
        EXPECT_EQ(text->originalX, 40);  // where the offset started from
        EXPECT_EQ(text->originalY, 60);
    }
}

TEST_F(UtilsTest, TextColourComesFromHexOrStaysTheDefault) {
    // Made without the helper, so the default colour is read from the engine and not written into
    // the test.
    auto plain = display::newText(nullptr, "a", 0, 0, "Raleway-Light", 10);
    struct Case {
        std::optional<std::string> color;
        double r, g, b;
    };
    // Pairs of digits become fractions of 255, so "bb" is 187 / 255, and a leading # is optional.
    const Case cases[] = {
        {"bb1b4c", 187 / 255.0, 27 / 255.0, 76 / 255.0},
        {"#FFFFFF", 1, 1, 1},
        {"zz8000", 0, 128 / 255.0, 0},  // a pair that is not hex reads as 0
        {std::nullopt, plain->fillColor().r, plain->fillColor().g, plain->fillColor().b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.value_or("none"));
        auto text = utils::createText(
            {.parent = display::stage(), .copy = "a", .font = "Raleway-Light", .size = 10, .color = c.color});
        EXPECT_DOUBLE_EQ(text->fillColor().r, c.r);
        EXPECT_DOUBLE_EQ(text->fillColor().g, c.g);
        EXPECT_DOUBLE_EQ(text->fillColor().b, c.b);
    }
}

TEST_F(UtilsTest, ButtonTouchAreaGrowsByTheBufferAroundTheIcon) {
    struct Case {
        std::optional<double> buffer;
        double side;
    };
    // The buffer is added once to each dimension and not to each side: 17 + 40 gives 57, or 20
    // more on either side of the icon. The default comes out as 20, and 0 leaves the icon's own
    // size.
    for (const Case c : {Case{40, 57}, Case{std::nullopt, 37}, Case{0, 17}}) {
        SCOPED_TRACE(c.side);
        // Clears the previous case's button, which sits at the same place and could take the
        // touches.
        engine::resetWorld();
        auto manager = display::newGroup(display::stage());
        auto group = display::newGroup(display::stage());
        utils::ButtonOptions options{.parent = group,
                                     .icon = {.path = "assets/img/close.png", .w = 17, .h = 17},
                                     .iconalpha = 0.5,
                                     .manager = manager,
                                     .x = 290,
                                     .y = 25};
        // Left unset otherwise, so that the default in the options applies.
        if (c.buffer) options.buffer = *c.buffer;
        auto button = utils::createButton(options);
        ASSERT_NE(button.hitArea, nullptr);
        EXPECT_EQ(button.hitArea->width, c.side);
        EXPECT_EQ(button.hitArea->height, c.side);
        EXPECT_EQ(button.hitArea->x, button.icon->x);
        EXPECT_EQ(button.hitArea->y, button.icon->y);
        EXPECT_EQ(button.icon->width, 17);
        EXPECT_EQ(button.icon->alpha, 0.5);
        EXPECT_EQ(button.icon->path(), "assets/img/close.png");
        EXPECT_EQ(button.hitArea->manager.lock(), manager);
        // The position goes to the group. The icon and its hit area share one point inside it, so
        // moving the group moves both.
        EXPECT_EQ(group->x, 290);
        EXPECT_EQ(group->originalY, 25);

        // The whole enlarged area takes touches, though nothing of it is drawn.
        int touched = 0;
        // Returns true to mark the touch as handled, besides counting it.
        button.hitArea->setTouchListener([&](const display::TouchEvent&) { return ++touched > 0; });
        // Half a unit inside the corner: for a side of 57 this is 28, where the area reaches 28.5.
        // The touch ends one unit further right, at 29, which is outside and so is not counted.
        const double edge = c.side / 2 - 0.5;
        input::touch(display::TouchPhase::Began, 290 + edge, 25 - edge);
        input::touch(display::TouchPhase::Ended, 290 + edge + 1, 25);
        EXPECT_EQ(touched, 1);
    }
    // With neither a parent nor a manager there is an icon but no touch area, so hitArea has to be
    // checked before use.
    EXPECT_EQ(utils::createButton({.icon = {.path = "assets/img/close.png", .w = 17, .h = 17}}).hitArea,
              nullptr);
}

TEST_F(UtilsTest, HitAreaShowsOnlyInTheSimulatorWithDebugOn) {
    struct Case {
        bool simulator, debug, visible;
        double alpha;
    };
    // Both switches are needed to draw the area, faintly at 0.1. In the other three cases it is
    // hidden but still hit-testable, so taps work there as well.
    for (const Case c : {Case{false, false, false, 1}, Case{false, true, false, 1},
                         Case{true, false, false, 1}, Case{true, true, true, 0.1}}) {
        auto f = facts;
        f.simulator = c.simulator;
        sys::setFacts(f);
        auto icon = display::newRect(display::stage(), 100, 50, 20, 10);
        auto area = utils::createHitArea(display::stage(), icon, 10, c.debug);
        EXPECT_EQ(area->isVisible, c.visible);
        EXPECT_EQ(area->alpha, c.alpha);
        EXPECT_TRUE(area->isHitTestable);
        // The icon is 20 by 10, and the buffer of 10 is added to each dimension.
        EXPECT_EQ(area->width, 30);
        EXPECT_EQ(area->height, 20);
        EXPECT_EQ(area->fillColor().r + area->fillColor().g + area->fillColor().b, 0);
    }
}

TEST_F(UtilsTest, PrintTableWritesOneLine) {
    struct Case {
        json value;
        std::string text;
    };
    // Keys that run from "1" without a gap are written as bare values, later numbers in brackets,
    // names plainly and other keys quoted in brackets. Named keys come out in sorted order. A
    // string that holds only double quotes is wrapped in single ones, so nothing needs escaping.
    const Case cases[] = {
        {json{{"1", 1}, {"2", 2}, {"name", "say \"hi\""}}, "{1,2,name='say \"hi\"'}"},
        {json::array({1, "two", true}), "{1,\"two\",true}"},
        {json::object(), "{}"},
        {json{{"b", 1}, {"a_1", 2}}, "{a_1=2,b=1}"},
        {json{{"2", "x"}, {"3", "y"}}, "{[2]=\"x\",[3]=\"y\"}"},  // no 1: nothing is list part
        {json{{"1", "x"}, {"3", "y"}}, "{\"x\",[3]=\"y\"}"},
        {json{{"two words", 1}, {"9lives", 2}}, "{[\"9lives\"]=2,[\"two words\"]=1}"},
        {json{{"t", "it's \"odd\""}}, "{t=\"it's \\\"odd\\\"\"}"},  // both quotes: escaped doubles
        {json{{"t", "a\nb"}}, "{t=\"a\\nb\"}"},
        {json{{"n", json{{"deep", json::array({0.5, nullptr})}}}}, "{n={deep={0.5,null}}}"},
        {json("plain"), "\"plain\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(utils::printTable(c.value), c.text);
    }
}

TEST_F(UtilsTest, DeepcopyCopiesNestedRecords) {
    json progress = {{"levels", json::array({{{"id", 1}, {"progress", 0}}})}, {"hints", 3}};
    json copy = utils::deepcopy(progress);
    // Changes a value three levels down, where a copy that shared its inner records would alter
    // the original as well.
    copy["levels"][0]["progress"] = 100;
    EXPECT_EQ(progress["levels"][0]["progress"], 0);
    EXPECT_EQ(utils::printTable(copy), "{hints=3,levels={{id=1,progress=100}}}");
    // A plain value passes through as it is.
    EXPECT_EQ(utils::deepcopy(json(5)), json(5));
}

}  // namespace
