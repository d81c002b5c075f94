/*
 * Calls the native functions for alerts, links, mail, sharing and saved pictures against a test
 * world that records each request instead of showing it. A test first sets up how the world will
 * respond, with a queued answer or a switch such as setOpens, then makes the call and reads back
 * the records. Answers to alerts and results of opened links arrive through callbacks, so a frame
 * has to run before they are checked. Whatever the world could not match up is gathered as faults,
 * which takeFaults returns.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/Display.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/World.hpp"

namespace {

using testsupport::World;

TEST(Alerts, AQueuedAnswerArrivesOnTheNextFrame) {
    World world;
    world.answer(2);
    int pressed = 0;
    native::showAlert("Reset game?", "All progress will be lost.", {"Reset", "Cancel"},
                      [&](int b) { pressed = b; });
    // Although an answer is already queued, the callback does not run inside showAlert. Callers
    // can rely on their own code after the call finishing first.
    EXPECT_EQ(pressed, 0);
    world.frame();
    EXPECT_EQ(pressed, 2);
    ASSERT_EQ(world.native().alerts().size(), 1u);
    EXPECT_EQ(world.native().alerts()[0].alert.message, "All progress will be lost.");
    // The record keeps the answer given along with the alert's own text.
    EXPECT_EQ(world.native().alerts()[0].answer, 2);
    EXPECT_TRUE(world.takeFaults().empty());
}

TEST(Alerts, AnswersGoToAlertsInTheOrderTheyShow) {
    World world;
    world.answer(3);
    world.answer(1);
    std::vector<int> pressed;
    for (const char* title : {"First", "Second"})
        native::showAlert(title, "", {"A", "B", "C"}, [&](int b) { pressed.push_back(b); });
    // Both alerts are shown before this frame, and the one frame delivers both answers: 3 to the
    // first shown, 1 to the second.
    world.frame();
    EXPECT_EQ(pressed, (std::vector<int>{3, 1}));
}

TEST(Alerts, AnAlertWithNoAnswerWaitingIsAFaultNamingItAndWaitsForOne) {
    World world;
    int pressed = 0;
    native::showAlert("Enjoying Tessiva 3?", "", {"Yes", "Later", "Never"}, [&](int b) { pressed = b; });
    auto faults = world.takeFaults();
    ASSERT_EQ(faults.size(), 1u);
    // The fault quotes the title, so a failing script shows which alert lacked an answer.
    EXPECT_NE(faults[0].find("\"Enjoying Tessiva 3?\""), std::string::npos);
    ASSERT_NE(world.native().alertUp(), nullptr);
    // The game runs on while the alert waits: timers fire, the alert stays up unanswered.
    int ticks = 0;
    // A count of 0 repeats without end, so 500 ms at 100 ms each gives the 5 ticks checked below.
    timer::performWithDelay(
        100, [&] { ++ticks; }, 0);
    world.advance(500);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(pressed, 0);
    ASSERT_NE(world.native().alertUp(), nullptr);
    // An answer queued after the alert went up still finds it, and the next frame delivers it.
    world.answer(3);
    world.frame();
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(world.native().alertUp(), nullptr);
}

TEST(Alerts, AnAnswerBeyondTheButtonsIsAFault) {
    World world;
    world.answer(3);
    int pressed = 0;
    native::showAlert("Reset game?", "", {"Reset", "Cancel"}, [&](int b) { pressed = b; });
    world.frame();
    // An answer that fits no button is not rounded to the nearest one: the callback is not called
    // at all.
    EXPECT_EQ(pressed, 0);
    auto faults = world.takeFaults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("answer 3 does not fit alert \"Reset game?\" with 2 buttons"),
              std::string::npos);
}

TEST(Alerts, ButtonsAreOneToThree) {
    World world;
    // One answer is queued for each of the two alerts, since an alert without one would be a
    // fault.
    world.answer(1);
    world.answer(1);
    native::showAlert("None", "", {}, [](int) {});
    native::showAlert("Many", "", {"1", "2", "3", "4"}, [](int) {});
    const auto& alerts = world.native().alerts();
    ASSERT_EQ(alerts.size(), 2u);
    // An empty list becomes a single OK button, so the player can always answer. A list of four
    // keeps its first three.
    EXPECT_EQ(alerts[0].alert.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(alerts[1].alert.buttons, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Alerts, AResetDropsAnswersNotYetDelivered) {
    World world;
    world.answer(1);
    bool called = false;
    native::showAlert("Gone", "", {"OK"}, [&](int) { called = true; });
    // The reset falls between showing the alert and the frame that would have delivered its
    // answer. A callback that outlived it could touch objects of the old world.
    engine::resetWorld();
    world.advance(100);
    EXPECT_FALSE(called);
}

struct UrlCase {
    const char* url;
    bool opens;
};

// GoogleTest finds this overload by the argument's type, so it must stay in the same namespace as
// UrlCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << testsupport::label(c.url);
}

class Links : public ::testing::TestWithParam<UrlCase> {};

TEST_P(Links, OnlyWebAndMailLinksOpen) {
    World world;
    EXPECT_EQ(native::openURL(GetParam().url), GetParam().opens);
    // A refused link must leave no record either: the check comes before the request is passed on,
    // not after.
    EXPECT_EQ(world.native().openedURLs().size(), GetParam().opens ? 1u : 0u);
}

// The scheme is matched without regard to case, so HTTP passes. A scheme with nothing after it, a
// link holding a blank or a line break, and a text with no scheme are all refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Links,
    ::testing::Values(UrlCase{"https://example.org/app", true}, UrlCase{"HTTP://example.org", true},
                      UrlCase{"mailto:help@example.org", true}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"https://", false},
                      UrlCase{"https://example.org/a b", false}, UrlCase{"https://example.org/\n--x", false},
                      UrlCase{"example.org", false}, UrlCase{"", false}));

// A link no program takes: a caller that listens hears so; one that does not, shows the link.
TEST(Links, ALinkNoProgramTakesIsToldOrShown) {
    World world;
    world.native().setOpens(false);
    std::vector<bool> heard;
    native::openURL("mailto:help@example.org", [&](bool opened) { heard.push_back(opened); });
    // This answer is for the alert that the next call brings up. Without it that alert would count
    // as a fault and the last check would fail.
    world.answer(1);
    // The result is true even though no program takes the link: it says that the link was
    // acceptable, while the callback tells whether it opened.
    EXPECT_TRUE(native::openURL("https://example.org/app"));
    world.frame();
    EXPECT_EQ(heard, std::vector<bool>{false});
    ASSERT_EQ(world.native().alerts().size(), 1u);
    EXPECT_EQ(world.native().alerts()[0].alert.message, "https://example.org/app");
    world.native().setOpens(true);
    native::openURL("https://example.org/app");
    native::openURL("https://example.org/app", [&](bool opened) { heard.push_back(opened); });
    world.frame();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Still the one alert from before: a link that opens shows nothing, whether or not the caller
    // listens.
    EXPECT_EQ(world.native().alerts().size(), 1u);
    EXPECT_TRUE(world.takeFaults().empty());
}

struct MailCase {
    const char* to;
    const char* subject;
    const char* body;
    const char* url;
};

void PrintTo(const MailCase& c, std::ostream* out) {
    *out << testsupport::label(c.url);
}

class Mail : public ::testing::TestWithParam<MailCase> {};

TEST_P(Mail, ComposesAnEncodedMailtoLink) {
    const auto& c = GetParam();
    EXPECT_EQ(native::mailtoURL(c.to, c.subject, c.body), c.url);
}

// Empty subjects and bodies are left out together with their names. A blank becomes %20 and not a
// plus sign, and é becomes its two UTF-8 bytes, C3 and A9. In the address + and @ stay, but ? and
// = are encoded, so an address cannot add fields such as cc.
INSTANTIATE_TEST_SUITE_P(
    Table, Mail,
    ::testing::Values(
        MailCase{"help@example.org", "", "", "mailto:help@example.org"},
        MailCase{"help@example.org", "Tessiva 3", "", "mailto:help@example.org?subject=Tessiva%203"},
        MailCase{"a+b@example.org", "Hi & bye?", "line 1\nline 2",
                 "mailto:a+b@example.org?subject=Hi%20%26%20bye%3F&body=line%201%0Aline%202"},
        MailCase{"x@example.org", "", "é", "mailto:x@example.org?body=%C3%A9"},
        MailCase{"x@example.org?cc=y@example.org", "", "", "mailto:x@example.org%3Fcc%3Dy@example.org"}));

TEST(Share, RecordsThePictureAndTextAndRefusesAMissingPicture) {
    World world;
    auto picture = world.documents() / "share.png";
    std::ofstream(picture) << "png";
    EXPECT_TRUE(native::canShare());
    EXPECT_EQ(native::share(picture, "I solved it"), native::ShareResult::Sent);
    // A missing picture stops the share before it is recorded, so one record remains and the
    // clipboard keeps the text of the first share.
    EXPECT_EQ(native::share(world.documents() / "none.png", "nothing"), native::ShareResult::NotSent);
    ASSERT_EQ(world.native().shares().size(), 1u);
    EXPECT_EQ(world.native().shares()[0].text, "I solved it");
    EXPECT_EQ(world.native().shares()[0].picture, picture);
    EXPECT_EQ(world.native().clipboard(), "I solved it");
}

TEST(Share, ReportsNotSentWhenDismissedOrWhenTheSheetCannotShow) {
    struct Case {
        bool shareable, sent;
        native::ShareResult result;
        size_t offered;
    };
    // A dismissed sheet still counts as offered once. When the sheet cannot show, nothing is
    // offered, even though the world is set to report the share as sent.
    for (const Case& c :
         {Case{true, true, native::ShareResult::Sent, 1}, Case{true, false, native::ShareResult::NotSent, 1},
          Case{false, true, native::ShareResult::NotSent, 0}}) {
        // A new world for each case starts with no shares and an empty clipboard, so the counts do
        // not add up across cases.
        World world;
        auto picture = world.documents() / "share.png";
        std::ofstream(picture) << "png";
        world.native().setShareable(c.shareable);
        world.native().setShareSent(c.sent);
        EXPECT_EQ(native::canShare(), c.shareable);
        EXPECT_EQ(native::share(picture, "I solved it"), c.result);
        EXPECT_EQ(world.native().shares().size(), c.offered);
        // Only a share that went out leaves its text on the clipboard.
        EXPECT_EQ(world.native().clipboard(), c.result == native::ShareResult::Sent ? "I solved it" : "");
    }
}

TEST(PhotoLibrary, SavesARenderedGroup) {
    World world;
    auto group = display::newGroup(display::stage());
    auto rect = display::newRect(group, 160, 240, 100, 100);
    rect->setFillColor(1, 0, 0);
    EXPECT_TRUE(native::saveToPhotoLibrary(group));
    ASSERT_EQ(world.native().savedPictures().size(), 1u);
    // Only checks that something was written; the pixels are not compared.
    EXPECT_GT(std::filesystem::file_size(world.native().savedPictures()[0]), 0u);
}

}  // namespace
