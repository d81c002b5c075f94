#pragma once
// Image checks: a rendered surface against a committed reference PNG in tests/reference/, with a
// tolerance so that small differences in font rasterising or rounding do not fail a test.
//   EXPECT_TRUE(testsupport::matchesReference(canvas.surface(), "display-scene.png"));
// A missing reference is written when TESSIVA_UPDATE_REFERENCES=1 is set (delete one to renew it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

struct Tolerance {
    double meanDifference = 1.0;       // mean absolute difference per channel, 0 to 255
    double differingFraction = 0.005;  // share of pixels allowed to differ noticeably
    int pixelThreshold = 32;           // a pixel differs when a channel moves by more than this
};

struct ImageDifference {
    bool sameSize = false;
    double meanDifference = 0;
    double differingFraction = 0;
};

// Compares two surfaces of any pixel format, channel by channel in RGBA.
ImageDifference compareImages(SDL_Surface* actual, SDL_Surface* expected, int pixelThreshold);

// Passes when the surface matches tests/reference/<name>; on failure the actual image is written
// to the temporary folder and named in the message.
::testing::AssertionResult matchesReference(SDL_Surface* actual, const std::string& name,
                                            const Tolerance& tolerance = {});

}  // namespace testsupport
