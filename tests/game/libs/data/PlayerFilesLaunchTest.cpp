// The game itself, launched headless on player files that used to crash or be lost at start-up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/files/Files.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Gives balanced brackets, so nested(3) is "[[[]]]": valid JSON whose only difficulty is its
// depth.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Runs the game as a separate process on a documents folder prepared by the test, so a crash shows
// up as a bad exit code instead of ending the test program.
class PlayerFilesLaunch : public testing::Test {
  protected:
    testsupport::ProcessResult launch(const std::string& script) {
        std::ofstream(scratch.file("script.txt")) << script;
        fs::create_directories(documents);
        // The fixed date makes the names of set-aside files predictable: they end in
        // .broken-2026-06-15.
        return testsupport::runProcess(
            TESSIVA_GAME_EXE, {"--headless", "--script", scratch.file("script.txt").string(), "--documents",
                               documents.string(), "--date", "2026-06-15"});
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(documents);
        std::ofstream(documents / name, std::ios::binary) << text;
    }
    // Must stay declared before documents, whose initializer calls scratch.path(); members are
    // initialized in declaration order.
    testsupport::TempFolder scratch{"launch"};
    fs::path documents = scratch.path() / "documents";
};

TEST_F(PlayerFilesLaunch, DeeplyNestedFilesAreSetAsideAndTheGameStarts) {
    const std::string deep = "{\"x\": " + nested(70000) + "}";  // 140 KB
    for (const char* name : {"settings.json", "path-embrace-user.json", "analytics-archive.json"})
        write(name, deep);
    write("settings.json.tmp", "{\"half");  // left by a kill in an earlier version
    write("path-embrace-user.json.tmp-00001a2b00000003", "{\"levels\"");
    // The settings file written above holds just "x", so both values checked by the script must
    // come from the run itself.
    auto run = launch("wait 1100\nexpect-setting initialized true\nexpect-setting lastPathUsed 2\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"settings.json", "path-embrace-user.json", "analytics-archive.json"}) {
        // The copy has to match byte for byte, so the player's data is still there in full.
        EXPECT_EQ(files::readFile(documents / (std::string(name) + ".broken-2026-06-15")), deep) << name;
        auto text = files::readFile(documents / name);
        ASSERT_TRUE(text.has_value()) << name;
        // With exceptions turned off, parse returns a discarded value for bad text, so this asks
        // whether the replacement is valid JSON.
        EXPECT_FALSE(nlohmann::json::parse(*text, nullptr, false).is_discarded()) << name;
    }
    EXPECT_FALSE(fs::exists(documents / "settings.json.tmp"));
    EXPECT_FALSE(fs::exists(documents / "path-embrace-user.json.tmp-00001a2b00000003"));
}

TEST_F(PlayerFilesLaunch, UnreadableSettingsAreNeverWrittenOver) {
    // A folder in the file's place exists but cannot be read, even by root.
    fs::create_directories(documents / "settings.json");
    // Sound progress beside unreadable settings: five completed levels and an open sixth. All six
    // entries must outlast the run, so trouble with one file does not cost the player the other.
    write("path-embrace-user.json", R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 100},
        {"id": 3, "progress": 100}, {"id": 4, "progress": 100}, {"id": 5, "progress": 100}, {"id": 6}]})");
    auto run = launch("wait 1100\nexpect-setting initialized true\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_directory(documents / "settings.json"));
    auto progress = nlohmann::json::parse(files::readFile(documents / "path-embrace-user.json").value());
    EXPECT_EQ(progress["levels"].size(), 6u);
}

}  // namespace
