// The fonts module: family names by platform, themes, the international font and theme choice.
#include "game/libs/fonts.hpp"

#include <gtest/gtest.h>

#include "tests/support/ShellState.hpp"

namespace {

// A clean state with a device model and a stored, cached language; the world is reset for that
// model, so the module is rebuilt on next use.
struct FontsState : ShellState {
    // Only the model is changed in the copied facts, and it must be set before resetWorld so that
    // what is rebuilt afterwards sees the new device. The language goes in after the reset, which
    // would otherwise come between storing and reading it. An empty language stores nothing, which
    // is how a first run is set up.
    FontsState(const std::string& model, const std::string& language) {
        sys::Facts facts = sys::facts();
        facts.model = model;
        sys::setFacts(facts);
        engine::resetWorld();
        if (!language.empty()) globals::setLanguage(language);
        globals::setLanguageCache();
    }
};

// Changes the language in the middle of a run. Unlike FontsState it resets nothing, so theme
// records fetched earlier stay in place and can be compared with later ones. Both calls are
// needed, because storing a language does not refresh a cache that is already filled.
void useLanguage(const std::string& code) {
    globals::setLanguage(code);
    globals::setLanguageCache();
}

}  // namespace

// Each family and style is looked up under both models. The two names cannot be derived from each
// other by adding an extension: tangerine bold is "Tangerine-Bold" on iOS but "Tangerine_Bold.ttf"
// on Android, so the table lists both in full.
TEST(Fonts, FamiliesNameFontsByPostScriptNameOrByFileOnAndroid) {
    struct Case {
        const char* family;
        const char* style;
        const char* ios;
        const char* android;
    };
    const Case cases[] = {
        {"raleway", "xlight", "Raleway-ExtraLight", "Raleway-ExtraLight.otf"},
        {"sanfrancisco", "semibold", "SanFranciscoText-Semibold", "SanFranciscoText-Semibold.otf"},
        {"jellyka_delicious", "regular", "JellykaDeliciousCake", "Jellyka-Delicious-Cake.ttf"},
        {"jellyka_saintandrew", "regular", "Jellyka,-Saint-Andrew's-Queen", "Saint-Andrew-Queen.ttf"},
        {"tangerine", "bold", "Tangerine-Bold", "Tangerine_Bold.ttf"},
        {"christmaseve", "regular", "ChristmasEve", "christmaseve.ttf"},
        {"noto", "regular", "NotoSans", "NotoSans-Regular.ttf"},
        {"noto", "zh", "NotoSansCJKsc-DemiLight", "NotoSansCJKsc-DemiLight.otf"},
    };
    for (const char* model : {"iPhone", "Nexus 5"}) {
        FontsState state(model, "en");
        bool android = std::string(model) == "Nexus 5";
        for (const Case& c : cases) {
            const fonts::Family* family = fonts::families().byName(c.family);
            // Stops the test before the pointer is used in the next check. An unknown family gives
            // null, as the helvetica lookup at the end shows.
            ASSERT_NE(family, nullptr) << c.family;
            EXPECT_EQ(family->at(c.style), android ? c.android : c.ios) << c.family << " " << c.style;
        }
    }
    EXPECT_EQ(fonts::families().byName("helvetica"), nullptr);
}

// Japanese, Korean and Chinese each have their own CJK face, while French, Russian and English
// share NotoSans-Italic. English is in the table because the function answers for it too, although
// English themes keep their own faces.
TEST(Fonts, InternationalFontFollowsTheCurrentLanguage) {
    struct Case {
        const char* model;
        const char* language;
        const char* font;
    };
    const Case cases[] = {
        {"iPhone", "ja", "NotoSansCJKjp-DemiLight"}, {"Nexus 5", "ja", "NotoSansCJKjp-DemiLight.otf"},
        {"iPhone", "ko", "NotoSansCJKkr-DemiLight"}, {"iPhone", "zh", "NotoSansCJKsc-DemiLight"},
        {"iPhone", "fr", "NotoSans-Italic"},         {"Nexus 5", "ru", "NotoSans-Italic.ttf"},
        {"iPhone", "en", "NotoSans-Italic"},
    };
    for (const Case& c : cases) {
        FontsState state(c.model, c.language);
        EXPECT_EQ(fonts::getInternationalFont(), c.font) << c.model << " " << c.language;
    }
}

TEST(Fonts, EnglishThemesKeepTheChapterFaces) {
    FontsState state("iPhone", "en");
    const fonts::Themes& themes = fonts::getThemes();
    // Addresses are compared, not contents: English must get the THEMES object itself and not an
    // equal copy.
    EXPECT_EQ(&themes, &fonts::THEMES());
    const fonts::Theme& holiday = themes.at("holiday");
    const fonts::TextStyle& title = holiday.menu.at("title");
    EXPECT_EQ(holiday.fontOf(title), "ChristmasEve");
    EXPECT_EQ(title.size, 48);
    EXPECT_EQ(title.yOffset, 28);
    // A record without a font of its own takes the theme's.
    EXPECT_EQ(holiday.fontOf(holiday.menu.at("level")), "YummyCupcakes");
    // A layout value may be present in one record and missing in its neighbour. In the same menu,
    // captions_lower has an iconOffset of 5 while that of progress tests false.
    const fonts::TextStyle& lower = themes.at("enlighten").menu.at("captions_lower");
    EXPECT_EQ(lower.iconOffset, 5);
    EXPECT_FALSE(themes.at("enlighten").menu.at("progress").iconOffset);
    // fontOf is asked per record, so two texts of one theme can be set in different faces.
    const fonts::Theme& enrapture = themes.at("enrapture");
    EXPECT_EQ(enrapture.fontOf(enrapture.texts.at("series")), "Windsong");
    EXPECT_EQ(enrapture.fontOf(enrapture.texts.at("title")), "Jellyka,-Saint-Andrew's-Queen");
    EXPECT_EQ(themes.at("settings").texts.at("captions").iconOffset, 16);
    EXPECT_EQ(themes.at("about").texts.at("music_by").xOffset, -62);
}

TEST(Fonts, OtherLanguagesTakeTheInternationalThemes) {
    FontsState state("iPhone", "de");
    const fonts::Themes& themes = fonts::getThemes();
    EXPECT_EQ(&themes, &fonts::INTERNATIONAL().THEMES);
    // Seven is the five chapters plus settings and about. The size is asserted first so that a
    // missing theme is reported as such, before the lookups by name.
    ASSERT_EQ(themes.size(), 7u);
    for (const char* chapter : globals::PATH_NAMES) {
        const fonts::Theme& theme = themes.at(chapter);
        const fonts::TextStyle& series = theme.texts.at("series");
        EXPECT_EQ(theme.fontOf(series), "NotoSans-Italic") << chapter;
        EXPECT_EQ(series.size, 14) << chapter;
        EXPECT_EQ(theme.menu.at("captions_lower").iconOffset, -2) << chapter;
    }
    EXPECT_EQ(themes.at("settings").texts.at("captions").yOffset, -3);
    EXPECT_EQ(themes.at("about").texts.at("music_captions").yOffset, 19);
    // Texts that are never translated still read their chapter's own face from THEMES.
    const fonts::Theme& embrace = fonts::THEMES().at("embrace");
    EXPECT_EQ(embrace.fontOf(embrace.texts.at("title")), "Miama");
    EXPECT_EQ(embrace.texts.at("title").size, 118);
}

// The themes reference is taken once and kept across the language change. The test shows that code
// holding such a reference sees the new font, with no need to fetch the themes again.
TEST(Fonts, InternationalThemesFollowALanguageChangeSoTheirFontDrawsItsScript) {
    // Loaded in one language, then the device language changes during the run.
    struct Case {
        const char* model;
        const char* atLoad;
        const char* later;
        const char* font;
    };
    const Case cases[] = {
        {"iPhone", "fr", "ja", "NotoSansCJKjp-DemiLight"},
        {"Nexus 5", "de", "ko", "NotoSansCJKkr-DemiLight.otf"},
        {"iPhone", "ja", "zh", "NotoSansCJKsc-DemiLight"},
        {"iPhone", "ja", "fr", "NotoSans-Italic"},
        {"iPhone", "ru", "es", "NotoSans-Italic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.atLoad << " then " << c.later);
        FontsState state(c.model, c.atLoad);
        const fonts::Themes& themes = fonts::getThemes();
        // Pins the font before the change. For "fr" then "ja" this is NotoSans-Italic, so the
        // later match with the Japanese face proves a real switch. In "ru" then "es" both are the
        // same, which covers a change that needs no new font.
        EXPECT_EQ(themes.at("embrace").font, fonts::internationalFontFor(fonts::families().noto, c.atLoad));
        useLanguage(c.later);
        EXPECT_EQ(fonts::getInternationalFont(), c.font);
        EXPECT_EQ(&fonts::getThemes(), &themes);  // the same records, set in the new font
        for (const char* key : {"about", "settings", "holiday", "embrace"})
            EXPECT_EQ(themes.at(key).font, c.font) << key;
        // SETTINGS is reached apart from THEMES, so its records are checked separately for the new
        // font.
        EXPECT_EQ(fonts::INTERNATIONAL().SETTINGS.at("chapter").font, c.font);
        // Only the font follows the language here; the size of 14 must survive the update.
        EXPECT_EQ(themes.at("endurance").texts.at("series").size, 14);
    }
}

TEST(Fonts, FirstRunWithoutStoredLanguageUsesNotoItalic) {
    FontsState state("iPhone", "");
    EXPECT_EQ(fonts::INTERNATIONAL().THEMES.at("about").font, "NotoSans-Italic");
}
