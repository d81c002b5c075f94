// The speech bubble: its type, sizes and faces per language, line layout, arrow, appearance and taps.
#include "game/classes/level/Callout.hpp"

#include <gtest/gtest.h>

#include "engine/files/Files.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ImageCompare.hpp"
#include "tests/support/World.hpp"

using display::TouchPhase;
using game::Callout;

namespace {

// A headless world with the built resource tree (fonts, translations) in one language.
struct CalloutWorld {
    // The members are built before this body runs, so the resource directory already points at the
    // built tree when the language is chosen.
    explicit CalloutWorld(const std::string& language = "en") {
        globals::setLanguage(language);
        globals::setLanguageCache();
    }
    // Puts the shared resource directory back, so that later tests in the same process do not read
    // from this tree. This body runs before the world member is destroyed.
    ~CalloutWorld() { files::setDirectory(files::Directory::Resource, previousResources); }

    // A callout without a parent gets a new group on the scene layer. Options is taken by value
    // because the parent is filled in here before the move.
    std::shared_ptr<Callout> make(Callout::Options options) {
        if (!options.parent) options.parent = display::newGroup(display::sceneLayer());
        return Callout::create(std::move(options));
    }

    // Declared before world, because members are set up in this order: the directory has to change
    // before the world is built. The lambda saves the old directory first, for the destructor.
    std::filesystem::path previousResources = [] {
        auto previous = files::directory(files::Directory::Resource);
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
        return previous;
    }();
    testsupport::World world;
    // Read once the world exists. Delays are checked against this moment, so advanceTo takes times
    // counted from here while world.advance takes steps.
    const double start = runtime::now();

    // Runs frames until ms after the world began.
    void advanceTo(double ms) { world.advance(start + ms - runtime::now()); }
};

// Where a callout's bubble centre lies on the content area.
std::pair<double, double> bubbleCentre(const Callout& callout) {
    auto box = callout.getBubble()->contentBounds();
    return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

// One frame in ms at 60 frames a second. Time moves in whole frames, so checks near a start or an
// end keep a frame or more away from it.
constexpr double kFrame = 1000.0 / 60;

}  // namespace

TEST(Callout, SizeAndFaceFollowTheLanguage) {
    struct Case {
        const char* language;
        const char* type;
        // Two ways to ask for a size: forcesize wins over everything, while fontsize counts only
        // in English. English with 16 and 12 gives 12, and French with 16 alone stays at 11.
        std::optional<double> fontsize, forcesize;
        std::optional<std::string> font;
        double size;
        const char* face;
    };
    const Case cases[] = {
        {"en", "default", {}, {}, {}, 14, "Raleway-Regular"},
        {"en", "up", {}, {}, {}, 13, "Raleway-Regular"},
        {"en", "down", {}, {}, {}, 13, "Raleway-Regular"},
        {"en", "up", 16, {}, "Raleway-Light", 16, "Raleway-Light"},
        {"en", "default", 16, 12, {}, 12, "Raleway-Regular"},
        // Outside English the size is 11 whatever fontsize says, and the face is international.
        {"fr", "default", 16, {}, "Raleway-Light", 11, "NotoSans-Italic"},
        {"de", "up", {}, {}, {}, 11, "NotoSans-Italic"},
        {"ja", "down", 20, {}, {}, 11, "NotoSansCJKjp-DemiLight"},
        {"ko", "default", {}, 15, {}, 15, "NotoSansCJKkr-DemiLight"},
    };
    for (const Case& c : cases) {
        CalloutWorld w(c.language);
        auto callout = w.make({.text = {"tap this block"},
                               .type = c.type,
                               .font = c.font,
                               .fontsize = c.fontsize,
                               .forcesize = c.forcesize});
        auto label = callout->getLabel();
        ASSERT_TRUE(label) << c.language << " " << c.type;
        EXPECT_EQ(label->size(), c.size) << c.language << " " << c.type;
        EXPECT_EQ(label->font(), c.face) << c.language << " " << c.type;
        EXPECT_EQ(callout->getSize(), c.size);
        EXPECT_EQ(callout->getFont(), c.face);
        EXPECT_EQ(label->text(), globals::translate("tap this block")) << c.language;
        EXPECT_EQ(label->alpha, 0.75);
        EXPECT_EQ(label->fillColor().r + label->fillColor().g + label->fillColor().b, 0);
    }
    CalloutWorld ja("ja");
    // A literal translation, so this check does not lean on translate() as the one in the loop
    // does, where a lookup failing on both sides would still compare equal.
    EXPECT_EQ(ja.make({.text = {"tap this block"}})->getLabel()->text(), "このブロックをタップ");
}

TEST(Callout, LinesStackWithTheLastLineAndTypePadRules) {
    // Each line's top within the text group, in units of one English line of that size (h), plus
    // the extra gap the rules add.
    struct Case {
        const char* note;
        const char* language;
        std::vector<std::string> text;
        const char* type;
        bool nobutton, spacedline;
        // Counted from 1: the line with this number and those after it move down by 7 together,
        // once. It applies only without a button; with one, the rule for the last line holds
        // instead.
        std::optional<int> typepad;
        std::vector<double> extra;  // top of line i = i * (h + gap) + extra[i]
    };
    // With a button, or with spacedline, the last line of a default callout sits 7 lower, provided
    // there is more than one line. If h were 16, two lines would have their tops at 0 and 23.
    const Case cases[] = {
        {"one line, button", "en", {"tap this block"}, "default", false, false, {}, {0}},
        {"two lines, button", "en", {"tap this block", "undo"}, "default", false, false, {}, {0, 7}},
        {"three lines, button", "en", {"undo", "undo", "undo"}, "default", false, false, {}, {0, 0, 7}},
        {"spaced, no button", "en", {"undo", "undo"}, "default", true, true, {}, {0, 7}},
        {"no button", "en", {"undo", "undo"}, "default", true, false, {}, {0, 0}},
        {"arrow types keep the last line", "en", {"undo", "undo"}, "up", false, false, {}, {0, 0}},
        {"typepad moves the rest", "en", {"undo", "undo", "undo"}, "default", true, false, 2, {0, 7, 7}},
        {"typepad needs no button", "en", {"undo", "undo", "undo"}, "default", false, false, 2, {0, 0, 7}},
        {"gap of 2 in Japanese", "ja", {"undo", "undo", "undo"}, "up", true, false, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CalloutWorld w(c.language);
        auto callout = w.make({.text = c.text,
                               .type = c.type,
                               .callback = [] {},
                               .nobutton = c.nobutton,
                               .spacedline = c.spacedline,
                               .typepad = c.typepad});
        const double h = callout->getLabel()->height;
        const double gap = std::string(c.language) == "ja" ? 2 : 0;
        for (size_t i = 0; i < c.extra.size(); ++i) {
            auto line = callout->getLabel(static_cast<int>(i) + 1);
            ASSERT_TRUE(line) << c.note;
            EXPECT_EQ(line->height, h) << c.note;
            EXPECT_NEAR(line->y, i * (h + gap) + c.extra[i], 1e-9) << c.note << " line " << i + 1;
            EXPECT_EQ(line->x, 0) << c.note;
        }
        // Labels are numbered from 1, so 0 and one past the last line both give nothing.
        EXPECT_FALSE(callout->getLabel(static_cast<int>(c.text.size()) + 1));
        EXPECT_FALSE(callout->getLabel(0));
        // The text is centred on the callout's origin.
        const double textHeight = (c.text.size() - 1) * (h + gap) + c.extra.back() + h;
        // The height runs from the top of the first line to the bottom of the last: three lines of
        // 16 with the extra 7 make 2 * 16 + 7 + 16 = 55, so the group starts at -27.5.
        EXPECT_NEAR(callout->getTextGroup()->y, -textHeight / 2, 1e-9) << c.note;
    }
}

TEST(Callout, ButtonLineIsABoldChevronSetApartInEveryLanguage) {
    for (const char* language : {"en", "ja", "ru"}) {
        CalloutWorld w(language);
        // The line given as > is drawn as a double chevron in its own face and size, whatever face
        // the language uses. getText() still returns the > that was passed in.
        auto callout = w.make({.text = {"tap here to continue tutorial", ">"}, .callback = [] {}});
        auto text = callout->getLabel(1), glyph = callout->getLabel(2);
        EXPECT_EQ(glyph->text(), "\u00bb") << language;
        EXPECT_EQ(glyph->font(), "Raleway-Bold") << language;
        EXPECT_EQ(glyph->size(), 18) << language;
        const double gap = std::string(language) == "ja" ? 2 : 0;
        // As the last line of a default callout the chevron gets the extra 7 on top of the line
        // gap, which is 2 in Japanese and 0 in the other two languages.
        EXPECT_NEAR(glyph->y, text->height + gap + 7, 1e-9) << language;
        EXPECT_EQ(callout->getText()[1], ">");
        EXPECT_EQ(text->text(), globals::translate("tap here to continue tutorial"));
    }
}

TEST(Callout, BubbleAndShadowFrameTheTextWithTheMargin) {
    for (bool compact : {false, true}) {
        CalloutWorld w;
        auto callout = w.make({.text = {"each level contains a palette of colors", "undo"},
                               .position = {160, 200},
                               .compact = compact});
        // The margin applies fully at each side but only by half above and below: compact gives 7
        // left and right and 3.5 at top and bottom, so the bubble is 14 wider and 7 higher than
        // its text.
        const double padding = compact ? 7 : 20;
        // Text and bubble are measured while the callout is still at its starting offset. This
        // works because both move together and only their differences are compared.
        auto text = callout->getTextGroup()->contentBounds();
        auto bubble = callout->getBubble();
        EXPECT_NEAR(bubble->width, text.width() + 2 * padding, 1e-9);
        EXPECT_NEAR(bubble->height, text.height() + padding, 1e-9);
        auto box = bubble->contentBounds();
        EXPECT_NEAR(text.xMin - box.xMin, padding, 1e-9);
        EXPECT_NEAR(box.xMax - text.xMax, padding, 1e-9);
        EXPECT_NEAR(text.yMin - box.yMin, padding / 2, 1e-9);
        EXPECT_NEAR(box.yMax - text.yMax, padding / 2, 1e-9);
        auto shadow = callout->getBubbleGroup()->child(0);
        EXPECT_EQ(shadow->x - bubble->x, 5);
        EXPECT_EQ(shadow->y - bubble->y, 5);
        EXPECT_EQ(shadow->alpha, 0.1);
        EXPECT_EQ(shadow->width, bubble->width);
        EXPECT_EQ(shadow->height, bubble->height);
        // From the back: bubble group, text group (no arrow for "default").
        ASSERT_EQ(callout->numChildren(), 2u);
        EXPECT_EQ(callout->child(1), callout->getTextGroup());
        EXPECT_FALSE(callout->getArrow());
        // The slide of a default callout takes 750 ms, so after 800 it rests on the position asked
        // for.
        w.world.advance(800);
        auto [cx, cy] = bubbleCentre(*callout);
        EXPECT_NEAR(cx, 160, 1e-9);
        EXPECT_NEAR(cy, 200, 1e-9);
    }
}

TEST(Callout, AppearanceSlidesFadesThenEnables) {
    struct Case {
        const char* type;
        const char* direction;
        std::optional<double> delay;
        // Positive means that it starts below and rises, because y grows downwards. The direction
        // "down" makes it start above, and the type "down" does so by itself.
        double startOffset;   // where it starts, from its resting y
        double begins, ends;  // ms
    };
    // A default callout starts at once and takes 750 ms; the arrow types wait 500 and take 500. A
    // given delay replaces the wait and leaves the length alone, even when it is 0, which is why
    // it is optional.
    const Case cases[] = {
        {"default", "", {}, 20, 0, 750},     {"default", "down", {}, -20, 0, 750},
        {"default", "", 300, 20, 300, 1050}, {"up", "", {}, 20, 500, 1000},
        {"up", "down", {}, -20, 500, 1000},  {"down", "", {}, -20, 500, 1000},
        {"down", "", 0, -20, 0, 500},
    };
    for (const Case& c : cases) {
        CalloutWorld w;
        auto callout = w.make({.text = {"undo"},
                               .type = c.type,
                               .position = {160, 300},
                               .direction = c.direction,
                               .callback = [] {},
                               .delay = c.delay});
        const double startY = callout->y;
        EXPECT_EQ(callout->alpha, 0) << c.type;
        EXPECT_FALSE(callout->isEnabled());
        EXPECT_EQ(callout->getDelay(), c.begins);
        EXPECT_EQ(callout->moveDown(), std::string(c.direction) == "down");
        if (c.begins > 0) {
            w.advanceTo(c.begins - 2 * kFrame);
            EXPECT_EQ(callout->alpha, 0) << c.type << " still waiting";
        }
        // Four fifths of the way the curves tell apart: quintic is within 0.001 of the end, the
        // exponential 0.002 to 0.006 short of it.
        w.advanceTo(c.begins + 0.8 * (c.ends - c.begins));
        // With 0.2 of the time left, the quintic is 0.2 to the fifth power short of the end, about
        // 0.0003, and the exponential 2 to the power -8, about 0.004. Alpha is then near 0.9997 or
        // 0.996, on either side of the limits.
        if (std::string(c.type) == "default") {
            EXPECT_GT(callout->alpha, 0.999) << c.type << " quintic";
        } else {
            EXPECT_GT(callout->alpha, 0.994) << c.type << " exponential";
            EXPECT_LT(callout->alpha, 0.998) << c.type << " exponential";
        }
        // Stopping two frames short of the end and then going on for four brackets the arrival,
        // however the frames fall.
        w.advanceTo(c.ends - 2 * kFrame);
        EXPECT_GT(callout->alpha, 0.99) << c.type << " nearly there";
        EXPECT_LT(callout->alpha, 1) << c.type;
        EXPECT_FALSE(callout->isEnabled()) << c.type;
        w.world.advance(4 * kFrame);
        EXPECT_EQ(callout->alpha, 1) << c.type;
        EXPECT_TRUE(callout->isEnabled()) << c.type;
        EXPECT_NEAR(startY - callout->y, c.startOffset, 1e-9) << c.type << " " << c.direction;
    }
}

TEST(Callout, ArrowPointsAtTheSpotAndPopsOutAfterArrival) {
    // A block's centre at (100, 240); "up" hangs below it, "down" stands above it.
    for (const char* type : {"up", "down"}) {
        const bool up = std::string(type) == "up";
        CalloutWorld w;
        auto callout = w.make({.text = {"tap this block"}, .type = type, .position = {100, 240}});
        auto arrow = callout->getArrow(), shadow = callout->getArrowShadow();
        ASSERT_TRUE(arrow && shadow);
        // From the back: arrow shadow, bubble group, arrow, text.
        ASSERT_EQ(callout->numChildren(), 4u);
        EXPECT_EQ(callout->child(0), shadow);
        EXPECT_EQ(callout->child(1), callout->getBubbleGroup());
        EXPECT_EQ(callout->child(2), arrow);
        EXPECT_EQ(callout->child(3), callout->getTextGroup());
        EXPECT_EQ(arrow->width, 19);
        EXPECT_EQ(arrow->path(), "assets/img/instructions/callout-arrow.png");
        EXPECT_EQ(shadow->alpha, 0.05);
        EXPECT_EQ(shadow->fillColor().r, 0);
        EXPECT_EQ(shadow->x - arrow->x, 2.5);
        EXPECT_EQ(shadow->y - arrow->y, 2.5);

        // Offsets from the bubble's centre, negative upwards. At rest the arrow's y lies 3 inside
        // the edge, and 6 inside while tucked in. With a bubble 40 high, the up arrow goes from
        // -14 to -17 and the down arrow from 14 to 17.
        const double edge = (up ? -1 : 1) * (callout->getBubble()->height / 2 - 3);
        const double tucked = edge + (up ? 3 : -3);
        w.advanceTo(400);
        EXPECT_FALSE(arrow->isVisible || shadow->isVisible) << type << " while waiting";
        EXPECT_EQ(arrow->y, tucked) << type;
        // Frame by frame to the arrival: the arrow stays tucked in and hidden until then.
        while (!callout->isEnabled() && runtime::now() < w.start + 1100) {
            EXPECT_FALSE(arrow->isVisible || shadow->isVisible) << type << " at " << runtime::now();
            EXPECT_EQ(arrow->y, tucked) << type << " at " << runtime::now();
            w.world.frame();
        }
        // The loop also ends at its time limit of 1100 ms, so this tells an arrival from a callout
        // that never became enabled.
        ASSERT_TRUE(callout->isEnabled()) << type;
        // 500 of waiting plus 500 of sliding, give or take the frame in which it is noticed.
        EXPECT_NEAR(runtime::now() - w.start, 1000, kFrame + 1e-9) << type;
        EXPECT_TRUE(arrow->isVisible && shadow->isVisible) << type;
        EXPECT_EQ(arrow->y, tucked) << type << " pops out from here";
        // Arrow and shadow now move 3 outwards. 260 ms is enough to finish that, so the exact end
        // values can be compared.
        w.world.advance(260);
        EXPECT_EQ(arrow->y, edge) << type;
        EXPECT_EQ(shadow->y, edge + 2.5) << type;

        auto tip = arrow->contentBounds();
        auto bubble = callout->getBubble()->contentBounds();
        auto [cx, cy] = bubbleCentre(*callout);
        EXPECT_NEAR(cx, 100, 1e-9);
        if (up) {
            EXPECT_GT(bubble.yMin, 240) << "the bubble hangs below the spot";
            EXPECT_NEAR(tip.yMin - 240, 15, 1.5) << "the arrow's point is about 15 below the spot";
        } else {
            EXPECT_LT(bubble.yMax, 240) << "the bubble stands above the spot";
            EXPECT_NEAR(240 - tip.yMax, 15, 2.5) << "the arrow's point is about 15 above the spot";
        }
        // The arrow reaches out of the bubble's edge towards the spot.
        if (up)
            EXPECT_LT(tip.yMin, bubble.yMin);
        else
            EXPECT_GT(tip.yMax, bubble.yMax);

        // hide() takes effect at once on the arrow and its shadow and leaves the callout's own
        // alpha as it was.
        callout->hide();
        EXPECT_FALSE(arrow->isVisible || shadow->isVisible);
        EXPECT_EQ(callout->alpha, 1);
    }
}

TEST(Callout, KeepsOffTheScreenSidesWithItsArrowOnTheSpot) {
    // Labels beside the corner controls, as long as a translation makes them.
    const struct {
        const char* name;
        double spot;
        bool moves;
    } cases[] = {{"left corner", 30, true}, {"right corner", 290, true}, {"centre", 160, false}};
    for (const auto& c : cases) {
        CalloutWorld w;
        // Both corner spots are 30 from a side, too near for half of this bubble, which forces a
        // shift; the spot at 160 leaves room on both sides.
        auto callout = w.make({.text = {"a label as long as a translation"},
                               .type = "up",
                               .position = {c.spot, 31},
                               .fontsize = 11,
                               .compact = true});
        w.advanceTo(1400);
        const auto bubble = callout->getBubble()->contentBounds();
        const auto shadow = callout->getBubbleGroup()->contentBounds();
        // The shadow reaches 5 further right than the bubble, so the right side is checked with
        // the whole bubble group and the left with the bubble itself.
        EXPECT_GE(bubble.xMin, 4) << c.name;
        EXPECT_LE(shadow.xMax, display::contentWidth() - 4) << c.name;
        const auto tip = callout->getArrow()->contentBounds();
        // The arrow has to take back the bubble's sideways shift, or it would point beside the
        // spot.
        EXPECT_NEAR((tip.xMin + tip.xMax) / 2, c.spot, 1e-9) << c.name;
        EXPECT_NEAR(callout->getArrowShadow()->x - callout->getArrow()->x, 2.5, 1e-9) << c.name;
        EXPECT_EQ(std::abs(bubbleCentre(*callout).first - c.spot) > 1, c.moves) << c.name;
    }
}

TEST(Callout, WithoutCallbackItLetsEveryTouchThrough) {
    CalloutWorld w;
    int below = 0;
    auto target = display::newRect(display::sceneLayer(), 160, 200, 320, 200);
    // Returning true claims the touch, so the target counts just what the callout above it lets
    // through.
    target->setTouchListener([&](const display::TouchEvent&) {
        ++below;
        return true;
    });
    auto callout = w.make({.text = {"undo", "undo"}, .position = {160, 200}});
    w.world.advance(800);
    ASSERT_TRUE(callout->isEnabled());
    w.world.touch(TouchPhase::Began, 160, 200);
    EXPECT_EQ(callout->alpha, 1);
    // A focus taken at Began would send the Ended to the callout, and the target would count one
    // touch, not two.
    EXPECT_FALSE(input::focus(1));
    w.world.touch(TouchPhase::Ended, 160, 200);
    EXPECT_EQ(below, 2);
    EXPECT_EQ(callout->alpha, 1);
    EXPECT_TRUE(callout->isEnabled());
}

TEST(Callout, TapsRunTheCallbackOnceUnlessDisableIsPrevented) {
    struct Case {
        const char* note;
        bool preventdisable;
        double waitFirst;  // ms before the first tap
        int afterFirst;
        // A tap that runs the callback disables the callout, unless preventdisable is set. That is
        // what keeps a quick second tap from running it twice.
        bool enabledAfterFirst;
        int afterSecond;
    };
    const Case cases[] = {
        {"tap after appearing", false, 800, 1, false, 1},
        {"prevented disable", true, 800, 1, true, 2},
        {"tap while appearing", false, 300, 0, false, 1},
    };
    for (const Case& c : cases) {
        CalloutWorld w;
        int below = 0, calls = 0;
        auto target = display::newRect(display::sceneLayer(), 160, 200, 320, 200);
        target->setTouchListener([&](const display::TouchEvent&) { return ++below, true; });
        auto callout = w.make({.text = {"undo", ">"},
                               .position = {160, 200},
                               .callback = [&] { ++calls; },
                               .preventdisable = c.preventdisable});
        w.world.advance(c.waitFirst);
        w.world.touch(TouchPhase::Began, 160, 200);
        // Pressed only once it has appeared; before that the appearance alone sets the alpha.
        EXPECT_EQ(callout->alpha == 0.75, c.afterFirst == 1) << c.note;
        w.world.touch(TouchPhase::Ended, 160, 200);
        EXPECT_EQ(calls, c.afterFirst) << c.note;
        EXPECT_EQ(callout->isEnabled(), c.enabledAfterFirst) << c.note;
        // Gives the third case time to finish appearing: 300 + 800 is past its 750 ms, so its
        // second tap is the first that counts.
        w.world.advance(800);
        w.world.tap(160, 200);
        EXPECT_EQ(calls, c.afterSecond) << c.note;
        EXPECT_EQ(callout->alpha, 1) << c.note;
        EXPECT_EQ(below, 0) << c.note << ": the bubble swallows its touches, enabled or not";
        EXPECT_FALSE(input::focus(1)) << c.note;
    }
}

TEST(Callout, DraggingAwayAbandonsThePress) {
    struct Case {
        // Sideways movement is ignored: 6 half heights to the side still runs the callback, but
        // 1.1 up or down gives up the press.
        double dx, dy;  // from the press, in units of half the bubble-and-shadow height
        bool runs;
    };
    const Case cases[] = {
        {0, 0.9, true},  {0, -0.9, true},  {6, 0, true},  // only vertical movement counts
        {0, 1.1, false}, {0, -1.1, false},
    };
    for (const Case& c : cases) {
        CalloutWorld w;
        int calls = 0;
        auto callout = w.make({.text = {"undo", ">"}, .position = {160, 200}, .callback = [&] { ++calls; }});
        w.world.advance(800);
        // Taken from bubble and shadow together. With a group 40 high, half is 20, so 0.9 moves 18
        // and stays within the limit while 1.1 moves 22 and leaves it.
        const double half = callout->getBubbleGroup()->contentBounds().height() / 2;
        w.world.touch(TouchPhase::Began, 160, 200);
        w.world.touch(TouchPhase::Moved, 160 + c.dx * half, 200 + c.dy * half);
        EXPECT_EQ(callout->alpha, c.runs ? 0.75 : 1) << c.dx << " " << c.dy;
        w.world.touch(TouchPhase::Ended, 160 + c.dx * half, 200 + c.dy * half);
        EXPECT_EQ(calls, c.runs ? 1 : 0) << c.dx << " " << c.dy;
        // An abandoned press leaves the callout enabled, so it can be tapped again.
        EXPECT_EQ(callout->isEnabled(), !c.runs) << c.dx << " " << c.dy;
        EXPECT_EQ(callout->alpha, 1);
        EXPECT_FALSE(input::focus(1));
    }
}

TEST(Callout, DisabledDuringAPressItStandsUpWithoutReporting) {
    CalloutWorld w;
    int calls = 0;
    auto callout = w.make({.text = {"undo"}, .position = {160, 200}, .callback = [&] { ++calls; }});
    w.world.advance(800);
    w.world.touch(TouchPhase::Began, 160, 200);
    // Disabled between press and release. The release must still be handled, or alpha would stay
    // at its pressed value and the focus would remain taken.
    callout->disable();
    w.world.touch(TouchPhase::Ended, 160, 200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(callout->alpha, 1);
    EXPECT_FALSE(input::focus(1));
}

TEST(Callout, DestroyLeavesNothingRunning) {
    // Destroyed at each stage of its life: waiting, sliding, with its arrow popping out.
    for (double at : {0.0, 300.0, 700.0, 1010.0, 1100.0}) {
        CalloutWorld w;
        // Counted before the callout exists, so that anything it leaves behind shows as a
        // difference.
        const size_t tweens = transition::count(), timers = timer::count();
        auto callout = w.make({.text = {"undo"}, .type = "up", .position = {160, 200}, .callback = [] {}});
        w.world.advance(at);
        const double alpha = callout->alpha, y = callout->y, arrowY = callout->getArrow()->y;
        const bool enabled = callout->isEnabled();
        callout->destroy();
        EXPECT_EQ(transition::count(), tweens) << at;
        EXPECT_EQ(timer::count(), timers) << at;
        // Longer than the whole appearance with the arrow's pop, so a leftover tween or timer
        // would have run and altered one of the saved values.
        w.world.advance(1500);
        EXPECT_EQ(callout->alpha, alpha) << at;
        EXPECT_EQ(callout->y, y) << at;
        EXPECT_EQ(callout->getArrow()->y, arrowY) << at;
        EXPECT_EQ(callout->isEnabled(), enabled) << at;
    }
    // Removed and dropped by its owner mid-appearance: its tweens end with it.
    CalloutWorld w;
    const size_t tweens = transition::count();
    auto callout = w.make({.text = {"undo"}, .type = "down", .position = {160, 200}});
    std::weak_ptr<Callout> weak = callout;
    // At 1010 the slide is over and the arrow is popping out, so a tween is running when the
    // callout goes.
    w.world.advance(1010);
    // removeSelf() takes it out of its group and reset() drops the reference held here. If a tween
    // or a listener still owned the callout, the weak pointer would not expire.
    callout->removeSelf();
    callout.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(transition::count(), tweens);
    // Time runs on without the object: a tween that had outlived it would act on it here.
    w.world.advance(500);
}

TEST(Callout, GoesWithTheGroupItWasPutIn) {
    // An owner that drops the whole group (a menu leaving the scene) frees the callout in it too.
    CalloutWorld w;
    auto group = display::newGroup(display::sceneLayer());
    // The pointer from make() lives only until the end of this statement; after that the callout
    // depends on the group it was put in.
    std::weak_ptr<Callout> callout =
        w.make({.parent = group, .text = {"undo"}, .type = "up", .position = {160, 200}});
    std::weak_ptr<display::Group> weakGroup = group;
    // Both steps are needed: the scene layer and this variable each hold the group.
    group->removeSelf();
    group.reset();
    EXPECT_TRUE(weakGroup.expired());
    EXPECT_TRUE(callout.expired());
}

TEST(Callout, GettersReportTheOptions) {
    CalloutWorld w;
    auto plain = w.make({.text = {"undo"}});
    EXPECT_EQ(plain->getType(), "default");
    EXPECT_EQ(plain->getDelay(), 0);
    EXPECT_EQ(plain->getTypePadIndex(), std::nullopt);
    EXPECT_EQ(plain->getForcedSize(), std::nullopt);
    EXPECT_FALSE(plain->getCompact());
    // hasButton() follows the nobutton option alone, so it is true here although there is no
    // callback.
    EXPECT_TRUE(plain->hasButton());
    EXPECT_FALSE(plain->hasSpacedLastLine());
    EXPECT_FALSE(plain->isDisablePrevented());
    EXPECT_FALSE(plain->getCallback());
    EXPECT_FALSE(plain->moveDown());

    auto full = w.make({.text = {"undo", "pause"},
                        .type = "down",
                        .direction = "down",
                        .callback = [] {},
                        .forcesize = 9,
                        .compact = true,
                        .nobutton = true,
                        .spacedline = true,
                        .typepad = 2,
                        .preventdisable = true,
                        .delay = 120});
    EXPECT_EQ(full->getText(), (std::vector<std::string>{"undo", "pause"}));
    EXPECT_EQ(full->getType(), "down");
    EXPECT_EQ(full->getDelay(), 120);
    EXPECT_EQ(full->getTypePadIndex(), 2);
    EXPECT_EQ(full->getForcedSize(), 9);
    EXPECT_EQ(full->getSize(), 9);
    EXPECT_TRUE(full->getCompact());
    EXPECT_FALSE(full->hasButton());
    EXPECT_TRUE(full->hasSpacedLastLine());
    EXPECT_TRUE(full->isDisablePrevented());
    EXPECT_TRUE(full->getCallback());
    EXPECT_TRUE(full->moveDown());
    full->setPosition(10, 20);
    EXPECT_EQ(full->getPosition().x, 10);
    EXPECT_EQ(full->getPosition().y, 20);
}

TEST(Callout, LooksTheSameInEnglishAndJapanese) {
    // English callouts above, Japanese below, each pointing at a red mark, over a blue ground.
    CalloutWorld w;
    auto ground = display::newRect(display::sceneLayer(), 160, 284, 320, 568);
    ground->setFillColor(0.55, 0.65, 0.8);
    auto group = display::newGroup(display::sceneLayer());
    std::vector<std::shared_ptr<Callout>> callouts;
    // Draws the red mark and returns its centre, so the mark and the callout's position cannot
    // differ.
    auto point = [&](double px, double py) {
        display::newRect(group, px, py, 6, 6)->setFillColor(1, 0, 0);
        return Callout::Point{px, py};
    };
    for (const char* language : {"en", "ja"}) {
        // Switched before the callouts are made, since each takes its text and face from the
        // language at that moment. This way both languages stand in one picture.
        globals::setLanguage(language);
        globals::setLanguageCache();
        // 284 is half of the scene's height of 568, which gives each language its own half.
        const double top = std::string(language) == "en" ? 0 : 284;
        callouts.push_back(w.make(
            {.parent = group, .text = {"tap this block"}, .type = "up", .position = point(80, top + 24)}));
        callouts.push_back(w.make({.parent = group,
                                   .text = {"each block shows how many", "times it must be moved", ">"},
                                   .position = {160, top + 140},
                                   .callback = [] {}}));
        callouts.push_back(w.make({.parent = group,
                                   .text = {"undo"},
                                   .type = "down",
                                   .position = point(250, top + 270),
                                   .compact = true}));
        callouts.push_back(w.make({.parent = group,
                                   .text = {"move once"},
                                   .type = "down",
                                   .position = point(90, top + 270),
                                   .direction = "down"}));
    }
    // Past the latest arrival at 1000 ms and the arrow's pop, so the picture has come to rest.
    w.world.advance(1500);
    testsupport::Canvas canvas(750, 1334);
    canvas.render();
    // Inside every bubble, between its edge and its text, lies plain white.
    const double pixels = 750.0 / 320;
    for (const auto& callout : callouts) {
        auto box = callout->getBubble()->contentBounds();
        // A point 4 in from the corner lies left of the text even in a compact bubble, whose
        // margin at the sides is 7.
        SDL_Color margin = canvas.pixel(static_cast<int>((box.xMin + 4) * pixels),
                                        static_cast<int>((box.yMin + 4) * pixels));
        // Each part is at most 255, so only pure white reaches 765.
        EXPECT_EQ(margin.r + margin.g + margin.b, 3 * 255);
    }
    EXPECT_TRUE(testsupport::matchesReference(canvas.surface(), "callouts.png"));
}
