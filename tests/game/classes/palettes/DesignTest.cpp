// The palette design's reader with its daily palettes: what it accepts, what it turns away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/classes/palettes/Design.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = TESSIVA_SOURCE_DIR;

TEST(PaletteDesign, DailyPalettesReadBackAsWrittenAndMalformedOnesAreTurnedAway) {
    // The hue of 40.5 is there so that a fraction has to survive the trip through text as well.
    auto palette = palettes::Palette::fromHusl({{10, 50, 30}, {40.5, 60, 60}, {80, 70, 90}});
    // The key is the number of rows, so this palette of three colours has to be filed under 3.
    const auto text = palettes::dailyPalettesText({{3, {palette}}});
    auto read = palettes::parseDailyPalettes(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->at(3).size(), 1u);
    EXPECT_EQ(read->at(3)[0].toJson(), palette.toJson());
    // The texts run from no JSON at all down to one wrong number. Key "1" matches its single row
    // and is still refused, so one row is too few, while under "2" the refusals are a row count
    // that differs from the key, a row of two numbers, a hue of 400, a negative saturation, a
    // lightness of 101, a string for a number, and 1e999, which no double can hold.
    for (const char* bad :
         {"", "[]", "{}", R"({"palettes": []})", R"({"palettes": {"3": []}})",
          R"({"palettes": {"x": [[[1, 2, 3]]]}})", R"({"palettes": {"10": [[[1, 2, 3]]]}})",
          R"({"palettes": {"1": [[[1, 2, 3]]]}})", R"({"palettes": {"2": [[[1, 2, 3]]]}})",
          R"({"palettes": {"2": [[[1, 2, 3], [1, 2]]]}})",
          R"({"palettes": {"2": [[[1, 2, 3], [400, 2, 3]]]}})",
          R"({"palettes": {"2": [[[1, 2, 3], [1, -2, 3]]]}})",
          R"({"palettes": {"2": [[[1, 2, 3], [1, 2, 101]]]}})",
          R"({"palettes": {"2": [[[1, 2, 3], ["1", 2, 3]]]}})", R"({"palettes": {"2": [[[1, 2, 3], 7]]}})",
          R"({"palettes": {"2": [[[1, 2, 3], [1, 2, 1e999]]]}})"})
        EXPECT_FALSE(palettes::parseDailyPalettes(bad)) << bad;
}

TEST(PaletteDesign, TheDailyPalettesMustBeAReadableFileBesideTheDesign) {
    const fs::path folder = fs::temp_directory_path() / "tessiva-design-test";
    // A failed ASSERT returns before the removal at the end, so leftovers of an earlier run are
    // cleared here first.
    fs::remove_all(folder);
    fs::create_directories(folder / "inner");
    std::ifstream shipped(SOURCE / "content" / "palettes" / "design.json");
    auto design = nlohmann::json::parse(shipped);
    // Only the "daily" entry changes between calls, so a refusal comes from that name alone. The
    // unnamed stream closes at the end of its statement, which puts the whole file on disk before
    // readDesign opens it.
    auto write = [&](const std::string& daily) {
        design["daily"] = daily;
        std::ofstream(folder / "inner" / "design.json") << design.dump();
        return palettes::readDesign((folder / "inner" / "design.json").string());
    };
    // The outer file holds the same valid text as the inner one, so "../daily.json" can only be
    // refused for where it lies. The broken file lies in the right place but has one row under
    // "2".
    std::ofstream(folder / "daily.json") << R"({"palettes": {"2": [[[1, 2, 30], [1, 2, 60]]]}})";
    std::ofstream(folder / "inner" / "daily.json") << R"({"palettes": {"2": [[[1, 2, 30], [1, 2, 60]]]}})";
    std::ofstream(folder / "inner" / "broken.json") << R"({"palettes": {"2": [[[1, 2, 30]]]}})";
    auto read = write("daily.json");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->daily.at(2).size(), 1u);
    for (const char* elsewhere :
         {"../daily.json", "/etc/passwd", "inner/daily.json", "..", "missing.json", "broken.json"})
        EXPECT_FALSE(write(elsewhere)) << elsewhere;
    // Asked not to, the reader leaves the daily palettes unread (the palette tool designs them).
    design["daily"] = "missing.json";
    std::ofstream(folder / "inner" / "design.json") << design.dump();
    auto without = palettes::readDesign((folder / "inner" / "design.json").string(), false);
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->daily.empty());
    fs::remove_all(folder);
}

}  // namespace
