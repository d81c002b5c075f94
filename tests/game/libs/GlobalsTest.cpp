/*
 * Checks the game's shared helpers: the starting chapter by date, the language and its cache,
 * translation, chapter lookup, dot layouts, the rating gate, the background colour and the debug
 * switches. Tests that touch settings or device facts build a ShellState first, and table tests of
 * this kind often build one per row so that no row inherits stored values. A language passes from
 * the device preference to the setting and then to the cache, and the cache must be refreshed by
 * hand after a direct change of the setting. Switches are remembered as asked, but what they yield
 * is decided when they are read, depending on the simulator fact. The dot layouts are plain
 * geometry and need no state.
 */
#include "game/libs/globals.hpp"

#include <gtest/gtest.h>

#include "game/classes/level/MoveCountPositions.hpp"
#include "game/libs/data/settings.hpp"
#include "tests/support/ShellState.hpp"

namespace {

// The rows sit on both edges of the holiday season: 19 November gives chapter 2 and 20 November
// gives 1, then 31 January still gives 1 and 1 February gives 2. The season runs over the year's
// end, so the date cannot be tested as one range of months within a year.
TEST(Globals, InitialPathByDate) {
    struct Case {
        int year, month, day, expected;
    };
    const Case cases[] = {
        {2026, 11, 19, 2}, {2026, 11, 20, 1}, {2026, 12, 1, 1}, {2026, 12, 31, 1}, {2027, 1, 1, 1},
        {2027, 1, 31, 1},  {2027, 2, 1, 2},   {2026, 6, 15, 2}, {2026, 10, 31, 2},
    };
    for (const auto& c : cases) {
        ShellState state;
        ShellState::setDate(c.year, c.month, c.day);
        EXPECT_EQ(globals::getInitialPathID(), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The region after "-" or "_" is ignored and case is folded, so "ZH-Hans" becomes "zh" and "ko_KR"
// becomes "ko". A language the game does not offer ("sv-SE"), an empty preference and one that is
// too short ("e") fall back to "en".
TEST(Globals, LanguageFromDevicePreference) {
    const std::pair<const char*, const char*> cases[] = {
        {"pt-BR", "pt"}, {"sv-SE", "en"}, {"ZH-Hans", "zh"}, {"fr-CA", "fr"}, {"ja", "ja"},
        {"ko_KR", "ko"}, {"", "en"},      {"e", "en"},       {"DE", "de"},
    };
    for (auto [preference, code] : cases) {
        ShellState state;
        ShellState::setLanguagePreference(preference);
        // This one call fills both the setting and the cache, so no setLanguageCache is needed
        // here, unlike after setLanguage.
        globals::updateLanguage();
        EXPECT_EQ(globals::getLanguage(), code) << preference;
        EXPECT_EQ(settings::getString("language"), code) << preference;
        EXPECT_EQ(globals::getLanguageCache(), code) << preference;
    }
}

// The two kinds are not opposites: Japanese, Chinese and Korean count as international and Asian,
// French and Russian as international alone, and English as neither.
TEST(Globals, LanguageKinds) {
    const std::tuple<const char*, bool, bool> cases[] = {
        {"en", false, false}, {"fr", true, false}, {"ja", true, true},
        {"zh", true, true},   {"ko", true, true},  {"ru", true, false},
    };
    for (auto [code, international, asian] : cases) {
        ShellState state;
        globals::setLanguage(code);
        globals::setLanguageCache();
        EXPECT_EQ(globals::isInternational(), international) << code;
        EXPECT_EQ(globals::isAsian(), asian) << code;
    }
}

// Follows one cache through its life. The first read fills it with "fr", the change to "de" leaves
// it at "fr", and the explicit refresh brings "de". Code that changes the language must therefore
// refresh the cache before anything reads it.
TEST(Globals, CacheFollowsTheSettingOnlyWhenRefreshed) {
    ShellState state;
    globals::setLanguage("fr");
    EXPECT_EQ(globals::getLanguageCache(), "fr");  // filled from the setting when empty
    globals::setLanguage("de");
    EXPECT_EQ(globals::getLanguageCache(), "fr");
    globals::setLanguageCache();
    EXPECT_EQ(globals::getLanguageCache(), "de");
    // The setting now holds a boolean instead of a string. The refresh must cope with that type
    // and fall back to "en" instead of keeping "de".
    settings::set("language", false);  // as a game reset leaves it
    globals::setLanguageCache();
    EXPECT_EQ(globals::getLanguageCache(), "en");
}

// Adds one condition at a time: the test language alone, then with DEBUG, then in the simulator.
// Only the last step changes the answer, and it then overrides the stored "en".
TEST(Globals, TestLanguageNeedsDebugInTheSimulator) {
    ShellState state;
    globals::setLanguage("en");
    globals::Switches asked;
    asked.TEST_LANGUGAGE = "ko";
    globals::setSwitches(asked);
    EXPECT_EQ(globals::getLanguageCache(), "en");
    asked.DEBUG = true;
    globals::setSwitches(asked);
    EXPECT_EQ(globals::getLanguageCache(), "en");  // not the simulator: DEBUG is forced off
    // The switches are not set again here, nor is the cache refreshed. The earlier request is
    // still remembered and takes effect as soon as the simulator fact allows it.
    ShellState::setSimulator(true);
    EXPECT_EQ(globals::getLanguageCache(), "ko");
}

// Padding needs both a table entry and English: "share" becomes " share ", but the French
// "partager" stays bare although pad is true. A text without an entry comes back unchanged in
// either language, also without padding, so a caller can pass text that was never meant for
// translation.
TEST(Globals, Translate) {
    struct Case {
        const char* language;
        const char* text;
        bool pad;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "not in the table", true, "not in the table"},
        {"fr", "not in the table", true, "not in the table"},
        {"en", "share", true, " share "},
        {"en", "share", false, "share"},
        {"fr", "share", true, "partager"},
        {"fr", "Never", false, "Jamais"},
        {"de", "Reset Game", false, "Spiel zurücksetzen"},
        {"ja", "tap to continue", true, "タップして続ける"},
        {"en", "processing 3 hints", true, "processing 3 hints"},
        // Texts that read on into a number, a name or the next line.
        {"ru", "hint", false, "подсказку"},
        {"de", "each level contains a palette of colors", false,
         "Jedes Level enthält eine Palette von Farben,"},
        {"ko", "handcrafted by", false, "제작"},
        {"ja", "pleasing arrangement of parts", false, "心地よい各部の配置"},
    };
    for (const auto& c : cases) {
        ShellState state;
        globals::setLanguage(c.language);
        globals::setLanguageCache();
        EXPECT_EQ(globals::translate(c.text, c.pad), c.expected) << c.language << ": " << c.text;
    }
}

// The match is exact, case included, and a failed lookup gives 1. The result for "nowhere" or
// "Embrace" therefore cannot be told apart from that of "holiday".
TEST(Globals, PathsByName) {
    ShellState state;
    const std::pair<const char*, int> cases[] = {
        {"holiday", 1},   {"enlighten", 2}, {"embrace", 3}, {"enrapture", 4},
        {"endurance", 5}, {"nowhere", 1},   {"", 1},        {"Embrace", 1},
    };
    for (auto [name, id] : cases) EXPECT_EQ(globals::getPathIDByName(name), id) << name;
    EXPECT_EQ(globals::levelCount(1), 50);
    EXPECT_EQ(globals::levelCount(5), 30);
    // A chapter number past the last one has zero levels instead of failing.
    EXPECT_EQ(globals::levelCount(6), 0);
}

// The stored value is JSON and may have any type. Whole numbers that name a chapter are used, as 3
// and 5 are. Out of range (9, 0), text ("2") and a fraction (2.5) all read as the first chapter,
// without rounding or parsing.
TEST(Globals, CurrentPathFromTheSetting) {
    ShellState state;
    EXPECT_EQ(globals::getCurrentPathName(), "holiday");  // absent reads as 1
    const std::pair<nlohmann::json, const char*> cases[] = {
        {3, "embrace"}, {5, "endurance"}, {9, "holiday"}, {0, "holiday"}, {"2", "holiday"}, {2.5, "holiday"},
    };
    for (const auto& [stored, name] : cases) {
        settings::set("lastPathUsed", stored);
        EXPECT_EQ(globals::getCurrentPathName(), name) << stored;
    }
}

// Dots are offsets from the centre, and their order counts because they are compared by index. Up
// to four dots use the size s itself; five spread it by 1.25 (4 gives 5) and six by 1.45 (4 gives
// 5.8). The three dots lie at -h and +h, so with s = 4 the triangle's sides are all 8 long.
TEST(Globals, MoveDotLayoutForEachCount) {
    // h is the height of the three-dot triangle: s * sqrt(3) / 2.
    struct Case {
        int count;
        double size;
        std::vector<globals::DotOffset> dots;
    };
    const Case cases[] = {
        {1, 4, {{0, 0}}},
        {2, 4, {{-4, 0}, {4, 0}}},
        {2, 8, {{-8, 0}, {8, 0}}},
        {3, 4, {{0, -3.4641}, {-4, 3.4641}, {4, 3.4641}}},
        {3, 8, {{0, -6.9282}, {-8, 6.9282}, {8, 6.9282}}},
        {4, 4, {{4, -4}, {-4, -4}, {-4, 4}, {4, 4}}},
        {5, 4, {{0, 0}, {5, -5}, {-5, -5}, {-5, 5}, {5, 5}}},
        {5, 8, {{0, 0}, {10, -10}, {-10, -10}, {-10, 10}, {10, 10}}},
        {6, 4, {{-5.8, 0}, {5.8, 0}, {5.8, -5.8}, {-5.8, -5.8}, {-5.8, 5.8}, {5.8, 5.8}}},
        {6, 8, {{-11.6, 0}, {11.6, 0}, {11.6, -11.6}, {-11.6, -11.6}, {-11.6, 11.6}, {11.6, 11.6}}},
    };
    for (const auto& c : cases) {
        auto layout = globals::getMoveCountLayout(c.count, c.size);
        // Must be an assertion: a shorter layout would be read past its end in the loop below.
        ASSERT_EQ(layout.size(), c.dots.size()) << c.count << " dots, size " << c.size;
        for (size_t k = 0; k < c.dots.size(); ++k) {
            EXPECT_NEAR(layout[k].x, c.dots[k].x, 1e-4)
                << c.count << " dots, size " << c.size << ", dot " << k;
            EXPECT_NEAR(layout[k].y, c.dots[k].y, 1e-4)
                << c.count << " dots, size " << c.size << ", dot " << k;
        }
    }
    // Counts outside 1 to 6 give no dots instead of an error.
    EXPECT_TRUE(globals::getMoveCountLayout(0, 4).empty());
    EXPECT_TRUE(globals::getMoveCountLayout(7, 4).empty());
}

// Unlike getMoveCountLayout, where five dots of size 4 sit at 5, here the first argument fixes the
// spread for the smaller layouts too, so five dots also sit at 5.8. Dots then keep their places as
// the number goes down.
TEST(Globals, MoveDotPositionsAllTakeTheSpacingOfTheCount) {
    // Six dots of the circle picture: every layout of the list is spread by 4 x 1.45 = 5.8, h = 5.0229.
    const std::vector<std::vector<globals::DotOffset>> expected = {
        {{0, 0}},
        {{-5.8, 0}, {5.8, 0}},
        {{0, -5.0229}, {-5.8, 5.0229}, {5.8, 5.0229}},
        {{5.8, -5.8}, {-5.8, -5.8}, {-5.8, 5.8}, {5.8, 5.8}},
        {{0, 0}, {5.8, -5.8}, {-5.8, -5.8}, {-5.8, 5.8}, {5.8, 5.8}},
        {{-5.8, 0}, {5.8, 0}, {5.8, -5.8}, {-5.8, -5.8}, {-5.8, 5.8}, {5.8, 5.8}},
    };
    // Entry i holds the layout for i + 1 dots, so index 0 is the single dot.
    auto layouts = globals::getMoveCountPositions(6, 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(layouts[i].size(), expected[i].size()) << i + 1 << " dots";
        for (size_t k = 0; k < expected[i].size(); ++k) {
            EXPECT_NEAR(layouts[i][k].x, expected[i][k].x, 1e-4) << i + 1 << " dots, dot " << k;
            EXPECT_NEAR(layouts[i][k].y, expected[i][k].y, 1e-4) << i + 1 << " dots, dot " << k;
        }
    }
}

// The order of the checks matters. A count of 14 is refused and stores nothing, 15 opens the gate
// and stores it, and after that even 3 passes because the stored setting decides.
TEST(Globals, RatingGate) {
    ShellState state;
    EXPECT_FALSE(globals::isRatingEnabled(14));
    EXPECT_FALSE(settings::get("ratingEnabled").has_value());
    EXPECT_TRUE(globals::isRatingEnabled(15));
    EXPECT_TRUE(settings::isTrue("ratingEnabled"));
    EXPECT_TRUE(globals::isRatingEnabled(3));
}

TEST(Globals, BackgroundColour) {
    ShellState state;
    auto white = globals::getBackgroundColor(2);
    // The sum stands for the three components: as each lies between 0 and 1, a total of 3 means
    // white, and 0 below means black.
    EXPECT_EQ(white.r + white.g + white.b, 3);
    settings::set("sleepMode", true);
    // Sleep mode wins over the chapter's own colour, also for 0, which is not a chapter number.
    for (int pathid : {0, 1, 5}) {
        auto black = globals::getBackgroundColor(pathid);
        EXPECT_EQ(black.r + black.g + black.b, 0) << pathid;
    }
}

TEST(Globals, SwitchesAreForcedOffOutsideTheSimulator) {
    ShellState state;
    for (const char* name : {"DEMO", "DEBUG", "DEBUG_HIDE_EFFECTS", "DEBUG_HOLD_CUES", "ENABLE_ALL_LEVELS",
                             "USE_LEVEL_EDITOR", "GENERATE_EASY_LEVELS", "DEBUG_PLAY_LEVEL"}) {
        // The result says that the name is known, not that the switch takes effect: it is true
        // here although the device forces most of these off.
        EXPECT_TRUE(globals::setSwitch(name)) << name;
    }
    EXPECT_FALSE(globals::setSwitch("NO_SUCH_SWITCH"));
    auto device = globals::switches();
    EXPECT_FALSE(device.DEMO || device.DEBUG || device.DEBUG_HIDE_EFFECTS || device.DEBUG_HOLD_CUES ||
                 device.ENABLE_ALL_LEVELS || device.USE_LEVEL_EDITOR || device.DEBUG_PLAY_LEVEL);
    // The exception among the switches asked for: it stays on outside the simulator too.
    EXPECT_TRUE(device.GENERATE_EASY_LEVELS);
    EXPECT_EQ(globals::DATA_DIRECTORY(), files::Directory::Resource);

    // Nothing is asked again after this line. The same requests now show through, and the data
    // directory moves from Resource to Documents.
    ShellState::setSimulator(true);
    auto simulator = globals::switches();
    EXPECT_TRUE(simulator.DEMO && simulator.DEBUG && simulator.DEBUG_HIDE_EFFECTS &&
                simulator.DEBUG_HOLD_CUES && simulator.ENABLE_ALL_LEVELS && simulator.USE_LEVEL_EDITOR &&
                simulator.DEBUG_PLAY_LEVEL);
    EXPECT_EQ(globals::DATA_DIRECTORY(), files::Directory::Documents);
}

TEST(Globals, BuildSettingsGiveTheStoreIdentity) {
    ShellState state;
    std::string id = globals::APP_ID();
    EXPECT_EQ(id.size(), 9u);
    // No character outside the digits is found, so with the size above the id is exactly nine
    // digits. The test checks the form and not the value, which may differ between builds.
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(globals::APP_URL().rfind("https://", 0), 0u);
}

}  // namespace

namespace {

// Switches arrive as text and are read by the type of their target: "true" turns a flag on, "0"
// leaves it off, and "3" becomes a number. No globals::setSwitch call is involved.
TEST(Globals, SwitchesFromTheCommandLine) {
    ShellState state;
    sys::Facts facts = sys::facts();
    // Without the simulator, DEMO and DEBUG would be forced off and the test language would be
    // ignored.
    facts.simulator = true;
    facts.switches = {{"DEMO", "true"},        {"DEBUG", "true"},        {"DEBUG_PATH", "3"},
                      {"DEBUG_LEVEL", "oops"}, {"TEST_LANGUGAGE", "ko"}, {"USE_LEVEL_EDITOR", "0"}};
    sys::setFacts(facts);
    auto s = globals::switches();
    EXPECT_TRUE(s.DEMO);
    EXPECT_TRUE(s.DEBUG);
    EXPECT_FALSE(s.USE_LEVEL_EDITOR);
    EXPECT_EQ(s.DEBUG_PATH, 3);
    EXPECT_EQ(s.DEBUG_LEVEL, 50);  // not a number: the default stays
    EXPECT_EQ(globals::getLanguageCache(), "ko");
}

}  // namespace
