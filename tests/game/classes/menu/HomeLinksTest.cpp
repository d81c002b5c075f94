// The links of the home menu's sections: ids checked before they go into a link, and the
// feedback e-mail encoded so that nothing in the support address can add fields to it.
#include "game/classes/menu/HomeLinks.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "game/libs/build_settings.hpp"
#include "game/libs/device.hpp"
#include "tests/support/ResourceFolder.hpp"
#include "tests/support/ShellState.hpp"

namespace {

// Build settings of the test's own, and the device to read them on.
struct LinksWorld {
    // The members are built before this body runs, so the resource folder already exists when the
    // settings are written into it. Each reload has to follow the change it is meant to pick up:
    // the JSON file before build_settings::reload(), the facts before device::reload(). The facts
    // start as a copy of the current ones, so only the model differs.
    explicit LinksWorld(const nlohmann::json& values, const std::string& model = "iPhone") {
        std::ofstream(resources.root() / "build-settings.json") << values.dump();
        build_settings::reload();
        sys::Facts facts = sys::facts();
        facts.model = model;
        sys::setFacts(facts);
        device::reload();
    }
    ~LinksWorld() { build_settings::reload(); }
    ShellState shell;
    testsupport::ResourceFolder resources;
};

}  // namespace

TEST(HomeLinks, StoreIdsAndPackageNamesMustHaveTheirForm) {
    struct Case {
        const char* text;
        bool appID, package;
    };
    // An app id is digits only, and 13 of them are too many. A package name needs at least two
    // parts joined by single dots, each starting with a letter, so "com", "com..two" and
    // "com.2two" fail while capitals, underscores and later digits pass. No text here passes both
    // checks.
    for (const Case& c :
         {Case{"604820915", true, false}, Case{"com.tessiva.two", false, true},
          Case{"com.Tessiva_2.x9", false, true}, Case{"", false, false}, Case{"6048 20915", false, false},
          Case{"1234567890123", false, false}, Case{"com", false, false}, Case{"com..two", false, false},
          Case{"com.2two", false, false}, Case{"com.two/../x", false, false},
          Case{"com.two?id=x", false, false}}) {
        EXPECT_EQ(home_links::isAppID(c.text), c.appID) << c.text;
        EXPECT_EQ(home_links::isPackageName(c.text), c.package) << c.text;
    }
}

// The game name is a key prefix: "GOOD" on an iPhone reads GOOD_APP_ID, and on the other two
// stores GOOD_PACKAGE, which is then appended to that store's page address. A malformed id and a
// game with no settings both give an empty string, not a partial link.
TEST(HomeLinks, StorePagesFollowTheDevicesStoreAndRefuseMalformedIds) {
    const nlohmann::json values{{"STORE_PAGE_APPLE", "https://apple.example/app/"},
                                {"STORE_PAGE_GOOGLE", "https://google.example/app/"},
                                {"STORE_PAGE_AMAZON", "https://amazon.example/app/"},
                                {"GOOD_APP_ID", "604820915"},
                                {"GOOD_PACKAGE", "com.example.good"},
                                {"BAD_APP_ID", "604820915&x=1"},
                                {"BAD_PACKAGE", "com.example.bad?x=1"}};
    struct Case {
        const char* model;
        const char* game;
        std::string url;
    };
    for (const Case& c :
         {Case{"iPhone", "GOOD", "https://apple.example/app/604820915"},
          Case{"iPad", "GOOD", "https://apple.example/app/604820915"},
          Case{"Pixel 7", "GOOD", "https://google.example/app/com.example.good"},
          Case{"KFTRWI", "GOOD", "https://amazon.example/app/com.example.good"}, Case{"iPhone", "BAD", ""},
          Case{"Pixel 7", "BAD", ""}, Case{"iPhone", "MISSING", ""}}) {
        // A new world for each case reloads the settings and the device, so one case's model can't
        // carry over into the next.
        LinksWorld w(values, c.model);
        EXPECT_EQ(home_links::storePageURL(c.game), c.url) << c.model << " " << c.game;
    }
}

// The address keeps its "@" and "+", while "?", "=", "&", ":", spaces and line breaks are
// percent-encoded. "\r\nBcc: " therefore becomes "%0D%0ABcc%3A%20" and stays part of the
// recipient. The one bare "?" left is the one that opens the subject. An empty address gives no
// link at all.
TEST(HomeLinks, FeedbackIsOneEncodedMailtoLinkWhateverTheAddressHolds) {
    struct Case {
        const char* address;
        std::string url;
    };
    for (const Case& c :
         {Case{"support@tessiva.example", "mailto:support@tessiva.example?subject=tessiva%203%20feedback"},
          Case{"help+games@x.example?cc=all@y.example&body=hi",
               "mailto:help+games@x.example%3Fcc%3Dall@y.example%26body%3Dhi?subject=tessiva%203%20feedback"},
          Case{"a b@x.example\r\nBcc: c@y.example",
               "mailto:a%20b@x.example%0D%0ABcc%3A%20c@y.example?subject=tessiva%203%20feedback"},
          Case{"", ""}}) {
        LinksWorld w(nlohmann::json{{"SUPPORT_EMAIL", c.address}});
        EXPECT_EQ(home_links::feedbackURL(), c.url) << c.address;
    }
}
