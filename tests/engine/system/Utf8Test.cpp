#include "engine/system/Utf8.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesEachSequenceLength) {
    struct Case {
        const char* text;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"Ab", {U'A', U'b'}},
        {"\xC3\xA9t\xC3\xA9", {U'\u00E9', U't', U'\u00E9'}},   // é, two bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", {U'\u65E5', U'\u672C'}},  // three bytes each
        {"\xF0\x9F\x8E\x84!", {U'\U0001F384', U'!'}},          // four bytes
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::decode(c.text), c.expected) << c.text;
}

TEST(Utf8, ASequenceCutShortStopsAtTheEnd) {
    // Only the lead byte and one of the two continuation bytes of U+65E5 are there.
    EXPECT_EQ(utf8::decode("a\xE6\x97"), (std::vector<char32_t>{U'a', (0x6u << 6) | 0x17u}));
}

}  // namespace
