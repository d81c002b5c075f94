// Images marked as drawn at one size (the falling snow's flakes) are copied on the software
// renderer from their picture scaled once to that size, instead of being stretched through
// triangles every frame: the picture must look as it did; what changes size every frame, turns or
// is mirrored keeps the stretch, and so does every image not marked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/display/Renderer.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ResourceFolder.hpp"

namespace {

using namespace display;
using testsupport::Canvas;

class RendererScaledCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        resetStage();
        setContentSize(320, 480);
        setScreenSize(0, 0);
        setScaleFactor(2.34375);
        setDefaultBackground(0.2, 0.3, 0.4);
        // A soft disc, brighter towards the middle and fully clear at its rim, like a flake, and
        // bluer towards its right.
        ASSERT_TRUE(resources.addImage("assets/img/flake@4x.png", 128, 128, [](int x, int y) {
            const double d = std::hypot(x - 63.5, y - 63.5) / 64;
            const auto level = static_cast<Uint8>(std::lround(255 * std::max(0.0, 1 - d)));
            return SDL_Color{255, level, static_cast<Uint8>(2 * x),
                             d < 1 ? static_cast<Uint8>(255) : Uint8(0)};
        }));
    }
    void TearDown() override {
        setScreenSize(0, 0);
        resetStage();
    }
    // The canvas's pixels as they stand.
    static std::vector<SDL_Color> pixels(const Canvas& canvas) {
        std::vector<SDL_Color> out;
        for (int y = 0; y < canvas.surface()->h; ++y)
            for (int x = 0; x < canvas.surface()->w; ++x) out.push_back(canvas.pixel(x, y));
        return out;
    }
    static RenderStats stats(const Canvas& canvas) {
        return lastRenderStats(RendererHandle(reinterpret_cast<std::uintptr_t>(canvas.renderer())));
    }
    testsupport::ResourceFolder resources;
};

TEST_F(RendererScaledCopy, AnImageKeptAtItsSizeIsCopiedFromTheSecondFrameOnAndLooksAsItDid) {
    struct Case {
        double x, y, size, alpha;
        double r, g, b;
    };
    const Case cases[] = {
        {40.3, 50.7, 6.4, 0.8, 1, 1, 1},      // the smallest flake
        {100.5, 120.2, 19.2, 0.4, 1, 1, 1},   // a middling one
        {200.9, 300.1, 25.6, 1, 1, 1, 1},     // the larger picture, unfaded
        {160.2, 400.6, 128, 0.1, 1, 1, 1},    // a big faint flake
        {280.7, 30.3, 12, 0.6, 1, 0.5, 0.2},  // tinted
        {318.4, 470.8, 40, 0.5, 1, 1, 1},     // cut by the screen's edges
    };
    for (const auto& c : cases) {
        auto image = newImage(sceneLayer(), "assets/img/flake.png", c.size, c.size);
        image->drawnAtOneSize = true;
        image->x = c.x, image->y = c.y, image->alpha = c.alpha;
        image->setFillColor(c.r, c.g, c.b);
    }
    Canvas canvas(750, 1125);
    canvas.render();
    EXPECT_EQ(stats(canvas).copiedAtOneSize, 0);  // the first frame stretches them
    const auto stretched = pixels(canvas);
    canvas.render();
    canvas.render();
    EXPECT_EQ(stats(canvas).copiedAtOneSize, static_cast<int>(std::size(cases)));
    const auto copied = pixels(canvas);
    ASSERT_EQ(stretched.size(), copied.size());
    double total = 0;
    int worst = 0;
    for (size_t i = 0; i < copied.size(); ++i) {
        const SDL_Color a = stretched[i], b = copied[i];
        const int off[] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)};
        for (int o : off) total += o, worst = std::max(worst, o);
    }
    // Sampled smoothly once rather than picked texel by texel each frame: a few steps apart at
    // most, within the tolerance the benchmarks hold a plain program to.
    EXPECT_LT(total / (3.0 * copied.size()), 0.5);
    EXPECT_LE(worst, 40);
}

TEST_F(RendererScaledCopy, WhatChangesSizeEveryFrameTurnsOrIsMirroredIsStretchedAsBefore) {
    auto pulsing = newImage(sceneLayer(), "assets/img/flake.png", 30, 30);
    pulsing->x = 60, pulsing->y = 60;
    auto turned = newImage(sceneLayer(), "assets/img/flake.png", 30, 30);
    turned->x = 160, turned->y = 60, turned->rotation = 30;
    auto mirrored = newImage(sceneLayer(), "assets/img/flake.png", 30, 30);
    mirrored->x = 260, mirrored->y = 60, mirrored->xScale = -1;
    for (const auto& image : {pulsing, turned, mirrored}) image->drawnAtOneSize = true;
    auto unmarked = newImage(sceneLayer(), "assets/img/flake.png", 30, 30);
    unmarked->x = 60, unmarked->y = 160;
    Canvas canvas(750, 1125);
    for (int frame = 0; frame < 10; ++frame) {
        pulsing->xScale = pulsing->yScale = 1 + 0.05 * frame;
        canvas.render();
        EXPECT_EQ(stats(canvas).copiedAtOneSize, 0) << "frame " << frame;
        EXPECT_EQ(stats(canvas).quads, 4) << "frame " << frame;
    }
    // Held at one size, the pulsing image is copied from the frame after next.
    canvas.render();
    canvas.render();
    EXPECT_EQ(stats(canvas).copiedAtOneSize, 1);
    // The mirrored disc still shows its blue side on the left.
    const double scale = 2.34375;
    const SDL_Color left = canvas.pixel(static_cast<int>(250 * scale), static_cast<int>(60 * scale));
    const SDL_Color right = canvas.pixel(static_cast<int>(270 * scale), static_cast<int>(60 * scale));
    EXPECT_GT(left.b, right.b + 60);
}

// The snow holds many flakes of one picture, each at a size of its own: all of them are copied,
// however many sizes there are beyond the few kept for a picture that is scaled now and then, and
// the frame is the one scaling at every copy would draw, byte for byte; those few sizes of a
// picture tweened alongside are kept apart and go on being copied too.
TEST_F(RendererScaledCopy, ManyFlakesOfOnePictureAtSizesOfTheirOwnAreAllCopied) {
    const int sizes[] = {6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 40, 44, 48, 52, 56, 60, 64, 70, 76};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        auto image = newImage(sceneLayer(), "assets/img/flake.png", sizes[i], sizes[i]);
        image->drawnAtOneSize = true;
        image->x = 20 + 15.3 * static_cast<double>(i), image->y = 30 + 21.7 * static_cast<double>(i);
        image->alpha = 0.3 + 0.03 * static_cast<double>(i);
    }
    auto tweened = newImage(sceneLayer(), "assets/img/flake.png", 50, 50);
    tweened->x = 250, tweened->y = 400;
    // Each canvas keeps its own copies: the plain one is drawn without them.
    Canvas canvas(750, 1125), plain(750, 1125);
    for (int frame = 0; frame < 12; ++frame) {
        tweened->xScale = tweened->yScale = 1 + 0.1 * (frame % 4);
        setShortcuts(false);
        plain.render();
        setShortcuts(true);
        canvas.render();
        const auto stretched = pixels(plain), copied = pixels(canvas);
        ASSERT_EQ(stretched.size(), copied.size());
        for (size_t i = 0; i < copied.size(); ++i) {
            const SDL_Color a = stretched[i], b = copied[i];
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                << "frame " << frame << ", pixel " << i;
        }
    }
    EXPECT_EQ(stats(canvas).copiedAtOneSize, static_cast<int>(std::size(sizes)));
    EXPECT_EQ(stats(canvas).scaledCopies, static_cast<int>(std::size(sizes)) + 4);
}

}  // namespace
