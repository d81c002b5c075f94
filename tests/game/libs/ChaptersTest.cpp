// The chapter table against the chapter list the game ships.
#include "game/libs/chapters.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/system/Log.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parses the file anew on each call, so a case can change its copy without touching the next
// one's.
json shippedList() {
    std::ifstream in(fs::path(TESSIVA_SOURCE_DIR) / "data" / "paths.json");
    return json::parse(in);
}

TEST(Chapters, TheShippedChapterListAgreesWithTheTable) {
    ShellState state;
    files::setDirectory(files::Directory::Resource, TESSIVA_SOURCE_DIR);
    EXPECT_EQ(globals::checkChapterList(), std::vector<std::string>{});
}

TEST(Chapters, EachDisagreementIsNamedInTheLog) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* problem;
    };
    // The JSON arrays count from 0 and the messages from 1, so index 2 is chapter 3. Each case
    // breaks one thing only.
    const Case cases[] = {
        {"renamed", [](json& list) { list["paths"][2]["name"] = "embraced"; },
         "chapter 3 is named \"embraced\", the game knows \"embrace\""},
        {"renumbered", [](json& list) { list["paths"][1]["id"] = 7; }, "chapter 2 has id 7"},
        {"a level short",
         [](json& list) {
             auto& sets = list["paths"][0]["sets"];
             // Takes one from the shipped count, so 50 becomes the 49 in the message.
             sets[0]["levels"] = sets[0]["levels"].get<int>() - 1;
         },
         "chapter 1 (holiday) has sets of 49 levels, the game counts 50"},
        {"a chapter short", [](json& list) { list["paths"].erase(4); }, "lists 4 chapters, the game has 5"},
        {"not a list",
         [](json& list) {
             // Still valid JSON, but without "paths", so the file parses and yet holds no chapter
             // list.
             list = json{{"chapters", 5}};
         },
         "cannot be read; the built-in chapter table is used"},
    };
    for (const auto& c : cases) {
        ShellState state;
        const fs::path root = state.documents.path() / "res";
        fs::create_directories(root / "data");
        json list = shippedList();
        c.change(list);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the check reads it.
        std::ofstream(root / "data" / "paths.json") << list.dump();
        files::setDirectory(files::Directory::Resource, root);

        // The log has to be printed for the capture to see it. The former setting is put back
        // before the expectations run.
        const bool printing = logging::isPrinting();
        logging::setPrinting(true);
        testing::internal::CaptureStderr();
        auto problems = globals::checkChapterList();
        std::string log = testing::internal::GetCapturedStderr();
        logging::setPrinting(printing);

        const std::string expected = std::string("data/paths.json: ") + c.problem;
        // Comparing the whole vector also proves that one change brings no further problems with
        // it.
        EXPECT_EQ(problems, std::vector<std::string>{expected}) << c.what;
        EXPECT_NE(log.find("chapters: " + expected + "\n"), std::string::npos) << c.what << ": " << log;
    }
}

}  // namespace
