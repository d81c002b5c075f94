#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/widget/ScrollView.hpp"

namespace {

using display::TouchEvent;
using display::TouchPhase;

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::resetWorld();
        // A 320 × 60 strip at y 100, content shifted right by 160, 500 wide, 100 spare at the end.
        view =
            widget::ScrollView::create(display::stage(), {.left = 0,
                                                          .top = 100,
                                                          .width = 320,
                                                          .height = 60,
                                                          .scrollWidth = 500,
                                                          .leftPadding = 160,
                                                          .rightPadding = 100,
                                                          .onBegan = [this](const TouchEvent&) { ++began; }});
        item = display::newRect(view->content(), 0, 30, 54, 60);
    }
    void TearDown() override { engine::resetWorld(); }

    double itemScreenX() {
        double cx, cy;
        item->localToContent(0, 0, cx, cy);
        return cx;
    }
    // Touches at each x in turn, at one moment: began, moved..., ended.
    void drag(std::vector<double> xs, int id = 0) {
        input::touch(TouchPhase::Began, xs.front(), 130, id);
        for (size_t i = 1; i + 1 < xs.size(); ++i) input::touch(TouchPhase::Moved, xs[i], 130, id);
        input::touch(TouchPhase::Ended, xs.back(), 130, id);
    }

    widget::ScrollViewPtr view;
    display::RectPtr item;
    int began = 0;
};

TEST_F(ScrollViewTest, DragsMoveTheContentWithinItsExtent) {
    EXPECT_EQ(itemScreenX(), 160);
    struct Case {
        std::vector<double> xs;
        double position;
    };
    // One drag after another. The extent is 160 + 500 + 100 = 760, so positions run from
    // 320 - 760 = -440 to 0; each drag moves the content by the finger's way from where it began.
    const Case cases[] = {
        {{200, 180, 150}, -50},
        {{200, 250, 300}, 0},          // nothing to show left of the start
        {{300, 0, -400}, -440},        // nor past the end
        {{200, 190, 220, 210}, -430},  // the lift's point counts too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        drag(c.xs);
        EXPECT_EQ(view->getContentPosition(), c.position);
        EXPECT_EQ(itemScreenX(), 160 + c.position);
        runtime::advance(100);
        EXPECT_EQ(view->getContentPosition(), c.position);  // slow drags do not coast
    }
    EXPECT_EQ(began, 4);
}

TEST_F(ScrollViewTest, LockedViewKeepsStillAndLetsTouchesThrough) {
    int below = 0;
    auto under = display::newRect(display::stage(), 160, 130, 320, 60);
    under->toBack();
    under->setTouchListener([&](const TouchEvent&) { return ++below > 0; });
    view->setIsLocked(true);
    drag({200, 100, 50});
    EXPECT_EQ(view->getContentPosition(), 0);
    EXPECT_EQ(began, 1);  // the notice still comes
    EXPECT_EQ(below, 3);
    view->setIsLocked(false);
    drag({200, 100, 50});
    EXPECT_EQ(view->getContentPosition(), -150);
    EXPECT_EQ(below, 3);
}

TEST_F(ScrollViewTest, AChildHandsAHorizontalDragOver) {
    std::vector<std::string> heard;
    item->setTouchListener([&](const TouchEvent& e) {
        heard.push_back(e.phase == TouchPhase::Began   ? "began"
                        : e.phase == TouchPhase::Moved ? "moved"
                                                       : "ended");
        if (e.phase == TouchPhase::Began) input::setFocus(item, e.id);
        if (e.phase == TouchPhase::Moved && std::abs(e.x - e.xStart) > 5) view->takeFocus(e);
        return true;
    });
    input::touch(TouchPhase::Began, 160, 130);
    input::touch(TouchPhase::Moved, 163, 130);  // small: the item keeps it
    input::touch(TouchPhase::Moved, 150, 130);  // hand-over; the content moves from here on
    EXPECT_EQ(view->getContentPosition(), 0);
    input::touch(TouchPhase::Moved, 100, 130);
    input::touch(TouchPhase::Ended, 100, 130);
    EXPECT_EQ(view->getContentPosition(), -50);
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved", "moved"}));
    EXPECT_EQ(began, 1);  // the hand-over counts as a touch beginning on the strip
    EXPECT_EQ(input::focus(0), nullptr);
}

TEST_F(ScrollViewTest, ScrollToPositionTakesItsTimeThenNotifiesOnce) {
    int done = 0;
    view->setIsLocked(true);  // scrolling by code works while locked
    view->scrollToPosition(-200, 350, [&] { ++done; });
    runtime::advance(150);
    const double part = view->getContentPosition();
    EXPECT_LT(part, 0);
    EXPECT_GT(part, -200);
    runtime::advance(200);
    EXPECT_EQ(view->getContentPosition(), -200);
    EXPECT_EQ(done, 1);
    view->scrollToPosition(-1000, 0, [&] { ++done; });  // at once, and not bounded
    EXPECT_EQ(view->getContentPosition(), -1000);
    EXPECT_EQ(done, 1);
    runtime::advance(runtime::kFrameMs);
    EXPECT_EQ(done, 2);
}

TEST_F(ScrollViewTest, AFlickCoastsOnAndStopsInsideTheExtent) {
    input::touch(TouchPhase::Began, 300, 130);
    runtime::advance(runtime::kFrameMs);
    input::touch(TouchPhase::Moved, 280, 130);
    runtime::advance(runtime::kFrameMs);
    input::touch(TouchPhase::Moved, 250, 130);
    input::touch(TouchPhase::Ended, 250, 130);
    EXPECT_EQ(view->getContentPosition(), -50);
    runtime::advance(100);
    const double coasting = view->getContentPosition();
    EXPECT_LT(coasting, -50);
    runtime::advance(3000);
    const double rest = view->getContentPosition();
    EXPECT_LT(rest, coasting);
    EXPECT_GE(rest, view->minPosition());
    runtime::advance(500);
    EXPECT_EQ(view->getContentPosition(), rest);

    // A slow drag that pauses before lifting does not coast.
    drag({200, 150});
    const double placed = view->getContentPosition();
    runtime::advance(500);
    EXPECT_EQ(view->getContentPosition(), placed);
}

}  // namespace
