// JSON text is bounded in nesting before the recursive parser sees it.
#include "engine/files/JsonFile.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempFolder.hpp"

namespace {

// Gives `depth` openers followed by as many closers, so nested(3) is "[[[]]]" and the length is
// twice the depth. With braces the text is not valid JSON from the second level on, but it is just
// as deep.
std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

TEST(JsonFile, NestingIsCountedOutsideStrings) {
    // The third case opens {, [, { and [ before anything closes, hence 4. In the fourth, "\\" is
    // an escaped backslash, so the quote after it does end the string and [2] counts as the second
    // level.
    const std::pair<std::string, int> cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"(["[[[[", "\"[[", "\\", [2]])", 2},  // brackets and escaped quotes inside strings
        {"]]]][", 1},                           // stray closers do not go below zero
        {nested(64), 64},
    };
    for (const auto& [text, depth] : cases) EXPECT_EQ(files::nestingDepth(text, 1000), depth) << text;
    // Counting gives up at the first level past the bound, so the answer is 65 and not 70000.
    EXPECT_EQ(files::nestingDepth(nested(70000), 64), 65);  // stops once past the bound
}

TEST(JsonFile, DeepOrInvalidTextIsBrokenNotParsed) {
    struct Case {
        std::string text;
        files::JsonStatus status;
    };
    // 64 levels are the deepest accepted text and 65 the first refused.
    const Case cases[] = {
        {nested(64), files::JsonStatus::Ok},
        {nested(65), files::JsonStatus::Broken},
        {nested(70000), files::JsonStatus::Broken},
        {nested(70000, '{', '}'), files::JsonStatus::Broken},
        {"[" + nested(70000) + "", files::JsonStatus::Broken},
        {"{\"a\": ", files::JsonStatus::Broken},
        {"", files::JsonStatus::Broken},
        {"{\"a\": 1}", files::JsonStatus::Ok},
    };
    for (const auto& c : cases) {
        auto parsed = files::parseJson(c.text);
        // Failure messages are cut to 20 characters because some cases are 140000 characters long.
        EXPECT_EQ(parsed.status, c.status) << c.text.substr(0, 20);
        EXPECT_EQ(parsed.problem.empty(), c.status == files::JsonStatus::Ok) << c.text.substr(0, 20);
    }
    // `blank` sets text made of white space apart from text that has content but does not parse.
    EXPECT_TRUE(files::parseJson(" \n").blank);
    EXPECT_FALSE(files::parseJson("x").blank);
}

TEST(JsonFile, LoadReportsWhatItFound) {
    testsupport::TempFolder docs("json");
    std::ofstream(docs.file("ok.json")) << "[1]";
    std::ofstream(docs.file("deep.json")) << nested(70000);
    // Brackets and spaces make 5002 bytes, over the 4096 allowed below, so valid JSON is reported
    // as Broken for its size.
    std::ofstream(docs.file("large.json")) << "[" << std::string(5000, ' ') << "]";
    std::filesystem::create_directory(docs.file("folder.json"));
    const std::pair<const char*, files::JsonStatus> cases[] = {
        {"ok.json", files::JsonStatus::Ok},          {"deep.json", files::JsonStatus::Broken},
        {"large.json", files::JsonStatus::Broken},   {"folder.json", files::JsonStatus::Unreadable},
        {"absent.json", files::JsonStatus::Missing},
    };
    for (auto [name, status] : cases)
        EXPECT_EQ(files::loadJson(docs.file(name), {.maxBytes = 4096}).status, status) << name;
    EXPECT_EQ(files::loadJson(docs.file("ok.json")).value, nlohmann::json::array({1}));
    // Without the 4096 limit the file is read in full: 70000 openers and 70000 closers. The text
    // is returned even though it was not parsed.
    EXPECT_EQ(files::loadJson(docs.file("deep.json")).text.size(), 140000u);  // kept whole for a copy
}

}  // namespace
