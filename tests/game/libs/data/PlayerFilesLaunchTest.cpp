// The game itself, launched headless on player files that used to crash or be lost at start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "engine/files/Files.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Gives balanced brackets, so nested(3) is "[[[]]]": valid JSON whose only difficulty is its
// depth.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

class PlayerFilesLaunch : public testing::Test {
  protected:
    testsupport::ProcessResult launch(const std::string& script, int timeoutSeconds = 120) {
        std::ofstream(scratch.file("script.txt")) << script;
        fs::create_directories(documents);
        return testsupport::runProcess(TESSIVA_GAME_EXE,
                                       {"--headless", "--script", scratch.file("script.txt").string(),
                                        "--documents", documents.string(), "--date", "2026-06-15"},
                                       {}, timeoutSeconds);
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(documents);
        std::ofstream(documents / name, std::ios::binary) << text;
    }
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

TEST_F(PlayerFilesLaunch, AnEventsLogNobodyReadsIsRefusedAtOnce) {
    fs::create_directories(documents);
    ASSERT_EQ(::mkfifo(scratch.file("events").c_str(), 0600), 0);
    std::ofstream(scratch.file("script.txt")) << "wait 100\n";
    struct Case {
        fs::path log;
        int exitCode;
    };
    // A pipe with no reader would hold the open for ever; a device is a log all the same.
    for (const Case& c : {Case{scratch.file("events"), 2}, Case{"/dev/null", 0}}) {
        auto run =
            testsupport::runProcess(TESSIVA_GAME_EXE,
                                    {"--headless", "--events", c.log.string(), "--script",
                                     scratch.file("script.txt").string(), "--documents", documents.string()},
                                    {}, 60);
        EXPECT_FALSE(run.timedOut) << c.log;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.log << ": " << run.err;
        if (c.exitCode == 2) {
            EXPECT_NE(run.err.find("--events: cannot append to " + c.log.string()), std::string::npos)
                << run.err;
        }
    }
    EXPECT_TRUE(fs::is_fifo(scratch.file("events")));
}

// Something that is no regular file, put where a player file belongs.
enum class Stand { Pipe, LinkToPipe, Folder, LinkToDevice };

void PrintTo(Stand stand, std::ostream* out) {
    const char* names[] = {"a named pipe", "a link to a named pipe", "a folder", "a link to /dev/zero"};
    *out << names[static_cast<int>(stand)];
}

class PlayerFileStandIn : public PlayerFilesLaunch, public testing::WithParamInterface<Stand> {
  protected:
    void place(const fs::path& file) {
        switch (GetParam()) {
            case Stand::Pipe:
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case Stand::LinkToPipe:
                ASSERT_EQ(::mkfifo((scratch.path() / "pipe").c_str(), 0600), 0);
                fs::create_symlink(scratch.path() / "pipe", file);
                break;
            case Stand::Folder:
                fs::create_directory(file);
                break;
            case Stand::LinkToDevice:
                fs::create_symlink("/dev/zero", file);
                break;
        }
    }
    // What stands at the path: its kind, and where it leads when it is a link.
    static std::string standing(const fs::path& file) {
        auto kind = fs::symlink_status(file).type();
        if (kind == fs::file_type::symlink) return "link to " + fs::read_symlink(file).string();
        return std::to_string(static_cast<int>(kind));
    }
};

// Every player file the game reads at launch, on its way home or in the daily section.
const char* const kPlayerFiles[] = {
    "settings.json",
    "path-holiday-user.json",
    "path-enlighten-user.json",
    "path-embrace-user.json",
    "path-enrapture-user.json",
    "path-endurance-user.json",
    "rate.dat",
    "daily-user.json",
    "game-services.json",
    "push-client.json",
    "analytics-archive.json",
};

TEST_P(PlayerFileStandIn, CannotBeReadAndIsLeftAlone) {
    // Launch, past the splash to home, then the daily section (which reads the daily file).
    const testsupport::Places p({"iPhone", 750, 1334});
    const double block = std::ceil(p.width / 5);
    const std::string script = "wait 1100\nexpect-setting initialized true\nwait 5100\ntap " + p.centre() +
                               "\nwait 13000\nexpect-scene home\ntap " +
                               p.at(p.width / 2 + 0.5 * block + 3, p.height / 2 - block) +
                               "\nwait 2500\nexpect-text today\n";
    for (const char* name : kPlayerFiles) {
        SCOPED_TRACE(name);
        fs::remove_all(scratch.path() / "pipe");
        fs::remove_all(documents);
        fs::create_directories(documents);
        place(documents / name);
        const std::string before = standing(documents / name);
        // A hang (an open waiting for a writer, a read that never ends) is killed and fails here.
        auto run = launch(script, 60);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(standing(documents / name), before);
        for (const auto& entry : fs::directory_iterator(documents))
            EXPECT_EQ(entry.path().filename().string().find(std::string(name) + ".broken"), std::string::npos)
                << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerFileStandIn,
                         testing::Values(Stand::Pipe, Stand::LinkToPipe, Stand::Folder, Stand::LinkToDevice));

}  // namespace
