#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/backends/SdlHandles.hpp"
#include "engine/display/Display.hpp"
#include "engine/display/Renderer.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ResourceFolder.hpp"

namespace {

using namespace display;
using testsupport::Canvas;

class RendererCullingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetStage();
        setContentSize(320, 480);
        setScreenSize(0, 0);
        setScaleFactor(1);
        setDefaultBackground(0.1, 0.1, 0.1);
        ASSERT_TRUE(resources.addFont("NotoSans-Regular.ttf", testsupport::kSystemSans));
        ASSERT_TRUE(resources.addImage("assets/img/solid.png", 8, 8, [](int x, int) {
            return SDL_Color{static_cast<Uint8>(30 * x), 200, 90, 255};
        }));
        ASSERT_TRUE(resources.addImage("assets/img/soft.png", 8, 8, [](int x, int) {
            return SDL_Color{250, 250, 250, static_cast<Uint8>(x < 4 ? 255 : 120)};
        }));
    }
    void TearDown() override {
        setSkipHidden(true);
        resetStage();
    }

    // The frame drawn with hidden quads skipped or not, and what the renderer counted.
    std::vector<Uint8> frame(Canvas& canvas, bool skip, RenderStats& stats) {
        setSkipHidden(skip);
        canvas.render();
        stats = lastRenderStats(sdl::handleOf(canvas.renderer()));
        SDL_Surface* s = canvas.surface();
        const auto* pixels = static_cast<const Uint8*>(s->pixels);
        return {pixels, pixels + static_cast<size_t>(s->pitch) * s->h};
    }

    RectPtr rect(const GroupPtr& parent, double x, double y, double w, double h, double r, double g, double b,
                 double a = 1) {
        auto out = newRect(parent, x, y, w, h);
        out->setFillColor(r, g, b, a);
        return out;
    }

    testsupport::ResourceFolder resources;
};

// Overlap, alpha, rotation, a stroke, texts, images, a clip and objects off screen: what the
// skipping leaves out never shows, so the frame is the same byte for byte.
TEST_F(RendererCullingTest, SkippingHiddenQuadsLeavesTheFrameAsItWas) {
    auto back = backgroundLayer();
    rect(back, 160, 240, 320, 480, 1, 1, 1);                   // under the two halves: hidden
    auto under = rect(back, 60, 60, 40, 40, 0.9, 0.2, 0.2);    // wholly under the left half: hidden
    newText(back, "below", 200, 100, "NotoSans-Regular", 20);  // under the right half: hidden
    rect(back, 80, 240, 160, 480, 0.2, 0.3, 0.8);              // left half
    rect(back, 240, 240, 160, 480, 0.3, 0.6, 0.3);             // right half
    under->strokeWidth = 3;

    auto scene = sceneLayer();
    rect(scene, 100, 300, 60, 60, 0.8, 0.8, 0.1);                     // under a translucent one
    rect(scene, 100, 300, 80, 80, 0.1, 0.1, 0.1, 0.5);                // translucent: hides nothing
    rect(scene, 220, 300, 50, 50, 0.9, 0.5, 0.1);                     // under a turned one
    rect(scene, 220, 300, 90, 90, 0.5, 0.1, 0.6)->rotation = 30;      // turned: hides nothing
    auto straddling = rect(scene, 160, 400, 100, 40, 0.7, 0.1, 0.1);  // half under an image
    auto image = newImage(scene, "assets/img/solid.png", 60, 60);     // opaque: hides
    image->x = 190;
    image->y = 400;
    auto behindImage = rect(scene, 190, 400, 20, 20, 0.1, 0.9, 0.9);  // wholly under it: hidden
    behindImage->toBack();
    auto soft = newImage(scene, "assets/img/soft.png", 60, 60);  // translucent: hides nothing
    soft->x = 60;
    soft->y = 420;
    soft->toBack();
    rect(scene, 60, 420, 20, 20, 0.9, 0.9, 0.1)->toBack();
    auto faded = newText(scene, "faded", 250, 200, "NotoSans-Regular", 24);
    faded->alpha = 0.6;
    rect(scene, 500, 100, 40, 40, 1, 0, 0);  // off to the right
    rect(scene, 160, -80, 40, 40, 0, 1, 0);  // above the top
    auto window = newGroup(scene);
    window->clip = Bounds{0, 150, 320, 200};  // draws only in y 150..200
    rect(window, 30, 175, 40, 40, 1, 0, 1);   // a clipped rect
    auto cover = rect(window, 30, 160, 60, 30, 0, 0, 0);
    cover->toBack();  // under the clipped rect's visible area only: drawn

    Canvas canvas(320, 480);
    RenderStats all, skipped;
    std::vector<Uint8> full = frame(canvas, false, all);
    std::vector<Uint8> culled = frame(canvas, true, skipped);
    ASSERT_EQ(full.size(), culled.size());
    EXPECT_EQ(std::memcmp(full.data(), culled.data(), full.size()), 0) << "the frames differ";

    EXPECT_EQ(all.hidden, 0);
    // The white background, the red square with its four stroke bands, the text below, the
    // square behind the opaque image.
    EXPECT_EQ(skipped.hidden, 8);
    EXPECT_EQ(skipped.quads, all.quads - skipped.hidden);
    EXPECT_EQ(skipped.outside, 2);
    EXPECT_EQ(all.outside, 2);
}

// What one object covers is enough, and so is what several cover together; a gap of one pixel
// keeps the object below.
TEST_F(RendererCullingTest, AQuadIsSkippedOnlyWhenEveryPixelOfItIsCovered) {
    struct Case {
        const char* what;
        double leftWidth;  // the left cover spans x 0 .. leftWidth; the right one 161 .. 320
        int hidden;
    };
    const Case cases[] = {
        {"one cover reaching over the whole", 320, 1},
        {"two covers meeting", 161, 1},
        {"a one-pixel gap between them", 160, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetStage();
        rect(sceneLayer(), 160, 100, 200, 100, 1, 0, 0);
        rect(sceneLayer(), c.leftWidth / 2, 100, c.leftWidth, 200, 0, 0, 1);
        if (c.leftWidth < 320) rect(sceneLayer(), 240.5, 100, 159, 200, 0, 1, 0);
        Canvas canvas(320, 480);
        RenderStats stats;
        frame(canvas, true, stats);
        EXPECT_EQ(stats.hidden, c.hidden);
        const SDL_Color gap = canvas.pixel(160, 100);
        EXPECT_EQ(gap.r, c.hidden ? 0 : 255);
    }
}

}  // namespace
