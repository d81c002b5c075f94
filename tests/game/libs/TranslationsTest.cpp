/*
 * Checks the shipped translation table for gaps, the lookups for what they fall back to, and the
 * two table readers against each other. translations::lookup returns an empty result where a text
 * is missing, while globals::translate hands back the key, so a player sees English at worst.
 * Table, language and resource directory are shared state. The tests that use them therefore begin
 * with a ShellState, and the two that point the resource directory at a table of their own reload
 * after the switch, then switch back and reload again for the tests that follow.
 */
#include "game/libs/translations.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ShellState.hpp"

namespace {

// Every text the game hands to translate; each must have an entry.
const char* const kKeysTheGameUses[] = {
    "Enjoying Tessiva 3?",
    "Would you mind rating Tessiva 3? It helps so much.  Thank you!",
    "Yes!",
    "Remind Me Later",
    "Never",
    "New Levels Coming",
    "Would you like to know when new levels are available?",
    "No",
    "Reset Game",
    "Are you sure you want to reset the game?",
    "Yes",
    "music volume",
    "effects volume",
    "send feedback",
    "view tutorial",
    "reset game",
    "handcrafted by",
    "music by",
    "download",
    "stream",
    "chapter",
    "a winter collection",  // the holiday chapter's series
    "swipe to select a chapter",
    "swipe to select a level",
    "complete the previous chapter to unlock",
    "saving wallpaper",
    "wallpaper saved",
    "headphones recommended",
    "tap to continue",
    "A consistent, orderly or",
    "pleasing arrangement of parts",
    "current",
    "best",
    "next level",
    "continue",
    "share",
    "Tessiva 3 · daily {date}",  // a daily level's shared result
    "{used} of {swaps} swaps",
    "{n} hint",
    "{n} hints",
    "streak {n}",
    "Copied",  // a text shared on the clipboard
    "Your result is on the clipboard, ready to paste.",
    "Not copied",
    "The clipboard would not take your result.",
    "wallpaper",
    "you may only undo your most recent move",
    "Hints are available only until",
    "you make your first move.",
    "To use a hint, restart the level.",
    "processing",
    "hint",
    "hints",
    "go ahead and solve the puzzle!",
    "tap the hint button to try it...",
    "hints can be used to",
    "provide a head start...",
    "they remain available until",
    "you make your first move",
    "hints are automatically reapplied",
    "when you restart a level",
    "Show me how to play",
    "I know how to play",
    "each level contains a palette of colors",
    "that blend together in tessiva",
    "your objective:",
    "put each palette back together",
    "each block shows how many",
    "times it must be moved",
    "tap this block",
    "next, tap this block",
    "notice how the blocks swap places",
    "move once",
    "move twice",
    "still one move left",
    "placed correctly!",
    "important!",
    "blocks can only move",
    "vertically or horizontally",
    "if a block's final move ends up",
    "in the wrong row in a palette,",
    "you must undo or restart...",
    "blocks moved incorrectly turn black",
    "let's undo that last move...",
    "undo",
    "during gameplay you may",
    "undo your most recent move,",
    "pause or restart the level...",
    "pause",
    "restart",
    "view each palette as often as needed",
    "need to view the palette?",
    "tap below and hold for a moment...",
    "for now, let's pause...",
    "to exit to the main menu tap here",
    "tap here to continue tutorial",
    "replay tutorial anytime via settings",
    "tutorial complete!",
    "go ahead and solve the puzzle...",
    "enjoy the game!",
};

TEST(Translations, EveryEntryHasAllTenLanguages) {
    ShellState state;
    const auto& table = translations::table();
    // An empty or badly shortened table would pass the loop below without a single check, so its
    // size is tested first.
    ASSERT_GE(table.size(), std::size(kKeysTheGameUses));
    for (const auto& [key, record] : table.items()) {
        for (const char* code : globals::LOCALIZATIONS) {
            auto text = translations::lookup(key, code);
            ASSERT_TRUE(text.has_value()) << key << " lacks " << code;
            EXPECT_FALSE(text->empty()) << key << " is empty in " << code;
        }
        // The loop above found each language of the game, so an equal count means that the record
        // holds no others.
        EXPECT_EQ(record.size(), globals::LOCALIZATIONS.size()) << key << " has a language the game lacks";
        // Keys are the English texts themselves, and the English entry must repeat its key
        // exactly.
        EXPECT_EQ(*translations::lookup(key, "en"), key);
    }
}

TEST(Translations, EveryKeyTheGameUsesResolves) {
    ShellState state;
    for (const char* key : kKeysTheGameUses) EXPECT_TRUE(translations::hasEntry(key)) << key;
}

// Keys are matched exactly, letter case and punctuation included. "Reset Game" and "reset game"
// are two entries, a button or title and a menu line, and folding case would merge them.
TEST(Translations, KeysDifferByCase) {
    ShellState state;
    const std::pair<const char*, const char*> pairs[] = {
        {"Reset Game", "reset game"},
        {"hints", "Hints are available only until"},
        {"Yes", "Yes!"},
    };
    for (auto [a, b] : pairs) {
        EXPECT_TRUE(translations::hasEntry(a)) << a;
        EXPECT_TRUE(translations::hasEntry(b)) << b;
        EXPECT_EQ(translations::lookup(a, "en"), a);
        EXPECT_EQ(translations::lookup(b, "en"), b);
    }
    // A third spelling of the same words has no entry and must not be matched to one of the other
    // two.
    EXPECT_FALSE(translations::hasEntry("RESET GAME"));
}

TEST(Translations, MissingLanguageOrEntryFallsBackToTheKey) {
    ShellState state;
    EXPECT_EQ(translations::lookup("Never", "fr"), "Jamais");
    // The key exists but the language does not, and lookup reports this as an empty result instead
    // of falling back itself.
    EXPECT_FALSE(translations::lookup("Never", "sv").has_value());
    ShellState::setSimulator(true);
    globals::Switches asked;
    asked.DEBUG = true;
    asked.TEST_LANGUGAGE = "sv";  // a code the table lacks
    globals::setSwitches(asked);
    EXPECT_EQ(globals::translate("Never"), "Never");
    // A text put together at run time, number included, comes back unchanged as well.
    EXPECT_EQ(globals::translate("processing 2 hints"), "processing 2 hints");
}

// The shipped table is read directly, and a text read directly gives the full reader's table; what
// the direct reading declines, the full reader still reads (or refuses) as before.
TEST(Translations, DirectReadingGivesTheFullReadersTable) {
    // Binary mode keeps the bytes as they are in the file, so both readers are compared on exactly
    // what was shipped.
    std::ifstream in(std::filesystem::path(TESSIVA_RESOURCES_DIR) / "translations.json", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened gives an empty string, which this stops before it is used as
    // a case.
    ASSERT_GT(shipped.size(), 1000u);
    struct Case {
        const char* name;
        std::string text;
        bool direct;  // taken by the direct reading
        bool valid;   // a JSON object to the full reader
    };
    // The rows form three groups: texts both readers take, valid JSON that the direct reading
    // leaves to the full reader, and texts both refuse. No row is direct without being valid,
    // since the quick way must never accept what the full reader would reject.
    const Case cases[] = {
        {"the shipped table", shipped, true, true},
        {"empty table", "{}", true, true},
        {"blanks between every token", " \t{\r\n \"a\" :\n{ \"fr\" : \"b\" , \"de\":\"c\"} , \"d\":{ } }\n",
         true, true},
        {"simple escapes", R"({"a \"q\"": {"fr": "x\\y\/z\b\f\n\r\t"}})", true, true},
        {"four-byte and CJK text", "{\"a\": {\"ja\": \"\xe3\x81\xaf\xf0\x9f\x98\x80\x7f\"}}", true, true},
        {"unicode escape", R"({"a": {"fr": "\u00e9\ud83d\ude00"}})", false, true},
        {"entry named twice", R"({"a": {"fr": "b"}, "a": {}})", false, true},
        {"language named twice", R"({"a": {"fr": "b", "fr": "c"}})", false, true},
        {"entry not a record", R"({"a": "b", "c": {"fr": "d"}})", false, true},
        {"text not a string", R"({"a": {"fr": 3, "de": "e"}})", false, true},
        {"byte order mark", "\xef\xbb\xbf{\"a\": {}}", false, true},
        {"unknown escape", R"({"a": {"fr": "\q"}})", false, false},
        {"trailing comma", R"({"a": {"fr": "b"},})", false, false},
        {"after the table", R"({"a": {}} {})", false, false},
        {"cut short", R"({"a": {"fr": "b"})", false, false},
        {"not an object", R"(["a"])", false, false},
        {"raw line break in a text", "{\"a\": {\"fr\": \"b\nc\"}}", false, false},
        {"overlong form", "{\"a\": {\"fr\": \"\xc0\x80\"}}", false, false},
        {"surrogate in UTF-8", "{\"a\": {\"fr\": \"\xed\xa0\x80\"}}", false, false},
        {"past U+10FFFF", "{\"a\": {\"fr\": \"\xf4\x90\x80\x80\"}}", false, false},
        {"cut sequence", "{\"a\": {\"fr\": \"\xe3\x81\"}}", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto direct = translations::readPlain(c.text);
        auto full = translations::readFull(c.text);
        EXPECT_EQ(direct.has_value(), c.direct);
        EXPECT_EQ(full.has_value(), c.valid);
        // Equal results are asked for only where the direct reading gave one; for the rows it
        // declined, the two flags above are the whole test.
        if (direct) {
            EXPECT_EQ(direct, full);
        }
    }
}

// A table the direct reading declines is still read by the full reader, its well-formed entries kept.
TEST(Translations, TableInTheFullFormIsStillRead) {
    ShellState state;
    auto other = state.documents.path() / "res";
    std::filesystem::create_directory(other);
    // The unicode escape makes the direct reading decline this file, so the full reader has to
    // take over. "Yes" holds a bare string instead of a record of languages and is the entry to be
    // dropped.
    std::ofstream(other / "translations.json") << R"({"Never": {"fr": "Jamais \u00e9"}, "Yes": "Oui"})";
    files::setDirectory(files::Directory::Resource, other);
    // The table stays in memory, so changing the directory has no effect on lookups until it is
    // reloaded.
    translations::reload();
    globals::setLanguage("fr");
    globals::setLanguageCache();
    EXPECT_EQ(globals::translate("Never"), "Jamais \xc3\xa9");
    EXPECT_FALSE(translations::hasEntry("Yes"));
    // The kept table equals one that never had the bad entry, so nothing of "Yes" is left behind.
    EXPECT_EQ(translations::table(), nlohmann::json::parse(R"({"Never": {"fr": "Jamais \u00e9"}})"));
    // The directory outlasts this test and must point at the shipped table again for the next one.
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    translations::reload();
}

TEST(Translations, CorruptTableLeavesTextsUntranslated) {
    ShellState state;
    auto broken = state.documents.path() / "res";
    std::filesystem::create_directory(broken);
    // The text breaks off after its first entry. That entry is complete, but a table that does not
    // parse is dropped as a whole, so "Never" stays untranslated even in French.
    std::ofstream(broken / "translations.json") << "{\"Never\": {\"fr\": \"Jamais\"}, ";
    files::setDirectory(files::Directory::Resource, broken);
    translations::reload();
    globals::setLanguage("fr");
    globals::setLanguageCache();
    EXPECT_EQ(globals::translate("Never"), "Never");
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    translations::reload();
    // The language is still French here, so the reload alone brings the translation back, and the
    // failed read has left nothing behind.
    EXPECT_EQ(globals::translate("Never"), "Jamais");
}

}  // namespace
