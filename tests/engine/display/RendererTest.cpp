/*
 * Builds small stages from rectangles, images and groups, renders them to a test canvas and
 * compares chosen pixels with colours worked out by hand. Two tests draw nothing and check the
 * arithmetic between content units and screen pixels, and a derived fixture saves one object as a
 * PNG and reads it back. The stage, its sizes and the scale factor belong to the display functions
 * rather than to an object, so the fixture sets them anew before each test, and loops that build
 * one stage per case call resetStage themselves. Within a test the order is sizes first, then
 * objects, then render.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/display/Display.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/system/Log.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ResourceFolder.hpp"

namespace {

using namespace display;
using testsupport::Canvas;

// Starts each test with an empty stage of 320 × 480 units, scale factor 1 and a black background.
// On a 320 × 480 canvas one unit is then one pixel, and whatever nothing covers reads 0,0,0.
// GoogleTest makes a new fixture object per test, so the resource folder is new each time as well.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetStage();
        setContentSize(320, 480);
        // The screen bounds test sets real screen sizes; zeroing them here and in TearDown keeps
        // them from reaching other tests in the same process.
        setScreenSize(0, 0);
        setScaleFactor(1);
        setDefaultBackground(0, 0, 0);
    }
    void TearDown() override {
        setScreenSize(0, 0);
        resetStage();
    }
    testsupport::ResourceFolder resources;
};

// Channels within a rounding step or two of the expected colour.
::testing::AssertionResult near(SDL_Color actual, SDL_Color expected, int slack = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > slack; };
    // One channel out of range fails the whole colour, alpha included: with slack 3, 67 passes for
    // an expected 64 and 68 does not. The message casts to int because a stream would print a
    // Uint8 as a character.
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure()
               << "got " << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
               << int(actual.a) << " wanted " << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << "," << int(expected.a);
    return ::testing::AssertionSuccess();
}

// The expected scale is the smaller of width / contentW and height / contentH, so the whole
// content fits. At 1000 × 960 that is min(3.125, 2) = 2; the content takes 640 columns and the
// other 360 are split into 180 on each side. Spare rows are not split: offsetY stays 0 and they
// all fall below the content.
TEST_F(RendererTest, LetterboxScalesUniformlyCentresAcrossAndAlignsToTop) {
    struct Case {
        double contentW, contentH;
        int width, height;
        double scale, offsetX;
    };
    // The last row pins the offset to whole pixels: 1920 / 570 = 3.368 makes the content 1077.89
    // pixels wide, and half of the remaining 2.11 is 1.05, expected as 1.
    const Case cases[] = {
        {320, 568, 750, 1334, 2.34375, 0},
        {320, 480, 640, 960, 2, 0},
        {320, 480, 1000, 960, 2, 180},
        {320, 480, 400, 300, 0.625, 100},
        {360, 480, 1536, 2048, 4.2666666666666666, 0},
        {320, 570, 1080, 1920, 3.36842105263, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        setContentSize(c.contentW, c.contentH);
        Letterbox box = letterbox(Viewport{c.width, c.height});
        EXPECT_NEAR(box.scale, c.scale, 1e-9);
        EXPECT_NEAR(box.offsetX, c.offsetX, 1e-9);
        EXPECT_EQ(box.offsetY, 0);
        double cx, cy, px, py;
        // Converts the pixel of content point 10, 20 to units and back again, so the two
        // directions must be each other's inverse, offset included.
        box.toContent(box.offsetX + 10 * box.scale, 20 * box.scale, cx, cy);
        EXPECT_NEAR(cx, 10, 1e-9);
        EXPECT_NEAR(cy, 20, 1e-9);
        box.toPixels(cx, cy, px, py);
        EXPECT_NEAR(px, box.offsetX + 10 * box.scale, 1e-9);
    }
}

// The bounds are the screen's edges expressed in units, so they go negative where there are spare
// columns on the left. For 1600 × 2048 the scale is 2048 / 480 = 4.267 and the content is 1536
// pixels wide; the 32 columns left on each side are 7.5 units, giving -7.5 to 367.5.
TEST_F(RendererTest, ScreenBoundsAreTheWholeScreenInContentUnits) {
    struct Case {
        double contentW, contentH;
        int width, height;
        double left, top, right, bottom;
    };
    const Case cases[] = {
        {320, 568, 1125, 2436, 0, 0, 320, 2436 / (1125 / 320.0)},  // tall phone: spare rows below
        {320, 570, 1080, 2340, 0, 0, 320, 2340 / (1080 / 320.0)},
        {360, 480, 1536, 2048, 0, 0, 360, 480},       // the content fills the screen
        {360, 480, 1600, 2048, -7.5, 0, 367.5, 480},  // wider: spare columns both sides
        {320, 480, 1000, 480, -340, 0, 660, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        setContentSize(c.contentW, c.contentH);
        setScreenSize(c.width, c.height);
        Bounds bounds = screenBounds();
        EXPECT_NEAR(bounds.xMin, c.left, 1e-9);
        EXPECT_NEAR(bounds.yMin, c.top, 1e-9);
        EXPECT_NEAR(bounds.xMax, c.right, 1e-9);
        EXPECT_NEAR(bounds.yMax, c.bottom, 1e-9);
        // The screen's corner pixels map to those bounds, so input there lands outside the content.
        double x = 0, y = 0;
        // Reaches the bottom right corner through the letterbox instead of screenBounds, so the
        // two must agree on where the screen ends.
        letterbox(Viewport{c.width, c.height}).toContent(c.width, c.height, x, y);
        EXPECT_NEAR(x, bounds.xMax, 1e-9);
        EXPECT_NEAR(y, bounds.yMax, 1e-9);
    }
}

TEST_F(RendererTest, WhatReachesPastTheContentFillsTheSpareSpaceAndTheBackgroundShowsElsewhere) {
    // Blue tells cleared background apart from both the white rectangle and plain black.
    setDefaultBackground(0, 0, 1);
    auto wide = newRect(sceneLayer(), 160, 240, 400, 480);  // 40 units wider on each side
    wide->setFillColor(1, 1, 1);
    Canvas canvas(400, 300);  // content lands at x 100..300, the full height; 1 unit is 0.625 px
    canvas.render();
    struct Probe {
        int x, y;
        SDL_Color color;
    };
    // The rectangle runs from -40 to 360 units, which is 100 - 25 = 75 to 100 + 225 = 325 in
    // pixels. The probes at 74, 76, 323 and 326 sit just either side of those two edges.
    const Probe probes[] = {{74, 150, {0, 0, 255, 255}},      {76, 10, {255, 255, 255, 255}},
                            {100, 10, {255, 255, 255, 255}},  {299, 290, {255, 255, 255, 255}},
                            {323, 150, {255, 255, 255, 255}}, {326, 150, {0, 0, 255, 255}},
                            {0, 0, {0, 0, 255, 255}},         {399, 299, {0, 0, 255, 255}}};
    for (const auto& p : probes) EXPECT_TRUE(near(canvas.pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
}

// Alpha multiplies along the chain of parents and with the fill's own alpha, so both rectangles in
// the half group end at 0.5 × 0.5 × 255, about 64, over black.
TEST_F(RendererTest, AlphaMultipliesDownAndHiddenSubtreesAreSkipped) {
    auto half = newGroup(sceneLayer());
    half->alpha = 0.5;
    auto quarter = newRect(half, 20, 20, 20, 20);
    quarter->alpha = 0.5;
    auto translucentFill = newRect(half, 60, 20, 20, 20);
    translucentFill->setFillColor(1, 1, 1, 0.5);
    auto hiddenGroup = newGroup(sceneLayer());
    hiddenGroup->isVisible = false;
    // This child is itself visible, so only its parent's flag can keep it off the canvas.
    newRect(hiddenGroup, 100, 20, 20, 20);
    auto hidden = newRect(sceneLayer(), 140, 20, 20, 20);
    hidden->isVisible = false;
    auto red = newRect(sceneLayer(), 180, 20, 20, 20);
    red->setFillColor(1, 0, 0);
    auto bluish = newRect(sceneLayer(), 180, 20, 10, 10);  // half-transparent blue over red
    bluish->setFillColor(0, 0, 1, 0.5);
    Canvas canvas(320, 480);
    canvas.render();
    struct Probe {
        int x, y;
        SDL_Color color;
    };
    // The blue square covers 175 to 185 by 15 to 25, so 180, 20 is an even mix of red and blue,
    // while 186, 26 is just past it and stays pure red.
    const Probe probes[] = {{20, 20, {64, 64, 64, 255}}, {60, 20, {64, 64, 64, 255}},
                            {100, 20, {0, 0, 0, 255}},   {140, 20, {0, 0, 0, 255}},
                            {186, 26, {255, 0, 0, 255}}, {180, 20, {127, 0, 128, 255}}};
    for (const auto& p : probes) EXPECT_TRUE(near(canvas.pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
}

TEST_F(RendererTest, StackingOrderDecidesWhatIsOnTop) {
    auto lower = newRect(sceneLayer(), 50, 50, 40, 40);
    lower->setFillColor(1, 0, 0);
    auto upper = newRect(sceneLayer(), 50, 50, 40, 40);
    upper->setFillColor(0, 1, 0);
    auto veil = newRect(overlayLayer(), 100, 50, 20, 20);
    veil->setFillColor(0, 0, 1);
    auto underVeil = newRect(sceneLayer(), 100, 50, 20, 20);
    underVeil->setFillColor(1, 1, 0);
    underVeil->toFront();  // still below the overlay layer
    Canvas canvas(320, 480);
    canvas.render();
    EXPECT_TRUE(near(canvas.pixel(50, 50), {0, 255, 0, 255}));
    EXPECT_TRUE(near(canvas.pixel(100, 50), {0, 0, 255, 255}));
    // The second render must pick up the new order and paint over the frame already on the canvas.
    lower->toFront();
    canvas.render();
    EXPECT_TRUE(near(canvas.pixel(50, 50), {255, 0, 0, 255}));
}

// The scale acts along the rectangle's own x axis, before the turn: 80 × 0.5 = 40 units, then
// upright, covering y 80 to 120 and x 95 to 105. Without the scale the probe at y 123 would be
// white, and without the turn the one at x 110 would be.
TEST_F(RendererTest, RotatedScaledRectCoversItsShapeOnly) {
    auto rect = newRect(sceneLayer(), 100, 100, 80, 10);
    rect->rotation = 90;
    rect->xScale = 0.5;  // 40 long, along the screen's vertical after the turn
    Canvas canvas(320, 480);
    canvas.render();
    EXPECT_TRUE(near(canvas.pixel(100, 118), {255, 255, 255, 255}));
    EXPECT_TRUE(near(canvas.pixel(100, 123), {0, 0, 0, 255}));
    EXPECT_TRUE(near(canvas.pixel(110, 100), {0, 0, 0, 255}));
}

// The rectangle covers 80 to 120 and keeps that size with a stroke: the 4 units of green take up
// 80 to 84 and 116 to 120. So 81 is stroke, 85 is already fill, and 78 stays background.
TEST_F(RendererTest, StrokeIsDrawnInsideTheEdge) {
    auto rect = newRect(sceneLayer(), 100, 100, 40, 40);
    rect->setFillColor(1, 0, 0);
    rect->setStrokeColor(0, 1, 0);
    rect->strokeWidth = 4;
    Canvas canvas(320, 480);
    canvas.render();
    EXPECT_TRUE(near(canvas.pixel(81, 100), {0, 255, 0, 255}));
    EXPECT_TRUE(near(canvas.pixel(100, 118), {0, 255, 0, 255}));
    EXPECT_TRUE(near(canvas.pixel(85, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(near(canvas.pixel(78, 100), {0, 0, 0, 255}));
}

// The variant changes at scale factors 1.3 and 2.3, and the cases sit on both sides of each step:
// 1.29 still takes the 1x file and 1.3 the @2x one. Each variant has its own colour, so a single
// pixel tells which file was loaded.
TEST_F(RendererTest, ImageVariantFollowsTheScaleFactor) {
    // The inner lambda copies r, g and b, because it is called after solid has returned.
    auto solid = [](Uint8 r, Uint8 g, Uint8 b) { return [=](int, int) { return SDL_Color{r, g, b, 255}; }; };
    ASSERT_TRUE(resources.addImage("assets/img/dot.png", 8, 8, solid(255, 0, 0)));
    ASSERT_TRUE(resources.addImage("assets/img/dot@2x.png", 16, 16, solid(0, 255, 0)));
    ASSERT_TRUE(resources.addImage("assets/img/dot@4x.png", 32, 32, solid(0, 0, 255)));
    ASSERT_TRUE(resources.addImage("assets/img/only@2x.png", 16, 16, solid(0, 255, 0)));
    ASSERT_TRUE(resources.addImage("assets/img/plain.png", 8, 8, solid(255, 0, 0)));
    struct Case {
        const char* path;
        double scale;
        SDL_Color color;
    };
    const Case cases[] = {
        {"assets/img/dot.png", 1, {255, 0, 0, 255}},   {"assets/img/dot.png", 1.29, {255, 0, 0, 255}},
        {"assets/img/dot.png", 1.3, {0, 255, 0, 255}}, {"assets/img/dot.png", 2.29, {0, 255, 0, 255}},
        {"assets/img/dot.png", 2.3, {0, 0, 255, 255}}, {"assets/img/dot.png", 4, {0, 0, 255, 255}},
        {"assets/img/plain.png", 3, {255, 0, 0, 255}},  // falls back to the 1x file
        {"assets/img/only.png", 1, {0, 0, 0, 255}},     // no 1x file: nothing drawn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " at " << c.scale);
        // Without this the previous case's image would still be on the stage at the same spot and
        // could pass for the new one.
        resetStage();
        setScaleFactor(c.scale);
        auto image = newImage(sceneLayer(), c.path, 20, 20);
        image->x = 50;
        image->y = 50;
        Canvas canvas(320, 480);
        canvas.render();
        EXPECT_TRUE(near(canvas.pixel(50, 50), c.color));
        EXPECT_TRUE(near(canvas.pixel(62, 50), {0, 0, 0, 255}));  // drawn at 20 × 20 whatever its pixels
    }
}

// The anchor is the fraction of the image that sits on x, y. With 0, 0 the image covers 100 to 120
// on both axes, with 1, 1 it covers 80 to 100, so 115 and 85 are well inside.
TEST_F(RendererTest, ImagesArePlacedByTheirAnchor) {
    ASSERT_TRUE(resources.addImage("assets/img/red.png", 4, 4, [](int, int) {
        return SDL_Color{255, 0, 0, 255};
    }));
    struct Case {
        double anchorX, anchorY;
        int insideX, insideY;  // a pixel the 20 × 20 image covers when placed at 100, 100
    };
    const Case cases[] = {
        {0.5, 0.5, 100, 100}, {0, 0, 115, 115}, {1, 1, 85, 85}, {0, 1, 115, 85}, {1, 0, 85, 115}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << "," << c.anchorY);
        resetStage();
        auto image = newImage(sceneLayer(), "assets/img/red.png", 20, 20);
        image->x = 100;
        image->y = 100;
        image->anchorX = c.anchorX;
        image->anchorY = c.anchorY;
        Canvas canvas(320, 480);
        canvas.render();
        EXPECT_TRUE(near(canvas.pixel(c.insideX, c.insideY), {255, 0, 0, 255}));
        // The point mirrored through the anchor lies outside unless the anchor is the centre.
        const int mirrorX = 200 - c.insideX, mirrorY = 200 - c.insideY;
        // For anchor 0, 0 the mirror of 115, 115 is 85, 85, which is bare. For the centre anchor
        // the mirror of 100, 100 is the same pixel, so red is expected again.
        const SDL_Color mirrored = c.anchorX == 0.5 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 0, 255};
        EXPECT_TRUE(near(canvas.pixel(mirrorX, mirrorY), mirrored));
    }
}

TEST_F(RendererTest, ImageIsTintedAndFaded) {
    ASSERT_TRUE(resources.addImage("assets/img/white.png", 4, 4, [](int, int) {
        return SDL_Color{255, 255, 255, 255};
    }));
    auto image = newImage(sceneLayer(), "assets/img/white.png", 40, 40);
    image->x = 100;
    image->y = 100;
    image->setFillColor(1, 0.5, 0);
    image->alpha = 0.5;
    Canvas canvas(320, 480);
    canvas.render();
    // The tint multiplies the white pixels and alpha then blends over black: green is 0.5 × 0.5 ×
    // 255, about 64.
    EXPECT_TRUE(near(canvas.pixel(100, 100), {128, 64, 0, 255}, 4));
}

TEST_F(RendererTest, MissingImageIsReportedOnceAndDrawsNothing) {
    bool printing = logging::isPrinting();
    logging::setPrinting(true);
    // Capturing starts before the images are made, so a report counts whether it comes at creation
    // or at drawing.
    testing::internal::CaptureStderr();
    newImage(sceneLayer(), "assets/img/nowhere.png", 40, 40)->x = 100;
    newImage(sceneLayer(), "assets/img/nowhere.png", 40, 40)->x = 200;
    newImage(sceneLayer(), "../outside.png", 40, 40);
    Canvas canvas(320, 480);
    canvas.render();
    canvas.render();
    std::string log = testing::internal::GetCapturedStderr();
    logging::setPrinting(printing);
    // Three images and two renders, but only two different paths: one line is expected for each
    // path, however often it is used.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("nowhere.png"), std::string::npos);
    EXPECT_TRUE(near(canvas.pixel(100, 0), {0, 0, 0, 255}));
}

// The clip box is in the group's own coordinates, so it covers 100 to 150 on the stage. The
// rectangle spans 50 to 250 there, which means that 90 and 160 are black because of the clip
// alone.
TEST_F(RendererTest, ClippedGroupDrawsOnlyInsideItsBox) {
    auto viewport = newGroup(sceneLayer());
    viewport->x = 100;
    viewport->y = 100;
    viewport->clip = Bounds{0, 0, 50, 50};
    newRect(viewport, 50, 25, 200, 20);
    Canvas canvas(320, 480);
    canvas.render();
    EXPECT_TRUE(near(canvas.pixel(120, 125), {255, 255, 255, 255}));
    EXPECT_TRUE(near(canvas.pixel(160, 125), {0, 0, 0, 255}));
    EXPECT_TRUE(near(canvas.pixel(90, 125), {0, 0, 0, 255}));
}

class SaveTest : public RendererTest {
  protected:
    // Returns null if either saving or loading fails. The caller owns the surface and has to free
    // it.
    SDL_Surface* saveAndLoad(const ObjectPtr& object) {
        auto file = resources.root() / "out" / "capture.png";
        if (!save(object, file)) return nullptr;
        return IMG_Load(file.c_str());
    }
};

// The two rectangles together span -10 to 10 by -5 to 5 units, so at scale factor 2 the picture is
// 40 × 20 pixels. Pixel 2, 10 is then at about x = -9, on the half-transparent part, and 35, 10 at
// about x = 7.5, on the red mark.
TEST_F(SaveTest, WritesTheObjectAloneAtDeviceResolutionWithTransparency) {
    setScaleFactor(2);
    auto group = newGroup(sceneLayer());
    group->x = 200;
    group->y = 300;
    group->alpha = 0.1;  // what the ancestors do is not part of the picture
    auto panel = newGroup(group);
    auto back = newRect(panel, 0, 0, 20, 10);
    back->setFillColor(1, 1, 1, 0.5);
    auto mark = newRect(panel, 5, 0, 10, 10);
    mark->setFillColor(1, 0, 0);
    newRect(sceneLayer(), 200, 300, 100, 100);  // around it on the stage, not in the picture
    SDL_Surface* image = saveAndLoad(panel);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 40);
    EXPECT_EQ(image->h, 20);
    // White stays 255 beside alpha 128: the file holds colours that are not multiplied by their
    // alpha.
    EXPECT_TRUE(near(testsupport::pixelOf(image, 2, 10), {255, 255, 255, 128}));
    EXPECT_TRUE(near(testsupport::pixelOf(image, 35, 10), {255, 0, 0, 255}));
    SDL_FreeSurface(image);
}

TEST_F(SaveTest, RotatedObjectFillsItsBoundsAndLeavesCornersClear) {
    auto rect = newRect(sceneLayer(), 100, 100, 20, 20);
    rect->rotation = 45;
    SDL_Surface* image = saveAndLoad(rect);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 29);  // 20·√2 rounded up
    EXPECT_TRUE(near(testsupport::pixelOf(image, 14, 14), {255, 255, 255, 255}));
    // Only alpha is checked, since the colour of a fully transparent pixel does not matter.
    EXPECT_EQ(testsupport::pixelOf(image, 1, 1).a, 0);
    SDL_FreeSurface(image);
}

TEST_F(SaveTest, FailsWithoutAPictureOrAPlaceToWriteIt) {
    EXPECT_FALSE(save(nullptr, resources.root() / "a.png"));
    // A group without children has no extent, so there is no picture to write.
    EXPECT_FALSE(save(newGroup(sceneLayer()), resources.root() / "empty.png"));
    auto rect = newRect(sceneLayer(), 10, 10, 10, 10);
    auto blocker = resources.root() / "blocker";
    // The blocker is an ordinary file, so no folder can be made at its path and the save below it
    // has to fail. The last check shows that folders which are merely absent get created.
    ASSERT_TRUE(resources.addImage("blocker", 1, 1, [](int, int) { return SDL_Color{0, 0, 0, 255}; }));
    EXPECT_FALSE(save(rect, blocker / "under-a-file.png"));
    EXPECT_TRUE(save(rect, resources.root() / "new" / "folder" / "ok.png"));
}

}  // namespace
