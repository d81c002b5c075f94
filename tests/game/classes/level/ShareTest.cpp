// Sharing a solved level: only a bare picture name inside its folder reaches the share sheet,
// "tweeted" is stored only for a share that was sent, and a platform that cannot show the sheet
// answers with its alert alone. A daily level's result: its text in two languages, the square
// each row's colour gets, and the text handed to the platform's share alone.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "game/classes/level/Share.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/World.hpp"

namespace {

TEST(Share, OnlyABarePictureNameThatWasSentStoresTweeted) {
    struct Case {
        const char* name;
        bool sendable;  // the player sends what the sheet offers
        bool sent;
    };
    const Case cases[] = {
        {"share.png", true, true},
        {"share.png", false, false},
        {"", true, false},
        {".", true, false},
        {"..", true, false},
        {"../share.png", true, false},
        {"sub/share.png", true, false},
        {"/tmp/share.png", true, false},
        {"missing.png", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"" + (c.sendable ? "" : " dismissed"));
        testsupport::World world;
        auto* recording = dynamic_cast<native::Recording*>(&native::backend());
        ASSERT_NE(recording, nullptr);
        recording->setShareSent(c.sendable);
        const auto folder = files::directory(files::Directory::Temporary);
        std::ofstream(folder / "share.png") << "picture";
        // One beside the folder, which a name leading out of it would reach.
        std::ofstream(folder.parent_path() / "share.png") << "picture";
        settings::set("tweeted", false);
        EXPECT_EQ(game::share::send(c.name, files::Directory::Temporary, "text"), c.sent);
        EXPECT_EQ(settings::isTrue("tweeted"), c.sent);
        for (const auto& shared : recording->shares()) EXPECT_EQ(shared.picture.parent_path(), folder);
        std::filesystem::remove(folder.parent_path() / "share.png");
    }
}

TEST(Share, WithoutTheSheetOnlyTheAlertIsShown) {
    for (bool shareable : {true, false}) {
        testsupport::World world;
        auto* recording = dynamic_cast<native::Recording*>(&native::backend());
        ASSERT_NE(recording, nullptr);
        recording->setShareable(shareable);
        EXPECT_EQ(game::share::canShow(), shareable);
        EXPECT_EQ(recording->alerts().size(), shareable ? 0u : 1u);
        if (!shareable) {
            EXPECT_EQ(recording->alerts().front().alert.title, "Twitter Installed?");
        }
    }
}

TEST(Share, TheTextNamesTheLevelOrTheDay) {
    testsupport::World world;
    const std::string tail = " in " + build_settings::get("SOCIAL_HANDLE") + "! " + globals::APP_URL();
    EXPECT_EQ(game::share::text("embrace", 31, ""), "I solved embrace level 31" + tail);
    EXPECT_EQ(game::share::text("embrace", 31, "2026-12-24"),
              "I solved the daily level of 2026-12-24" + tail);
}

// Each colour to the square that looks nearest, greys that lean a little to one side among them.
TEST(DailyShare, EachColourGetsTheSquareNearestIt) {
    struct Case {
        colors::RGB colour;
        const char* square;
    };
    const Case cases[] = {
        {{1.00, 0.00, 0.00}, "🟥"}, {{0.80, 0.10, 0.25}, "🟥"}, {{1.00, 0.50, 0.00}, "🟧"},
        {{1.00, 0.90, 0.00}, "🟨"}, {{0.10, 0.75, 0.20}, "🟩"}, {{0.00, 0.45, 1.00}, "🟦"},
        {{0.15, 0.35, 0.85}, "🟦"}, {{0.55, 0.20, 0.85}, "🟪"}, {{0.45, 0.25, 0.12}, "🟫"},
        {{0.02, 0.02, 0.02}, "⬛"},    {{0.25, 0.25, 0.27}, "⬛"},    {{1.00, 1.00, 1.00}, "⬜"},
        {{0.80, 0.80, 0.78}, "⬜"},    {{0.85, 0.86, 0.90}, "⬜"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::share::square(c.colour), c.square)
            << c.colour.r << " " << c.colour.g << " " << c.colour.b;
}

// The result's text: date, swaps used of the level's, hints, streak, a square per row and the
// link (when the build has one), its words in the player's language and its figures and squares
// as they are.
TEST(DailyShare, TheTextSaysTheResultInThePlayersLanguage) {
    const colors::RGB red{1, 0, 0}, orange{1, 0.5, 0}, yellow{1, 0.9, 0}, green{0.1, 0.75, 0.2},
        blue{0, 0.45, 1}, purple{0.55, 0.2, 0.85}, white{1, 1, 1};
    const std::string link = "https://tessiva.example/app";
    struct Case {
        const char* language;
        game::share::DailyResult result;
        std::string link;
        std::string text;
    };
    const Case cases[] = {
        {"en",
         {"2027-01-04", 6, 6, 0, 0, {red, orange, yellow, green}},
         link,
         "Tessiva 3 · daily 2027-01-04\n6 of 6 swaps · 0 hints · streak 0\n🟥🟧🟨🟩\n" + link},
        {"en",
         {"2027-01-04", 9, 12, 1, 1, {blue, green, yellow, orange, red}},
         link,
         "Tessiva 3 · daily 2027-01-04\n9 of 12 swaps · 1 hint · streak 1\n🟦🟩🟨🟧🟥\n" + link},
        {"en",
         {"2026-12-31", 23, 15, 0, 41, {white, yellow, orange, red, purple, blue}},
         "",
         "Tessiva 3 · daily 2026-12-31\n23 of 15 swaps · 0 hints · streak 41\n⬜🟨🟧🟥🟪🟦"},
        {"ja",
         {"2027-01-05", 14, 10, 1, 1, {green, green, blue, blue, purple, purple}},
         link,
         "Tessiva 3 · デイリー 2027-01-05\n交換 14/10回 · ヒント 1回 · "
         "1日連続\n🟩🟩🟦🟦🟪🟪\n" +
             link},
        {"ja",
         {"2027-02-01", 20, 20, 0, 7, {red, orange, yellow, green, blue, purple, white}},
         link,
         "Tessiva 3 · デイリー 2027-02-01\n交換 20/20回 · ヒント 0回 · "
         "7日連続\n🟥🟧🟨🟩🟦🟪⬜\n" +
             link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        testsupport::World world;
        testsupport::ServiceResources resources(nlohmann::json{{"APP_URL", c.link}});
        globals::setLanguage(c.language);
        globals::setLanguageCache();
        EXPECT_EQ(game::share::dailyText(c.result), c.text);
    }
}

// The text goes to the platform's share alone, with no picture; "tweeted" only when it went out.
TEST(DailyShare, TheTextAloneGoesToTheSharePlatform) {
    struct Case {
        bool shareable, sendable, sent;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.shareable) + std::to_string(c.sendable));
        testsupport::World world;
        auto* recording = dynamic_cast<native::Recording*>(&native::backend());
        ASSERT_NE(recording, nullptr);
        recording->setShareable(c.shareable);
        recording->setShareSent(c.sendable);
        settings::set("tweeted", false);
        EXPECT_EQ(game::share::sendText("result"), c.sent);
        EXPECT_EQ(settings::isTrue("tweeted"), c.sent);
        EXPECT_EQ(recording->clipboard(), c.sent ? "result" : "");
        if (c.shareable) {
            ASSERT_EQ(recording->shares().size(), 1u);
            EXPECT_TRUE(recording->shares().front().picture.empty());
            EXPECT_EQ(recording->shares().front().text, "result");
        }
        EXPECT_TRUE(recording->alerts().empty());
    }
}

}  // namespace
