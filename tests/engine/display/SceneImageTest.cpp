/*
 * Draws one crowded scene at a phone's 750 × 1334 pixels and compares the result with a stored
 * reference picture. The test installs a font and three resolutions of a painted image, sets the
 * stage sizes, and only then builds the scene, whose texts and images rely on both. Two pixels are
 * also checked against computed colours, so those facts hold even if the reference is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/Display.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ImageCompare.hpp"
#include "tests/support/ResourceFolder.hpp"

namespace {

using namespace display;

// A checker with a round spot, painted at any resolution so the @4x file is the same picture.
SDL_Color checker(int x, int y, int size) {
    // size must be at least 4, or cell becomes 0 and the divisions below have no result. At 16 a
    // cell is 4 pixels and the spot's radius 3.2; at 64 they are 16 and 12.8, the same picture
    // four times larger.
    int cell = size / 4;
    // Adding 0.5 measures from the pixel's centre, which keeps the spot symmetrical at even sizes.
    double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
    if (std::sqrt(dx * dx + dy * dy) < size / 5.0) return {255, 255, 255, 255};
    if (((x / cell) + (y / cell)) % 2 == 0) return {40, 40, 40, 255};
    // These cells are partly transparent, so the images also exercise blending with what lies
    // behind them.
    return {200, 200, 200, 160};
}

void buildScene() {
    setDefaultBackground(0.12, 0.12, 0.14);
    // Eight bands of 71 units starting at 20 end at 588, which is 20 past the 568 units of
    // content.
    for (int band = 0; band < 8; ++band) {
        auto stripe = newRect(backgroundLayer(), 160, 20 + band * 71, 320, 71);
        stripe->anchorY = 0;
        stripe->setFillColor(0.2 + band * 0.08, 0.3, 0.6 - band * 0.05);
    }

    auto board = newGroup(sceneLayer());
    board->x = 160;
    board->y = 230;
    board->rotation = 10;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto block = newRect(board, (column - 1) * 64, (row - 1) * 64, 60, 60);
            block->setFillColor(0.9 - row * 0.3, 0.3 + column * 0.3, 0.5);
            block->alpha = 1 - 0.15 * column;
        }
    }
    // Children count from 0 in the order they were added, so 4 is row 1, column 1, the middle
    // block. Adding anything to the board before the loop would shift this.
    auto framed = board->child(4)->as<Rect>();
    framed->strokeWidth = 4;
    framed->setStrokeColor(1, 1, 1, 0.8);
    // Being inside the board, the dots turn by 10 + 30 = 40 degrees in total.
    auto dots = newGroup(board);
    dots->rotation = 30;
    for (int i = 0; i < 5; ++i) {
        auto dot = newImage(dots, "assets/img/checker.png", 10, 10);
        dot->x = (i - 2) * 14;
        dot->setFillColor(1, 0.9, 0.2);
    }

    auto tilted = newRect(sceneLayer(), 80, 420, 100, 40);
    tilted->rotation = 30;
    tilted->setFillColor(0.9, 0.1, 0.1, 0.6);
    auto squashed = newRect(sceneLayer(), 240, 420, 50, 50);
    squashed->xScale = 1.8;
    squashed->yScale = 0.6;
    squashed->setFillColor(0.1, 0.2, 0.9);
    squashed->strokeWidth = 3;
    squashed->setStrokeColor(1, 1, 1);

    auto tinted = newImage(sceneLayer(), "assets/img/checker.png", 48, 48);
    tinted->x = 70;
    tinted->y = 80;
    tinted->rotation = 15;
    tinted->alpha = 0.8;
    tinted->setFillColor(1, 0.9, 0.2);
    auto mirrored = newImage(sceneLayer(), "assets/img/checker.png", 64, 64);
    mirrored->x = 250;
    mirrored->y = 80;
    // The flip happens around the anchor, here the left edge, so the image extends leftwards from
    // 250 and covers x 186 to 250.
    mirrored->xScale = -1;
    mirrored->anchorX = 0;

    newText(sceneLayer(), "Tessiva 3", 160, 490, "NotoSans-Regular", 34);
    auto turned = newText(sceneLayer(), "rotated", 80, 540, "NotoSans-Regular", 18);
    turned->rotation = -12;
    turned->setFillColor(1, 0.6, 0.1);
    auto faded = newText(sceneLayer(), "half", 200, 525, "NotoSans-Regular", 20);
    faded->anchorX = faded->anchorY = 0;
    faded->alpha = 0.5;

    auto cover = newRect(sceneLayer(), 160, 284, 320, 568);  // never drawn
    cover->isVisible = false;
    // Hidden through alpha 0 instead of the visibility flag; its child would otherwise cover the
    // whole content area.
    auto gone = newGroup(sceneLayer());
    gone->alpha = 0;
    newRect(gone, 160, 284, 320, 568);

    auto bar = newRect(overlayLayer(), 160, 15, 320, 30);
    bar->setFillColor(0, 0, 0, 0.4);
    auto caption = newText(overlayLayer(), "overlay", 8, 15, "NotoSans-Regular", 14);
    caption->anchorX = 0;
}

TEST(SceneImage, PhoneSceneMatchesItsReference) {
    testsupport::ResourceFolder resources;
    ASSERT_TRUE(resources.addFont("NotoSans-Regular.ttf", testsupport::kSystemSans))
        << "the Debian package fonts-noto-core provides " << testsupport::kSystemSans;
    for (auto [suffix, size] : {std::pair{"", 16}, {"@2x", 32}, {"@4x", 64}}) {
        ASSERT_TRUE(resources.addImage(std::string("assets/img/checker") + suffix + ".png", size, size,
                                       [size = size](int x, int y) { return checker(x, y, size); }));
    }
    resetStage();
    setContentSize(320, 568);
    // This is 2.34375, just past the 2.3 step that RendererTest expects, so the @4x image is the
    // one in use.
    setScaleFactor(750.0 / 320.0);
    buildScene();
    testsupport::Canvas canvas(750, 1334);
    canvas.render();

    // A few facts the picture must hold whatever the reference says.
    SDL_Color band = canvas.pixel(10, 462);  // in the third background band, under the invisible cover
    EXPECT_NEAR(band.r, std::lround((0.2 + 2 * 0.08) * 255), 2);
    EXPECT_NEAR(band.b, std::lround((0.6 - 2 * 0.05) * 255), 2);
    // The last band reaches 20 units past the content, into the 2.75 spare rows below it.
    SDL_Color spare = canvas.pixel(375, 1333);
    EXPECT_NEAR(spare.r, std::lround((0.2 + 7 * 0.08) * 255), 2);
    EXPECT_NEAR(spare.b, std::lround((0.6 - 7 * 0.05) * 255), 2);

    EXPECT_TRUE(testsupport::matchesReference(canvas.surface(), "display-scene.png"));
    resetStage();
}

}  // namespace
