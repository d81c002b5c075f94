// The look the game gives its alerts: its own faces (the international one in other languages, so
// every script draws) and colours whose captions and buttons stand out.
#include <gtest/gtest.h>

#include "engine/native/AlertView.hpp"
#include "engine/native/Native.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/startup.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/World.hpp"

namespace {

// Carries over the three colour channels and nothing else, so the contrast checks below compare
// plain colours.
colors::RGB rgb(const display::Color& c) {
    return {c.r, c.g, c.b};
}

TEST(AlertStyle, AlertsAreSetInTheGamesFacesWithCaptionsAndButtonsThatStandOut) {
    for (const char* language : {"en", "ja", "fr"}) {
        SCOPED_TRACE(language);
        testsupport::World world;
        // The language is set before the cache call and before the alert is built, since the faces
        // checked below depend on it.
        globals::setLanguage(language);
        globals::setLanguageCache();
        native::setAlertStyle(startup::alertStyle);
        // Comes before showAlert so that the alert is still up when current() is asked for its
        // view.
        world.native().holdNext();
        native::showAlert("Reset Game", "Are you sure you want to reset the game?", {"No", "Yes"}, nullptr);
        auto view = native::alert_view::current();
        ASSERT_NE(view, nullptr);
        const auto& raleway = fonts::families().raleway;
        // The std::string makes this compare characters; == on two const char pointers would
        // compare addresses.
        const bool english = std::string(language) == "en";
        for (const auto& text : view->texts()) {
            if (english)
                EXPECT_TRUE(text->font() == raleway.at("bold") || text->font() == raleway.at("regular"))
                    << text->font();
            else
                EXPECT_EQ(text->font(), fonts::getInternationalFont());
        }
        // The same function that was installed above, called directly to read the colours under
        // this round's language.
        const native::AlertStyle style = startup::alertStyle();
        // Captions on buttons and buttons on the panel need 3:1; the message and title, read as
        // text on the panel, need the stricter 4.5:1.
        EXPECT_GE(clearmarks::contrastRatio(rgb(style.button), rgb(style.buttonLabel)), 3.0);
        EXPECT_GE(clearmarks::contrastRatio(rgb(style.button), rgb(style.panel)), 3.0);
        EXPECT_GE(clearmarks::contrastRatio(rgb(style.message), rgb(style.panel)), 4.5);
        EXPECT_GE(clearmarks::contrastRatio(rgb(style.title), rgb(style.panel)), 4.5);
        native::setAlertStyle(nullptr);
    }
}

TEST(AlertStyle, TheEnginesOwnNoticesSpeakThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* english;
        const char* shown;
    };
    // The English case expects the same text before and after, so installing the style must leave
    // it unchanged.
    for (const Case& c :
         {Case{"fr", "Not saved", "Non enregistré"}, Case{"ja", "Cannot open the link", "リンクを開けません"},
          Case{"en", "Picture saved", "Picture saved"}}) {
        SCOPED_TRACE(c.language);
        testsupport::World world;
        testsupport::ServiceResources resources;  // the built translations
        globals::setLanguage(c.language);
        globals::setLanguageCache();
        // The language is already set here, so for "fr" the English "Not saved" still comes back;
        // only the style installed next turns it into "Non enregistré".
        EXPECT_EQ(native::localized(c.english), c.english);  // no style installed: English
        native::setAlertStyle(startup::alertStyle);
        EXPECT_EQ(native::localized(c.english), c.shown);
        // Each round starts by expecting English with no style installed, so the style is taken
        // out again here.
        native::setAlertStyle(nullptr);
    }
}

}  // namespace
