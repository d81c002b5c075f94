/*
 * Checks how a command line becomes options, an error or a note, without starting the game. The
 * parse() helper feeds arguments to app::parseOptions() together with two sample game options. A
 * good line leaves the error empty and fills the options; a bad one gives a message, of which the
 * tests compare the telling part. The last tests cover the date range a game can pass in and the
 * usage text, which has to list the game's options beside the built-in ones.
 */
#include <gtest/gtest.h>

#include "engine/backends/Options.hpp"
#include "tests/support/Label.hpp"

namespace {

// An empty value name makes --editor a plain flag, while --events takes a FILE. The last field
// says whether the option is work enough for a headless run: true for --editor, false for
// --events.
std::vector<app::ExtraOption> gameOptions() {
    return {
        {"--editor", "", "level editor", [](const std::string&) { return std::string(); }, true},
        {"--events", "FILE", "events file", [](const std::string&) { return std::string(); }, false},
    };
}

app::ParseResult parse(std::vector<std::string> args) {
    // The parsed extras point back at these entries, as first->name shows, so the list is static
    // and outlives each result.
    static const auto extras = gameOptions();
    return app::parseOptions(args, extras);
}

TEST(Options, DefaultsAreTheIPhoneProfileInAWindow) {
    auto result = parse({});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.model, "iPhone");
    EXPECT_EQ(result.options.pixelWidth, 750);
    EXPECT_EQ(result.options.pixelHeight, 1334);
    EXPECT_FALSE(result.options.headless);
    EXPECT_FALSE(result.options.simulator);
    EXPECT_FALSE(result.options.language.has_value());
    EXPECT_FALSE(result.options.seed.has_value());
    EXPECT_TRUE(result.options.documents.empty());
}

TEST(Options, GoodCommandLinesSetTheirValues) {
    auto result =
        parse({"--documents", "/tmp/docs", "--device=Kindle Fire", "--pixels", "800x1280", "--language",
               "pt-BR", "--date", "2024-02-29", "--seed", "18446744073709551615", "--simulator", "--switch",
               "DEMO", "--switch=DEBUG_PATH=3", "--headless", "--script", "play.txt"});
    ASSERT_EQ(result.error, "");
    const auto& o = result.options;
    EXPECT_EQ(o.documents, "/tmp/docs");
    EXPECT_EQ(o.model, "Kindle Fire");
    EXPECT_EQ(o.pixelWidth, 800);
    EXPECT_EQ(o.pixelHeight, 1280);
    EXPECT_EQ(o.language, "pt-BR");
    ASSERT_TRUE(o.date.has_value());
    // The fields follow the C library's tm: years count from 1900, so 2024 is 124, and months from
    // 0, so February is 1.
    EXPECT_EQ(o.date->tm_year, 124);
    EXPECT_EQ(o.date->tm_mon, 1);
    EXPECT_EQ(o.date->tm_mday, 29);
    EXPECT_EQ(o.date->tm_wday, 4);  // a Thursday
    // The largest 64-bit unsigned value is still accepted; the next number up is refused in the
    // table of bad lines.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.simulator);
    // A bare switch gets the value "true". In --switch=DEBUG_PATH=3 the first equals sign ends the
    // option's name and the second splits the switch.
    EXPECT_EQ(o.switches, (std::map<std::string, std::string>{{"DEMO", "true"}, {"DEBUG_PATH", "3"}}));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "play.txt");
}

// Not an error: the run goes on without the switches, and the note tells the user which option
// they need.
TEST(Options, SwitchesWithoutTheSimulatorAreDroppedWithANote) {
    auto result = parse({"--switch", "DEMO"});
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.options.switches.empty());
    ASSERT_EQ(result.options.notes.size(), 1u);
    EXPECT_NE(result.options.notes[0].find("--simulator"), std::string::npos);
}

// The extras keep the order of the command line, --events first, although --editor is registered
// first. With no script given, --headless is accepted because --editor counts as work.
TEST(Options, GameOptionsAreKeptInOrderAndOneMayStandInForTheScript) {
    auto result = parse({"--events", "e.json", "--headless", "--editor"});
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.options.extras.size(), 2u);
    EXPECT_EQ(result.options.extras[0].first->name, "--events");
    EXPECT_EQ(result.options.extras[0].second, "e.json");
    EXPECT_EQ(result.options.extras[1].first->name, "--editor");
    EXPECT_TRUE(result.options.headlessWork);
}

struct BadLine {
    std::vector<std::string> args;
    std::string message;  // a part of the error
};

void PrintTo(const BadLine& c, std::ostream* out) {
    std::string joined;
    for (const auto& a : c.args) joined += (joined.empty() ? "" : " ") + a;
    *out << testsupport::label(joined);
}

class BadOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadOptions, AreRefusedWithAClearMessage) {
    auto result = parse(GetParam().args);
    // An empty error cannot contain the expected text, so a line that is wrongly accepted fails
    // here too.
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << "error: " << result.error;
}

// Several rows sit at an edge: a width of 0, a height with too many digits, a year of two digits,
// and a seed one above the 64-bit maximum. An equals sign with nothing after it counts as a
// missing value. The 9LIVES row includes --simulator because switches are dropped without it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    ::testing::Values(
        BadLine{{"--bogus"}, "unknown option --bogus"}, BadLine{{"stray"}, "unexpected argument 'stray'"},
        BadLine{{"--pixels"}, "--pixels needs a value (WxH)"}, BadLine{{"--pixels", "750"}, "WxH"},
        BadLine{{"--pixels", "0x1334"}, "WxH"}, BadLine{{"--pixels", "750x99999"}, "WxH"},
        BadLine{{"--pixels", "-750x1334"}, "WxH"}, BadLine{{"--date", "2023-02-29"}, "calendar day"},
        BadLine{{"--date", "2024-13-01"}, "calendar day"}, BadLine{{"--date", "24-12-01"}, "calendar day"},
        BadLine{{"--seed", "-1"}, "whole number"}, BadLine{{"--seed", "12ab"}, "whole number"},
        BadLine{{"--seed", "18446744073709551616"}, "whole number"},
        BadLine{{"--language", "english!"}, "language code"}, BadLine{{"--language="}, "needs a value"},
        BadLine{{"--simulator", "--switch", "9LIVES"}, "NAME or NAME=VALUE"},
        BadLine{{"--simulator=yes"}, "--simulator takes no value"},
        BadLine{{"--script", "a.txt"}, "--script runs only with --headless"},
        BadLine{{"--headless"}, "--headless needs --script FILE or --editor"},
        BadLine{{"--events"}, "--events needs a value (FILE)"}));

TEST(Options, ADateOutsideTheGamesRangeIsRefusedNamingTheRange) {
    // Both ends belong to the range, so its first and last days are accepted and 1969-12-31 is
    // not.
    const app::DateRange range{{1970, 1, 1}, {9999, 12, 31}};
    struct Case {
        const char* date;
        bool good;
    };
    for (const auto& c : {Case{"1970-01-01", true}, Case{"9999-12-31", true}, Case{"1969-12-31", false},
                          Case{"1900-01-01", false}, Case{"0001-01-01", false}}) {
        auto result = app::parseOptions({"--date", c.date}, {}, range);
        EXPECT_EQ(result.error.empty(), c.good) << c.date << ": " << result.error;
        // A refused date must also leave the option unset, so that no caller picks up a day
        // outside the range.
        EXPECT_EQ(result.options.date.has_value(), c.good) << c.date;
        if (!c.good) {
            EXPECT_NE(result.error.find("from 1970-01-01 to 9999-12-31"), std::string::npos) << result.error;
        }
    }
}

// The entry that names --editor beside --script is built from the game's options: --events is
// missing from it because it does not count as headless work.
TEST(Options, UsageNamesEveryOptionTheDefaultProfileAndTheGameOptions) {
    std::string text = app::usage("tessiva3", gameOptions());
    for (const char* name :
         {"--documents DIR", "--device MODEL", "--pixels WxH", "--language xx", "--date YYYY-MM-DD",
          "--seed N", "--simulator", "--switch NAME[=VALUE]", "--headless", "--script FILE", "--help",
          "--editor", "--events FILE", "750x1334", "needs --script FILE or --editor"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
