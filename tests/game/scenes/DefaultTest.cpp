// The maker's logo: what it shows, and that it hands over to the splash and discards itself.
#include "game/scenes/default.hpp"

#include <gtest/gtest.h>

#include "engine/display/Display.hpp"
#include "game/libs/images.hpp"
#include "tests/support/OpeningWorld.hpp"

using game::DefaultScene;
using testsupport::OpeningWorld;

TEST(Default, TheMakersLogoThenTheSplash) {
    OpeningWorld w;
    w.open("default");
    const double shown = runtime::now();
    auto* scene = w.scene<DefaultScene>("default");
    ASSERT_NE(scene, nullptr);
    // Keeps the image alive after the scene is gone, so its removal can be checked at the end.
    auto logo = std::dynamic_pointer_cast<display::Image>(scene->getLogo());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->path(), images::MAKER_LOGO);
    EXPECT_EQ(logo->width, 148);
    EXPECT_EQ(logo->height, 44);
    EXPECT_EQ(logo->x, display::contentWidth() / 2);
    EXPECT_EQ(logo->y, display::contentHeight() / 2);
    testsupport::expectOpeningColor(logo, "maker's logo");

    auto change = w.follow("splash");
    ASSERT_TRUE(change.happened);
    // Timed from the moment the scene was open, allowing one frame because changes happen only on
    // frames.
    EXPECT_NEAR(change.startedAt - shown, DefaultScene::HOLD, runtime::kFrameMs);
    EXPECT_NEAR(change.took, DefaultScene::FADE_TO_SPLASH, runtime::kFrameMs);
    EXPECT_TRUE(change.faded);
    EXPECT_EQ(composer::getScene("default"), nullptr);  // it discarded itself
    EXPECT_TRUE(logo->isRemoved());
}

// Leaving before the hold ends must cancel the pending hand-over.
TEST(Default, LeftEarlyItNeverLeadsOnByItself) {
    OpeningWorld w;
    w.open("default");
    // With no effect and no time the change is immediate, so the scene is gone by the next line.
    composer::gotoScene("home", {.effect = "", .time = 0});
    EXPECT_EQ(composer::getScene("default"), nullptr);
    // Gives a forgotten hand-over time to fire; it would replace home with the splash.
    w.advance(3000);
    EXPECT_EQ(composer::getSceneName(), "home");
}
