// The board as the player sees it with clear marks off: exactly the look it had before the
// setting existed (the reference was drawn by the game before clear marks were added).
#include <gtest/gtest.h>

#include <filesystem>

#include "game/libs/clearmarks.hpp"
#include "game/libs/data/settings.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ImageCompare.hpp"
#include "tests/support/LevelWorld.hpp"

using namespace testing_levels;

namespace {

// A 7 x 7 fixture level a few seconds in, after one swap: dots rotating and pulsing, hue drifting.
void drawPlainBoard(const char* reference, bool toggledFirst = false) {
    LevelWorld world;
    // The game's own pictures, so that the dots are drawn.
    std::filesystem::create_directory_symlink(std::filesystem::path(TESSIVA_RESOURCES_DIR) / "assets",
                                              world.resources() / "assets");
    if (toggledFirst) {
        clearmarks::set(true);
        clearmarks::set(false);
        EXPECT_EQ(settings::get("clearMarks"), false);
    }
    world.open(3, 3);
    world.playNextSolutionSwap();
    world.advance(2000);
    testsupport::Canvas canvas(750, 1334);
    canvas.render();
    EXPECT_TRUE(testsupport::matchesReference(
        canvas.surface(), reference, {.meanDifference = 0.05, .differingFraction = 0, .pixelThreshold = 2}));
}

}  // namespace

TEST(ClearMarksLook, OffIsTheBoardAsItWas) {
    drawPlainBoard("level-marks-plain.png");
}

TEST(ClearMarksLook, TurnedOnAndOffAgainIsTheBoardAsItWas) {
    drawPlainBoard("level-marks-plain.png", true);
}
