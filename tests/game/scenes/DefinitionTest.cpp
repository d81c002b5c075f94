// The definition under the word-mark: how its lines are placed from one another in English and in
// other languages, how they rise into place, and the hand-over to home while the marks settle.
#include "game/scenes/definition.hpp"

#include <gtest/gtest.h>

#include "engine/display/Display.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/OpeningWorld.hpp"

using game::DefinitionScene;
using testsupport::OpeningWorld;

namespace {

// Runs the real intro: the splash waits for a tap and fades into the definition. Returns the
// definition once it has fully appeared.
DefinitionScene* playIntro(OpeningWorld& w) {
    settings::set("introShown", false);
    w.open("splash");
    w.world().tap(160, 240);
    auto* definition = w.scene<DefinitionScene>("definition");
    w.follow("definition");
    return definition;
}

}  // namespace

TEST(Definition, LinesPlacedFromOneAnotherByLanguage) {
    struct Case {
        const char* language;
        const char* font;
        double size, firstGap, secondGap;
        bool closingQuote;
    };
    const Case cases[] = {
        {"en-US", "YoureInvited", 22, 12, 11, true},
        {"ja-JP", "NotoSansCJKjp-DemiLight", 14, 10, 4, false},
        {"de-DE", "NotoSans-Italic", 14, 10, 4, false},
    };
    for (const Case& c : cases) {
        OpeningWorld w(c.language);
        settings::set("introShown", false);
        w.open("splash");
        w.world().tap(160, 240);  // the definition is made as the change to it begins
        auto* d = w.scene<DefinitionScene>("definition");
        ASSERT_NE(d, nullptr) << c.language;
        const bool english = c.closingQuote;
        const double markX = display::contentWidth() / 2 + 1;
        const auto& logo = globals::logo;

        auto tilde = d->getTilde();
        EXPECT_EQ(tilde->text(), " ~ ");
        EXPECT_EQ(tilde->size(), 36);
        EXPECT_EQ(tilde->font(), c.font) << c.language;
        EXPECT_EQ(tilde->x, markX);
        EXPECT_EQ(tilde->y, logo->originalY + 5);

        const std::string first = globals::translate("A consistent, orderly or");
        const std::string second = globals::translate("pleasing arrangement of parts");
        auto one = d->getFirstLine(), two = d->getSecondLine();
        EXPECT_EQ(one->text(), english ? " \" " + first + " " : "\"" + first) << c.language;
        EXPECT_EQ(two->text(), english ? " " + second + " " : second + "\"") << c.language;
        for (const auto& line : {one, two}) {
            EXPECT_EQ(line->size(), c.size) << c.language;
            EXPECT_EQ(line->font(), c.font) << c.language;
            EXPECT_EQ(line->y, line->originalY + 3) << c.language;  // waiting 3 below its place
        }
        EXPECT_EQ(one->x, tilde->x - 4);
        EXPECT_NEAR(one->originalY, tilde->y + tilde->height - c.firstGap, 1e-9) << c.language;
        EXPECT_EQ(two->x, one->x + 8);
        EXPECT_NEAR(two->originalY, one->y + one->height - c.secondGap, 1e-9) << c.language;

        auto quote = d->getClosingQuote();
        EXPECT_EQ(static_cast<bool>(quote), c.closingQuote) << c.language;
        if (quote) {
            EXPECT_EQ(quote->text(), " \" ");
            EXPECT_EQ(quote->size(), 22);
            EXPECT_DOUBLE_EQ(quote->x, two->x + two->width / 2 - 3);
            EXPECT_EQ(quote->originalY, two->y);  // at rest, 3 lower than the second line
            EXPECT_EQ(quote->y, quote->originalY + 3);
        }
        for (const auto& text : {tilde, one, two, quote}) {
            if (!text) continue;
            EXPECT_EQ(text->anchorX, 0.5);
            EXPECT_EQ(text->anchorY, 0);
            EXPECT_EQ(text->alpha, 0);
            testsupport::expectOpeningColor(text, c.language + std::string(" ") + text->text());
        }
        // The word-mark leaves its home 17 to the right.
        EXPECT_EQ(logo->originalX, markX);
        EXPECT_EQ(logo->x, markX + 17);
    }
}

TEST(Definition, RisesIntoPlaceThenHandsOverToHome) {
    OpeningWorld w;
    auto* d = playIntro(w);
    ASSERT_NE(d, nullptr);
    const double shown = runtime::now();
    auto tilde = d->getTilde(), one = d->getFirstLine(), two = d->getSecondLine(),
         quote = d->getClosingQuote();
    auto logo = globals::logo, logo3 = globals::logo3;

    w.advance(2000 + runtime::kFrameMs);
    EXPECT_EQ(one->alpha, 1);
    EXPECT_EQ(one->y, one->originalY);
    for (const auto& late : {two, quote}) {
        EXPECT_LT(late->alpha, 1);  // 250 ms behind
        EXPECT_GT(late->y, late->originalY);
    }
    w.advance(250);
    for (const auto& late : {two, quote}) {
        EXPECT_EQ(late->alpha, 1);
        EXPECT_EQ(late->y, late->originalY);
    }
    EXPECT_LT(tilde->alpha, 1);
    EXPECT_EQ(logo->x, logo->originalX + 17);

    auto change = w.follow("home");
    ASSERT_TRUE(change.happened);
    EXPECT_NEAR(change.startedAt - shown, 3250, runtime::kFrameMs);  // when the tilde has faded in
    EXPECT_NEAR(change.took, DefinitionScene::FADE_TO_HOME, runtime::kFrameMs);
    EXPECT_TRUE(change.faded);
    EXPECT_EQ(composer::getScene("definition"), nullptr);  // it discarded itself

    // The marks run on above home: the word-mark slides back from 1500 ms after the hand-over, the
    // companion mark fades in from 3000 ms, both settled by 4000 ms. The fade to home took 2000.
    EXPECT_LT(logo->x, logo->originalX + 17);
    EXPECT_GT(logo->x, logo->originalX);
    w.advance(900);
    EXPECT_GT(logo->x, logo->originalX);
    EXPECT_EQ(logo3->alpha, 0);
    EXPECT_EQ(logo3->x, logo3->originalX + 5);
    w.advance(1200);
    EXPECT_EQ(logo->x, logo->originalX);
    EXPECT_EQ(logo3->x, logo3->originalX);
    EXPECT_EQ(logo3->alpha, 1);
    EXPECT_EQ(logo->alpha, 1);
    EXPECT_EQ(logo->parent(), display::overlayLayer().get());
}

TEST(Definition, EnteredWithoutTheIntroMarksItStillPlaysThrough) {
    OpeningWorld w;
    ASSERT_FALSE(globals::logo);
    w.open("definition");
    auto* d = w.scene<DefinitionScene>("definition");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getTilde()->x, display::contentWidth() / 2 + 1);
    EXPECT_EQ(d->getTilde()->y, display::contentHeight() / 2 + 2 + 5);
    auto change = w.follow("home", 4000);
    EXPECT_TRUE(change.happened);
    EXPECT_FALSE(globals::logo);
}
