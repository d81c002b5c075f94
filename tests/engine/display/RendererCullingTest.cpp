#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
        ASSERT_TRUE(resources.addImage("assets/img/round.png", 32, 32, [](int x, int y) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            return SDL_Color{255, 255, 255, static_cast<Uint8>(d < 14 ? 255 : d < 16 ? 128 : 0)};
        }));
    }
    void TearDown() override {
        setSkipHidden(true);
        setShortcuts(true);
        setScaleFactor(1);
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

// The clear is left out only when opaque upright quads cover the whole output; the frame is
// then the same whatever the output held before, and otherwise the background shows where
// nothing covers it.
TEST_F(RendererCullingTest, TheClearIsLeftOutOnlyUnderAnOpaqueCoverOfTheWholeOutput) {
    struct Case {
        const char* what;
        int outputHeight;  // 480: the content area; taller: spare space below it
        double backdropAlpha, backdropTurn, backdropHeight, rightHalfWidth;
        int clears;
        int probeY;  // a pixel that shows the background when the clear is needed
    };
    const Case cases[] = {
        {"an opaque backdrop over it all", 480, 1, 0, 480, 0, 0, 240},
        {"a taller backdrop reaching past the content area", 600, 1, 0, 720, 0, 0, 590},
        {"two opaque halves meeting", 480, 1, 0, 480, 160, 0, 240},
        {"a translucent backdrop", 480, 0.5, 0, 480, 0, 1, 240},
        {"a backdrop turned a little", 480, 1, 1, 480, 0, 1, 0},
        {"a backdrop short of the spare space below", 600, 1, 0, 480, 0, 1, 590},
        {"halves a pixel apart", 480, 1, 0, 480, 159, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetStage();
        const bool halves = c.rightHalfWidth > 0;
        auto backdrop = rect(backgroundLayer(), halves ? 80 : 160, c.backdropHeight / 2, halves ? 160 : 320,
                             c.backdropHeight, 0.9, 0.3, 0.2, c.backdropAlpha);
        backdrop->rotation = c.backdropTurn;
        if (halves)
            rect(backgroundLayer(), 320 - c.rightHalfWidth / 2, 240, c.rightHalfWidth, 480, 0.2, 0.3, 0.9);
        rect(sceneLayer(), 160, 240, 40, 40, 1, 1, 1, 0.5);
        Canvas canvas(320, c.outputHeight);
        // Whatever the output held before must not matter where it is covered.
        std::vector<Uint8> frames[2];
        RenderStats stats;
        const Uint32 before[2] = {0xff00ff00, 0x00ffffff};
        for (int i = 0; i < 2; ++i) {
            SDL_FillRect(canvas.surface(), nullptr, before[i]);
            frames[i] = frame(canvas, true, stats);
            EXPECT_EQ(stats.clears, c.clears);
        }
        EXPECT_EQ(std::memcmp(frames[0].data(), frames[1].data(), frames[0].size()), 0)
            << "what the output held before shows through";
        if (c.clears) {
            // The default background (0.1 grey), under whatever little of the backdrop may blend.
            const SDL_Color probe = canvas.pixel(halves ? 160 : 1, c.probeY);
            if (c.backdropAlpha == 1) {
                EXPECT_EQ(probe.r, 26);
            }
        }
    }
}

// Scaled pictures and texts go out as copies scaled once to the size they land at: the same
// pixels as scaling them at every copy, byte for byte, and one copy per size however many times
// they are drawn; a round picture that its group turns is drawn upright, as the turned one looks.
TEST_F(RendererCullingTest, ScaledCopiesAndUprightRoundPicturesLookAsBefore) {
    rect(backgroundLayer(), 160, 240, 320, 480, 0.2, 0.4, 0.6);
    auto scene = sceneLayer();
    for (int i = 0; i < 3; ++i) {
        auto picture = newImage(scene, i == 0 ? "assets/img/solid.png" : "assets/img/soft.png", 37, 23);
        picture->x = 50 + 90 * i;
        picture->y = 60;
        picture->setFillColor(1, 0.5, 0.25, i == 2 ? 0.5 : 1);
    }
    newText(scene, "scaled", 160, 140, "NotoSans-Regular", 21.3)->setFillColor(1, 1, 0.5);
    auto turning = newGroup(scene);
    turning->x = 160, turning->y = 300;
    turning->rotation = 33;
    auto round = newImage(turning, "assets/img/round.png", 40, 40);
    round->x = 60;
    round->setFillColor(0.9, 0.9, 0.2);
    round->drawnUpright = true;

    setScaleFactor(2);
    Canvas canvas(640, 960);
    RenderStats stats;
    setShortcuts(false);
    std::vector<Uint8> turned = frame(canvas, true, stats);
    setShortcuts(true);
    std::vector<Uint8> upright = frame(canvas, true, stats);
    ASSERT_EQ(turned.size(), upright.size());
    // Everything but the round picture is the same byte for byte, and so is the round picture but
    // for its soft rim (80 pixels across, from 32: the turned quad is sampled without filtering).
    const SDL_Surface* s = canvas.surface();
    const double cx = 2 * (160 + 60 * std::cos(33 * M_PI / 180)),
                 cy = 2 * (300 + 60 * std::sin(33 * M_PI / 180));
    int inside = 0, outside = 0, rim = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const size_t at = static_cast<size_t>(y) * s->pitch + 4 * static_cast<size_t>(x);
            if (std::memcmp(&turned[at], &upright[at], 4) == 0) continue;
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            (r < 30 ? inside : r > 44 ? outside : rim)++;
        }
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(rim, 0) << "the round picture was not drawn upright";
    // Four scaled sizes (two pictures, the text and the round one), made once for many frames.
    for (int i = 0; i < 5; ++i) frame(canvas, true, stats);
    EXPECT_EQ(stats.scaledCopies, 4);
}

// A picture whose scale is tweened asks for a new size every frame: only a few sizes are kept,
// and the frame is still the one scaling at every copy would draw.
TEST_F(RendererCullingTest, ATweenedScaleKeepsOnlyAFewScaledCopies) {
    auto picture = newImage(sceneLayer(), "assets/img/soft.png", 20, 20);
    picture->x = picture->y = 100;
    Canvas canvas(320, 480);
    RenderStats stats;
    for (int step = 0; step < 40; ++step) {
        picture->xScale = picture->yScale = 1 + step * 0.25;
        setShortcuts(false);
        std::vector<Uint8> plain = frame(canvas, true, stats);
        setShortcuts(true);
        std::vector<Uint8> copied = frame(canvas, true, stats);
        ASSERT_EQ(std::memcmp(plain.data(), copied.data(), plain.size()), 0) << "at step " << step;
    }
    EXPECT_LE(stats.scaledCopies, 8);
}

}  // namespace
