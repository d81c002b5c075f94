#include <SDL_image.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/World.hpp"

namespace {

using testsupport::World;
using testsupport::WorldOptions;

struct Screen {
    const char* model;
    int width, height;
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.model << " " << screen.width << "x" << screen.height;
}

// A tall phone, a long Android phone and a tablet: the first two have spare rows below the content.
const Screen kScreens[] = {{"iPhone", 1125, 2436}, {"Pixel 4a", 1080, 2340}, {"iPad", 1536, 2048}};

class ScreenTest : public ::testing::TestWithParam<Screen> {
  protected:
    World world{WorldOptions{
        .model = GetParam().model, .pixelWidth = GetParam().width, .pixelHeight = GetParam().height}};
};

// Rows (or columns) of a shot where the background shows through, as "first..last" runs.
std::string backgroundRuns(SDL_Surface* shot, SDL_Color background) {
    std::string runs;
    int start = -1;
    for (int y = 0; y <= shot->h; ++y) {
        bool bare = false;
        for (int x = 0; y < shot->h && x < shot->w && !bare; ++x) {
            SDL_Color p = testsupport::pixelOf(shot, x, y);
            bare = p.r == background.r && p.g == background.g && p.b == background.b;
        }
        if (bare && start < 0) start = y;
        if (!bare && start >= 0) {
            runs += std::to_string(start) + ".." + std::to_string(y - 1) + " ";
            start = -1;
        }
    }
    return runs;
}

TEST_P(ScreenTest, ABackdropReachingPastTheContentPaintsEveryPixelOfTheScreen) {
    display::setDefaultBackground(0, 0, 1);
    const display::Bounds screen = display::screenBounds();
    EXPECT_GE(screen.yMax, display::contentHeight());
    // Like the level's backdrop: as wide as the screen and 1.5 content heights tall from the top.
    auto backdrop = display::newRect(display::sceneLayer(), screen.xMin, 0, screen.width(),
                                     1.5 * display::contentHeight());
    backdrop->anchorX = backdrop->anchorY = 0;
    backdrop->setFillColor(1, 0.5, 0);
    world.frame();
    const auto file = world.documents() / "screen.png";
    ASSERT_TRUE(world.shot(file));
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, GetParam().width);
    EXPECT_EQ(shot->h, GetParam().height);
    EXPECT_EQ(backgroundRuns(shot, {0, 0, 255, 255}), "") << "rows where nothing was drawn";
    SDL_FreeSurface(shot);
}

TEST_P(ScreenTest, TouchesInTheSpareSpaceReachWhatIsDrawnThere) {
    const display::Bounds screen = display::screenBounds();
    // A strip along the screen's bottom edge, wholly below the content area where there is room.
    const double below = std::max(screen.yMax - 20, display::contentHeight() - 20);
    auto strip = display::newRect(display::sceneLayer(), 160, below + 10, 320, 20);
    int touches = 0;
    strip->setTouchListener([&](const display::TouchEvent&) { return ++touches > 0; });
    world.tap(160, screen.yMax - 1);
    EXPECT_EQ(touches, 2);  // began and ended
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenTest, ::testing::ValuesIn(kScreens), [](const auto& caseInfo) {
    return std::to_string(caseInfo.param.width) + "x" + std::to_string(caseInfo.param.height);
});

}  // namespace
