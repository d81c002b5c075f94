// Sharing a solved level: only a bare picture name inside its folder reaches the share sheet,
// "tweeted" is stored only for a share that was sent, and a platform that cannot show the sheet
// answers with its alert alone.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "game/classes/level/Share.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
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

}  // namespace
