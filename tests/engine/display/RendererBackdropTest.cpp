// A group drawn over a still picture (the falling snow): what lies under it is drawn once into a
// picture of its own and copied while it stays the same. Every frame must be the frame the
// renderer draws without that picture, byte for byte, whatever changes under the group or in it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/display/Renderer.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ResourceFolder.hpp"

namespace {

using namespace display;
using testsupport::Canvas;

class RendererBackdrop : public ::testing::Test {
  protected:
    void SetUp() override {
        resetStage();
        setContentSize(320, 480);
        setScreenSize(0, 0);
        setScaleFactor(2.34375);
        setDefaultBackground(0.1, 0.2, 0.3);
        ASSERT_TRUE(resources.addImage("assets/img/soft@4x.png", 64, 64, [](int x, int y) {
            return SDL_Color{255, static_cast<Uint8>(4 * y), static_cast<Uint8>(4 * x),
                             static_cast<Uint8>(2 * (x + y))};
        }));
    }
    void TearDown() override {
        setScreenSize(0, 0);
        resetStage();
    }
    static std::vector<Uint8> bytes(const Canvas& canvas) {
        const SDL_Surface* s = canvas.surface();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return {p, p + static_cast<size_t>(s->pitch) * s->h};
    }
    static RenderStats stats(const Canvas& canvas) {
        return lastRenderStats(RendererHandle(reinterpret_cast<std::uintptr_t>(canvas.renderer())));
    }
    testsupport::ResourceFolder resources;
};

TEST_F(RendererBackdrop, EveryFrameIsTheFrameDrawnWithoutThePictureUnderTheGroup) {
    auto back = backgroundLayer();
    auto floor = newRect(back, 160, 240, 320, 480);
    floor->setFillColor(0.8, 0.7, 0.2);
    auto band = newRect(back, 160, 100, 320, 60);
    band->setFillColor(0.2, 0.5, 0.6, 0.7);
    auto caption = newText(sceneLayer(), "still", 160, 300, "NotoSans-Regular", 24);
    auto picture = newImage(sceneLayer(), "assets/img/soft.png", 50, 50);
    picture->x = 80, picture->y = 380;
    auto snow = newGroup(overlayLayer());
    auto flake = newImage(snow, "assets/img/soft.png", 20, 20);
    flake->alpha = 0.6;
    auto inFront = newRect(overlayLayer(), 280, 440, 30, 30);  // drawn after the snow
    inFront->setFillColor(0.1, 0.9, 0.1);

    // What changes on each frame: the flake always; something under the group now and then.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [] {},
        [] {},
        [&] { band->setFillColor(0.9, 0.1, 0.1, 0.5); },  // a colour under it
        [] {},
        [] {},
        [&] { caption->setText("changed"); },  // a text set anew: a new texture
        [] {},
        [] {},
        [&] { picture->x += 7; },  // a picture moved under it
        [] {},
        [&] { inFront->x -= 20; },  // what is drawn after the snow moves
        [] {},
        [] {},
    };
    Canvas with(750, 1125), without(750, 1125);
    int copied = 0;
    for (size_t frame = 0; frame < changes.size(); ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        changes[frame]();
        flake->x = 40 + 13.3 * frame, flake->y = 20 + 31.7 * frame;
        snow->overStillPicture = true;
        with.render();
        copied += stats(with).underCopied;
        snow->overStillPicture = false;
        without.render();
        EXPECT_FALSE(stats(without).underCopied);
        const auto a = bytes(with), b = bytes(without);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0) << "the frames differ";
    }
    // Copied in every frame whose picture under the snow stood as in the frame before: all but
    // the first and the three that changed something under it.
    EXPECT_EQ(copied, 10);
}

}  // namespace
