// The headphones notice: its layout in English and in another language, where it leads with and
// without the intro shown, the tap that moves it on, the intro marks it lays on the stage, the
// music it starts and the level editor it opens instead.
#include "game/scenes/splash.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "tests/support/OpeningWorld.hpp"

using display::TouchPhase;
using game::SplashScene;
using testsupport::expectOpeningColor;
using testsupport::OpeningWorld;

namespace {

// The anchor is the point that y places, so the share of the height above it is taken off. With y
// 100, height 40 and anchorY 0.5 the top is 80 and bottom() gives 120.
double top(const display::ObjectPtr& o) {
    return o->y - o->anchorY * o->height;
}
double bottom(const display::ObjectPtr& o) {
    return top(o) + o->height;
}
// The same sum along x: with x 100, width 60 and anchorX 0 the left edge is 100 and right() gives
// 160.
double left(const display::ObjectPtr& o) {
    return o->x - o->anchorX * o->width;
}
double right(const display::ObjectPtr& o) {
    return left(o) + o->width;
}

// The setting is stored before the scene opens, because it decides whether the notice waits for a
// tap. The pointer is good only while the splash is registered as a live scene: it discards itself
// once the change away is over, so tests must not use it after follow().
SplashScene* openSplash(OpeningWorld& w, bool introShown) {
    settings::set("introShown", introShown);
    w.open("splash");
    return w.scene<SplashScene>("splash");
}

}  // namespace

// Each language gets a world of its own, opened with the intro not yet shown because the continue
// line exists only then. Places are compared by edges and not by x and y, so the checks hold
// whatever anchor an object uses.
TEST(Splash, LayoutByLanguage) {
    struct Case {
        const char* language;
        const char* font;
        double captionGap, captionSize, creditSize, continueSize;
        const char* caption;
    };
    // The two languages after English share their sizes and gap and differ in font and caption.
    const Case cases[] = {
        {"en-US", "YoureInvited", 28, 18, 15, 24, " headphones recommended "},
        {"ja-JP", "NotoSansCJKjp-DemiLight", 18, 15, 12, 20, "ヘッドホン推奨"},
        {"fr-FR", "NotoSans-Italic", 18, 15, 12, 20, "casque recommandé"},
    };
    for (const Case& c : cases) {
        OpeningWorld w(c.language);
        auto* splash = openSplash(w, false);
        ASSERT_NE(splash, nullptr) << c.language;
        const double cx = display::contentWidth() / 2, cy = display::contentHeight() / 2;

        auto headphones = splash->getHeadphones();
        EXPECT_EQ(headphones->path(), "assets/img/splash/headphones.png");
        EXPECT_EQ(headphones->width, 105);
        EXPECT_EQ(headphones->height, 99);
        EXPECT_EQ(headphones->x, cx);
        EXPECT_EQ(headphones->y, cy - 10);

        auto caption = splash->getCaption();
        EXPECT_EQ(caption->text(), c.caption) << c.language;
        EXPECT_EQ(caption->font(), c.font) << c.language;
        EXPECT_EQ(caption->size(), c.captionSize) << c.language;
        EXPECT_NEAR((left(caption) + right(caption)) / 2, cx, 1e-9) << c.language;
        // The gap runs from the caption's lower edge to the picture's upper edge: 28 in English,
        // 18 in the others.
        EXPECT_NEAR(bottom(caption), top(headphones) - c.captionGap, 1e-9) << c.language;

        // "music by" and the artist's logo 7 to its right, centred as a pair.
        auto credit = splash->getCredit();
        auto artist = splash->getArtistLogo();
        EXPECT_EQ(credit->text(), globals::translate("music by")) << c.language;
        EXPECT_EQ(credit->size(), c.creditSize) << c.language;
        EXPECT_EQ(artist->width, 88);
        EXPECT_EQ(artist->height, 47);
        // Neither piece sits on the centre by itself; the span of both with the gap does. A credit
        // 60 wide makes a span of 60 + 7 + 88 = 155, which starts at cx - 77.5.
        EXPECT_NEAR(left(artist) - right(credit), 7, 1e-9) << c.language;
        EXPECT_NEAR((left(credit) + right(artist)) / 2, cx, 1e-9) << c.language;
        // The two do not share a lower edge: the words end 10 above the logo. The logo, 47 high,
        // reaches from cy + 65 to cy + 112.
        EXPECT_NEAR(bottom(artist), cy + 112, 1e-9) << c.language;
        EXPECT_NEAR(bottom(credit), cy + 102, 1e-9) << c.language;

        auto more = splash->getContinue();
        ASSERT_TRUE(more) << c.language;
        EXPECT_EQ(more->size(), c.continueSize) << c.language;
        EXPECT_EQ(more->font(), c.font) << c.language;
        // The upper edge is a share of the screen's height, so it moves with the screen: 398.4 on
        // a height of 480.
        EXPECT_NEAR(top(more), display::contentHeight() * 0.83, 1e-9) << c.language;
        EXPECT_NEAR((left(more) + right(more)) / 2, cx, 1e-9) << c.language;

        const std::pair<display::ObjectPtr, const char*> drawn[] = {{headphones, "headphones"},
                                                                    {caption, "caption"},
                                                                    {credit, "credit"},
                                                                    {artist, "artist"},
                                                                    {more, "continue"}};
        for (const auto& [object, what] : drawn)
            expectOpeningColor(object, std::string(c.language) + " " + what);
    }
}

TEST(Splash, WithTheIntroShownItMovesOnToHomeByItself) {
    OpeningWorld w;
    auto* splash = openSplash(w, true);
    EXPECT_EQ(splash->getTouchArea(), nullptr);
    EXPECT_EQ(splash->getContinue(), nullptr);
    // The hold is measured from here, with the scene already open.
    const double shown = runtime::now();
    // Nothing on the screen takes a touch.
    EXPECT_TRUE(display::hitTest(160, 240).empty());
    // The tap must not shorten the hold, which the start time checked below would show as well.
    w.world().tap(160, 240);
    EXPECT_EQ(composer::getSceneName(), "splash");

    auto change = w.follow("home");
    ASSERT_TRUE(change.happened);
    // The clock moves in frames, so a change can be noticed up to one frame off its exact time.
    EXPECT_NEAR(change.startedAt - shown, SplashScene::HOLD, runtime::kFrameMs);
    EXPECT_NEAR(change.took, SplashScene::FADE_TO_HOME, runtime::kFrameMs);
    EXPECT_TRUE(change.faded);
    EXPECT_TRUE(music::isInitialized());
    EXPECT_FALSE(globals::logo);                       // no intro on later launches
    EXPECT_EQ(composer::getScene("splash"), nullptr);  // it discarded itself
}

TEST(Splash, WithoutTheIntroItWaitsForATap) {
    OpeningWorld w;
    auto* splash = openSplash(w, false);
    auto area = splash->getTouchArea();
    ASSERT_TRUE(area);
    // The area draws nothing and still has to be found by touches, so both flags matter.
    EXPECT_FALSE(area->isVisible);
    EXPECT_TRUE(area->isHitTestable);
    // Ten more than the screen and centred on it, the area reaches 5 past each edge.
    EXPECT_EQ(area->width, display::contentWidth() + 10);
    EXPECT_EQ(area->height, display::contentHeight() + 10);
    EXPECT_EQ(area->x, display::contentWidth() / 2);
    EXPECT_EQ(area->y, display::contentHeight() / 2);

    auto more = splash->getContinue();
    EXPECT_EQ(more->alpha, 0);
    w.advance(1000);
    EXPECT_GT(more->alpha, 0.5);  // quadratic ease-out: three quarters of the way at half time
    EXPECT_LT(more->alpha, 1);
    // Together with the first 1000 ms this passes the end of the fade, so the value must be
    // exactly 1 and no longer near it.
    w.advance(1100);
    EXPECT_EQ(more->alpha, 1);

    // A full minute without a touch must bring neither a scene change nor music.
    w.advance(60000);
    EXPECT_EQ(composer::getSceneName(), "splash");
    EXPECT_FALSE(composer::isChanging());
    EXPECT_FALSE(splash->hasProceeded());
    EXPECT_FALSE(music::isInitialized());
}

// The scene goes on when the touch is over, whether it was lifted, slid away or cancelled, and not
// when it begins.
TEST(Splash, ATouchMovesItOnHoweverItEnds) {
    struct Case {
        const char* name;
        std::vector<std::tuple<TouchPhase, double, double>> phases;
    };
    const Case cases[] = {
        {"tap", {{TouchPhase::Began, 160, 240}, {TouchPhase::Ended, 160, 240}}},
        {"slide",
         {{TouchPhase::Began, 100, 400}, {TouchPhase::Moved, 200, 300}, {TouchPhase::Ended, 260, 80}}},
        {"slide off the screen",
         {{TouchPhase::Began, 300, 500}, {TouchPhase::Moved, 500, 900}, {TouchPhase::Ended, 600, 1200}}},
        {"cancelled", {{TouchPhase::Began, 160, 240}, {TouchPhase::Cancelled, 160, 240}}},
    };
    for (const Case& c : cases) {
        OpeningWorld w;
        auto* splash = openSplash(w, false);
        // The continue line is still fading in at this time, so the touch has to work before the
        // line is fully shown.
        w.advance(500);
        for (size_t i = 0; i < c.phases.size(); ++i) {
            auto [phase, x, y] = c.phases[i];
            // Checked ahead of each phase, so only the last one can have moved the scene on. In
            // the slide it is still false after Began and Moved.
            EXPECT_FALSE(splash->hasProceeded()) << c.name << " before phase " << i;
            w.world().touch(phase, x, y);
        }
        EXPECT_TRUE(splash->hasProceeded()) << c.name;
        // The composer gives the new scene's name as soon as the change starts, so no frames need
        // to pass here.
        EXPECT_EQ(composer::getSceneName(), "definition") << c.name;
        // The touch must not stay captured by the old scene's area once it is over.
        EXPECT_EQ(input::focus(1), nullptr) << c.name;
    }
}

TEST(Splash, TheTapStartsTheMusicAndTheIntro) {
    OpeningWorld w;
    // Set before the splash opens; the music expected after the tap is the set belonging to this
    // path.
    settings::set("lastPathUsed", 3);
    auto* splash = openSplash(w, false);
    const double cx = display::contentWidth() / 2, cy = display::contentHeight() / 2;
    w.world().tap(160, 240);
    EXPECT_TRUE(music::isInitialized());
    ASSERT_NE(music::getCurrentPathSet(), nullptr);
    EXPECT_EQ(music::getCurrentPathSet()->name, "embrace");

    // The marks lie on the stage above every scene, transparent, the word-mark 15 above its home.
    auto logo = globals::logo, logo3 = globals::logo3;
    ASSERT_TRUE(logo);
    ASSERT_TRUE(logo3);
    for (const auto& [mark, path] : {std::pair{logo, "assets/img/home/logo-basic.png"},
                                     std::pair{logo3, "assets/img/home/logo-3.png"}}) {
        EXPECT_EQ(mark->parent(), display::overlayLayer().get()) << path;
        EXPECT_EQ(mark->path(), path);
        EXPECT_EQ(mark->width, 212);
        EXPECT_EQ(mark->height, 53);
        EXPECT_EQ(mark->alpha, 0) << path;
        expectOpeningColor(mark, path);
    }
    // originalY keeps the resting place while y starts 15 higher, at cy - 13, for the later move
    // down.
    EXPECT_EQ(logo->originalY, cy + 2);
    EXPECT_EQ(logo->x, cx + 1 + 17);  // the definition, made as the change began, moved it on
    EXPECT_EQ(logo->y, cy + 2 - 15);
    EXPECT_EQ(logo3->originalX, cx + 1);
    EXPECT_EQ(logo3->x, cx + 1 + 5);
    EXPECT_EQ(logo3->y, cy + 2);

    // It no longer listens: the area takes no more touches.
    auto hits = display::hitTest(160, 240);
    // Other objects may be hit at this point; only the splash's own area must be missing.
    EXPECT_EQ(std::find(hits.begin(), hits.end(), splash->getTouchArea()), hits.end());

    auto change = w.follow("definition");
    ASSERT_TRUE(change.happened);
    EXPECT_NEAR(change.took, SplashScene::FADE_TO_DEFINITION, runtime::kFrameMs);
    EXPECT_TRUE(change.faded);
    EXPECT_EQ(composer::getScene("splash"), nullptr);  // it discarded itself

    // The word-mark waits 3000 ms from the tap, then fades in and settles on its home over 4000 ms.
    w.advance(3000 - change.took - runtime::kFrameMs * 2);
    // The advance stops two frames short of the 3000 ms, counting the time the change took, so the
    // mark must still be fully transparent.
    EXPECT_EQ(logo->alpha, 0);
    // This covers the frames held back and the whole 4000 ms of the fade.
    w.advance(4100);
    EXPECT_EQ(logo->alpha, 1);
    EXPECT_EQ(logo->y, logo->originalY);
}

// The marks live outside the scenes, in globals and on the overlay layer, so they outlast the
// splash that made them. A second splash has to reuse them and set them back to their starting
// state.
TEST(Splash, ASecondIntroInTheSameRunPlacesTheSameMarks) {
    OpeningWorld w;
    openSplash(w, false);
    w.world().tap(160, 240);
    auto logo = globals::logo, logo3 = globals::logo3;
    // Long enough for the first intro's fades to be over before the marks are changed by hand.
    w.advance(20000);
    logo->alpha = 0;       // as the home menu leaves them
    openSplash(w, false);  // a game reset comes back here
    w.world().tap(160, 240);
    // The same objects and not equal ones: a second pair would also raise the overlay's count from
    // 2 to 4.
    EXPECT_EQ(globals::logo, logo);
    EXPECT_EQ(globals::logo3, logo3);
    EXPECT_EQ(display::overlayLayer()->numChildren(), 2u);
    // After the first run the word-mark had settled on originalY, so it must be lifted by 15
    // again.
    EXPECT_EQ(logo->y, logo->originalY - 15);
    EXPECT_EQ(logo3->alpha, 0);
}

TEST(Splash, TheLevelEditorOpensInsteadWithoutMusic) {
    for (bool introShown : {false, true}) {
        OpeningWorld w("en-US", true);
        // The switch has to be accepted, or the rest would be watching the ordinary way out.
        ASSERT_TRUE(globals::setSwitch("USE_LEVEL_EDITOR"));
        openSplash(w, introShown);
        // With the intro shown the scene leaves by itself, so only the other case needs the tap.
        if (!introShown) w.world().tap(160, 240);
        auto change = w.follow("initiate", 1100);
        ASSERT_TRUE(change.happened) << introShown;
        EXPECT_NEAR(change.took, SplashScene::FADE_TO_EDITOR, runtime::kFrameMs) << introShown;
        EXPECT_TRUE(change.faded) << introShown;
        EXPECT_FALSE(music::isInitialized()) << introShown;
        EXPECT_FALSE(globals::logo) << introShown;
        EXPECT_EQ(composer::getScene("splash"), nullptr) << introShown;
    }
}
