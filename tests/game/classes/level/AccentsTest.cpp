// The level menu's ink over each palette row: black over a light row and white over a dark one,
// a shade of the row's own hue in the holiday chapter, always readable on the row, and white with
// no row count when the record has no such row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/classes/level/Accents.hpp"
#include "game/libs/colors.hpp"

namespace {

using game::level::Accents;

game::Data::RecordPtr record(const nlohmann::json& hues) {
    return std::make_shared<game::Data::Record>(nlohmann::json{{"h", hues}});
}

bool same(const colors::RGB& a, const colors::RGB& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(LevelMenuAccents, EachRowGetsInkThatReadsOnIt) {
    const auto hues = nlohmann::json::array({
        {{"id", 1}, {"hsl", {{"h", 60}, {"s", 80}, {"l", 85}}}},   // light
        {{"id", 2}, {"hsl", {{"h", 240}, {"s", 70}, {"l", 20}}}},  // dark
        {{"id", 3}, {"hsl", {{"h", 120}, {"s", 40}, {"l", 50}}}, {"p", true}},
    });
    struct Case {
        std::string chapter;
        int row;
    };
    for (const Case& c : {Case{"enlighten", 1}, Case{"enlighten", 2}, Case{"enlighten", 3},
                          Case{"holiday", 1}, Case{"holiday", 2}, Case{"holiday", 3}}) {
        SCOPED_TRACE(c.chapter + " row " + std::to_string(c.row));
        const Accents accents(record(hues), c.chapter);
        EXPECT_EQ(accents.rowCount(), 3);
        const auto& hsl = hues[c.row - 1]["hsl"];
        const bool pastel = hues[c.row - 1].value("p", false);
        const auto ground =
            colors::hslToRGB(hsl["h"].get<double>(), hsl["s"].get<double>(), hsl["l"].get<double>(), pastel);
        const auto ink = accents.get(c.row);
        EXPECT_GE(colors::contrastRatio(ink, ground), colors::kMarkContrastAim - 1e-6);
        const bool plain = same(ink, {0, 0, 0}) || same(ink, {1, 1, 1});
        if (c.chapter == "holiday") {
            EXPECT_FALSE(plain);
        } else if (c.row == 1) {
            EXPECT_TRUE(same(ink, {0, 0, 0}));
        } else if (c.row == 2) {
            EXPECT_TRUE(same(ink, {1, 1, 1}));
        }
    }
}

TEST(LevelMenuAccents, AMissingRowOrRecordGivesWhite) {
    const auto hues = nlohmann::json::array({{{"id", 1}, {"hsl", {{"h", 60}, {"s", 80}, {"l", 85}}}},
                                             {{"id", 2}},  // no colour
                                             {{"id", 3}, {"hsl", "not a colour"}}});
    const Accents accents(record(hues), "enlighten");
    for (int row : {0, 2, 3, 4}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(same(accents.get(row), {1, 1, 1}));
    }
    const Accents none(nullptr, "enlighten");
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_TRUE(same(none.get(1), {1, 1, 1}));
    EXPECT_EQ(Accents(record("not a list"), "holiday").rowCount(), 0);
}

}  // namespace
