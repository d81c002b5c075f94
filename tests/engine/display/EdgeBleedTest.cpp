#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/display/EdgeBleed.hpp"

namespace {

using Pixel = std::array<uint8_t, 4>;

// A 4 x 3 picture, transparent black but for the pixels given.
std::vector<uint8_t> picture(std::initializer_list<std::pair<int, Pixel>> set) {
    std::vector<uint8_t> pixels(4 * 3 * 4, 0);
    for (const auto& [index, p] : set)
        for (int c = 0; c < 4; ++c) pixels[static_cast<size_t>(4 * index + c)] = p[static_cast<size_t>(c)];
    return pixels;
}

Pixel at(const std::vector<uint8_t>& pixels, int x, int y) {
    const size_t i = static_cast<size_t>(4 * (y * 4 + x));
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

TEST(EdgeBleed, TransparentNeighboursTakeTheDrawnColourAndStayTransparent) {
    // A white pixel at (1, 1) and a half-transparent red one at (2, 1).
    auto pixels = picture({{5, {255, 255, 255, 255}}, {6, {255, 0, 0, 128}}});
    display::bleedIntoTransparent(pixels.data(), 4, 3, 16);
    EXPECT_EQ(at(pixels, 0, 0), (Pixel{255, 255, 255, 0}));    // touches only the white one
    EXPECT_EQ(at(pixels, 3, 2), (Pixel{255, 0, 0, 0}));        // touches only the red one
    EXPECT_EQ(at(pixels, 2, 0), (Pixel{255, 170, 170, 0}));    // both, weighted by their alpha
    EXPECT_EQ(at(pixels, 1, 1), (Pixel{255, 255, 255, 255}));  // drawn pixels are left as they were
    EXPECT_EQ(at(pixels, 2, 1), (Pixel{255, 0, 0, 128}));
}

TEST(EdgeBleed, PixelsAwayFromThePictureAndEmptyPicturesAreLeftAlone) {
    std::vector<uint8_t> pixels(5 * 1 * 4, 0);
    pixels[3] = 255, pixels[0] = 10;  // one drawn pixel at the left end of a 5 x 1 strip
    display::bleedIntoTransparent(pixels.data(), 5, 1, 20);
    EXPECT_EQ(pixels[4], 10);  // its neighbour
    EXPECT_EQ(pixels[8], 0);   // two away: a bled pixel does not bleed on
    display::bleedIntoTransparent(nullptr, 0, 0, 0);
}

}  // namespace
