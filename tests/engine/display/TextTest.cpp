/*
 * Checks how text objects are measured, how font names are resolved and when the texture cache
 * draws a text again. The first tests read only width, height and the revision counter, for which
 * a text needs neither a parent nor a renderer; the anchor test renders to a canvas, and the last
 * two drive a TextureCache directly, one beginFrame before each lookup. Fonts come from a
 * temporary folder that the fixture fills before any text is made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/SdlHandles.hpp"
#include "engine/display/Display.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/TextureCache.hpp"
#include "engine/system/Log.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ResourceFolder.hpp"

namespace {

using namespace display;

// Installs two faces, so that a font change is visible in the width and there is a second face to
// fall back to. The scale factor is set back to 1 because one of the tests raises it.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(resources.addFont("NotoSans-Regular.ttf", testsupport::kSystemSans))
            << "the Debian package fonts-noto-core provides " << testsupport::kSystemSans;
        ASSERT_TRUE(resources.addFont("NotoSerif-Regular.ttf", testsupport::kSystemSerif));
        resetStage();
        setScaleFactor(1);
    }
    void TearDown() override { resetStage(); }
    testsupport::ResourceFolder resources;
};

TEST_F(TextTest, MeasuredExtentGrowsWithTextAndSize) {
    auto shortText = newText(nullptr, "play", 0, 0, "NotoSans-Regular", 20);
    auto longText = newText(nullptr, "play again", 0, 0, "NotoSans-Regular", 20);
    auto bigText = newText(nullptr, "play", 0, 0, "NotoSans-Regular", 40);
    EXPECT_GT(shortText->width, 20);
    EXPECT_GT(shortText->height, 20);  // the line box is taller than the size
    // Ten characters against four, so more than twice the width is expected, while the height
    // depends on the font and size alone.
    EXPECT_GT(longText->width, shortText->width * 2);
    EXPECT_EQ(longText->height, shortText->height);
    EXPECT_NEAR(bigText->width / shortText->width, 2.0, 0.1);
    EXPECT_NEAR(bigText->height / shortText->height, 2.0, 0.1);
    auto empty = newText(nullptr, "", 0, 0, "NotoSans-Regular", 20);
    EXPECT_EQ(empty->width, 0);
}

// The revision goes up by one for a real change and stays put when a setter is given the value
// already held. Anything that caches by revision can therefore keep its work after a setter call
// that changed nothing.
TEST_F(TextTest, ChangesRemeasureAndCountRevisions) {
    auto label = newText(nullptr, "undo", 0, 0, "NotoSans-Regular", 16);
    double width = label->width;
    uint64_t revision = label->revision();
    label->setText("undo");
    label->setSize(16);
    label->setFont("NotoSans-Regular");
    EXPECT_EQ(label->revision(), revision);
    label->setText("wallpaper saved, wallpaper saved");
    EXPECT_EQ(label->revision(), revision + 1);
    EXPECT_GT(label->width, width);
    double sansWidth = label->width;
    label->setFont("NotoSerif-Regular");
    EXPECT_EQ(label->revision(), revision + 2);
    EXPECT_NE(label->width, sansWidth);
    label->setSize(32);
    EXPECT_EQ(label->revision(), revision + 3);
    EXPECT_GT(label->width, sansWidth * 1.5);
}

// A name that matches no face falls back to the first one, NotoSans, which sorts before NotoSerif.
// The name with ../fonts/ in it would lead to an existing file if it were simply joined to the
// folder, yet it is expected to fall back too.
TEST_F(TextTest, FontNamesResolveInTheFontsFolder) {
    auto fonts = resources.root() / "fonts";
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"NotoSerif-Regular", "NotoSerif-Regular.ttf"},
        {"NotoSerif-Regular.ttf", "NotoSerif-Regular.ttf"},
        {"NotoSerif-Regular.otf", "NotoSerif-Regular.ttf"},  // the extension given is only a hint
        {"Raleway-Light", "NotoSans-Regular.ttf"},           // unknown: the first face in the folder
        {"../fonts/NotoSerif-Regular", "NotoSans-Regular.ttf"},
        {"", "NotoSans-Regular.ttf"},
    };
    // The local path is also called fonts, but a name in front of :: is looked up among namespaces
    // and types only, so fonts::resolve still finds the function.
    for (const auto& c : cases) EXPECT_EQ(fonts::resolve(c.name), fonts / c.file) << c.name;
}

TEST_F(TextTest, UnknownFontIsReportedOnceAndDrawnInTheDefaultFace) {
    bool printing = logging::isPrinting();
    logging::setPrinting(true);
    testing::internal::CaptureStderr();
    auto a = newText(nullptr, "chapter", 0, 0, "NoSuchFace", 18);
    // A different size but the same unknown name, so it must not add a second line to the log.
    auto b = newText(nullptr, "chapter", 0, 0, "NoSuchFace", 24);
    std::string log = testing::internal::GetCapturedStderr();
    logging::setPrinting(printing);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("NoSuchFace"), std::string::npos);
    auto fallback = newText(nullptr, "chapter", 0, 0, "NotoSans-Regular", 18);
    EXPECT_EQ(a->width, fallback->width);
}

// Width and height are in content units, so a higher scale factor must not enlarge them; 5% is
// left for measuring at another resolution.
TEST_F(TextTest, ExtentStaysInContentUnitsAtAnyScaleFactor) {
    auto atOne = newText(nullptr, "Tessiva 3", 0, 0, "NotoSans-Regular", 20);
    setScaleFactor(2.34375);
    auto atPhone = newText(nullptr, "Tessiva 3", 0, 0, "NotoSans-Regular", 20);
    EXPECT_NEAR(atPhone->width / atOne->width, 1.0, 0.05);
    EXPECT_NEAR(atPhone->height / atOne->height, 1.0, 0.05);
}

TEST_F(TextTest, TextsArePlacedByTheirAnchor) {
    struct Case {
        double anchorX, anchorY;
    };
    for (const Case c : {Case{0.5, 0.5}, Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << "," << c.anchorY);
        resetStage();
        // Content and canvas have the same size, so units and pixels are the same below and the
        // label's width can be compared with pixel positions directly.
        setContentSize(320, 480);
        setDefaultBackground(0, 0, 0);
        auto label = newText(sceneLayer(), "MMMM", 160, 240, "NotoSans-Regular", 30);
        label->setFillColor(1, 1, 1);
        label->anchorX = c.anchorX;
        label->anchorY = c.anchorY;
        testsupport::Canvas canvas(320, 480);
        canvas.render();
        // Every lit pixel lies in the box the anchor puts at 160, 240 (a pixel of slack).
        const double left = 160 - c.anchorX * label->width, top = 240 - c.anchorY * label->height;
        int inside = 0, outside = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 320; ++x) {
                SDL_Color p = canvas.pixel(x, y);
                // Skips background and the faintest edge pixels of the letters.
                if (p.r + p.g + p.b < 60) continue;
                bool in = x >= left - 1 && x <= left + label->width + 1 && y >= top - 1 &&
                          y <= top + label->height + 1;
                ++(in ? inside : outside);
            }
        }
        // Without this a blank canvas would pass, as it has no pixels outside the box either.
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
}

// The steps build on one another, and renderings is the running total after each: five renderings
// for eight lookups. Position, alpha and fill colour leave the total alone, so they are not part
// of the texture.
TEST_F(TextTest, TextureIsSetAgainOnlyWhenTextFontSizeOrScaleChange) {
    testsupport::Canvas canvas(64, 64);
    // Declared after the canvas and so destroyed before it, while the renderer that the textures
    // belong to still exists.
    TextureCache cache(sdl::handleOf(canvas.renderer()));
    auto label = newText(nullptr, "hint", 0, 0, "NotoSans-Regular", 12);
    struct Step {
        const char* what;
        std::function<void()> change;
        double scale;
        uint64_t renderings;
    };
    const Step steps[] = {
        {"first drawing", [] {}, 2, 1},
        {"unchanged", [] {}, 2, 1},
        {"same text again", [&] { label->setText("hint"); }, 2, 1},
        {"position and colour", [&] { label->x = 40, label->alpha = 0.5, label->setFillColor(1, 0, 0); }, 2,
         1},
        {"new text", [&] { label->setText("hints"); }, 2, 2},
        {"new size", [&] { label->setSize(14); }, 2, 3},
        {"new font", [&] { label->setFont("NotoSerif-Regular"); }, 2, 4},
        {"new scale", [] {}, 3, 5},
    };
    for (const auto& step : steps) {
        step.change();
        cache.beginFrame(stageGeneration());
        const Texture* texture = cache.text(*label, step.scale);
        ASSERT_NE(texture, nullptr) << step.what;
        // The texture is sized in pixels: a label 16 units high at scale 2 should give about 32,
        // with 4 pixels of slack.
        EXPECT_NEAR(texture->height, label->height * step.scale, step.scale * 2) << step.what;
        EXPECT_EQ(cache.textRenderings(), step.renderings) << step.what;
    }
}

// Idle time is counted in beginFrame calls, not in seconds, so the test needs no waiting. It fixes
// no exact limit: 100 frames without use must keep the texture, and 400 further ones must drop it.
TEST_F(TextTest, IdleTextTexturesAreDroppedAndRemade) {
    testsupport::Canvas canvas(64, 64);
    TextureCache cache(sdl::handleOf(canvas.renderer()));
    auto label = newText(nullptr, "idle", 0, 0, "NotoSans-Regular", 12);
    cache.beginFrame(stageGeneration());
    ASSERT_NE(cache.text(*label, 1), nullptr);
    for (int i = 0; i < 100; ++i) cache.beginFrame(stageGeneration());
    cache.text(*label, 1);
    EXPECT_EQ(cache.textRenderings(), 1u);  // still warm after 100 frames
    for (int i = 0; i < 400; ++i) cache.beginFrame(stageGeneration());
    // The lookup after the drop has to render the text again, which takes the count from 1 to 2.
    cache.text(*label, 1);
    EXPECT_EQ(cache.textRenderings(), 2u);
}

}  // namespace
