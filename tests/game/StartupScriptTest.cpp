// Launches the game itself, headless, on scripted dates with a fresh documents folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/files/Files.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// The outcome of one launch. A code of -1 means the game did not exit by itself, for example
// because a signal ended it, so it matches neither the 0 nor the 1 that tests expect.
struct Run {
    int code = -1;
    std::string errors;
};

// Runs the game with --headless on a script; returns its exit code and what it printed on stderr.
Run runGame(const std::filesystem::path& documents, const std::string& date, const std::string& script) {
    // Script and stderr go beside the documents folder, not into it, so the game finds no stray
    // files among its documents. The names depend on the date alone: two runs on one date under
    // the same parent reuse both files, which works because each run's errors are read before
    // runGame returns.
    auto folder = documents.parent_path();
    auto scriptFile = folder / ("script-" + date + ".txt");
    auto errorFile = folder / ("stderr-" + date + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game can open it.
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {TESSIVA_GAME_EXE, "--headless",       "--script", scriptFile.string(),
                                     "--documents",    documents.string(), "--date",   date};
    pid_t child = ::fork();
    if (child == 0) {
        // Reopened in the child only, so the test's own stderr is untouched and the game inherits
        // the file across execv. A file, unlike a pipe, needs no reader while the game runs.
        FILE* err = std::freopen(errorFile.c_str(), "w", stderr);
        (void)err;
        // execv takes a null-terminated array of writable strings. These pointers lead into args,
        // which must stay alive and unchanged until the call.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Run run;
    // WEXITSTATUS has a meaning only after a normal exit, hence the WIFEXITED test first. A game
    // that could not be started shows up as 127, from the child's _exit.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after waitpid, when the game can write no more. A missing file counts as no
    // output.
    run.errors = files::readFile(errorFile).value_or("");
    return run;
}

class StartupScript : public testing::Test {
  protected:
    // A folder is fresh only for a name not yet used in this test: create_directories accepts an
    // existing folder and leaves its contents in place.
    std::filesystem::path fresh(const std::string& name) {
        auto path = scratch.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }
    testsupport::TempFolder scratch{"startup"};
};

TEST_F(StartupScript, FreshLaunchInSummer) {
    // In expect-setting, null means that the setting is absent. Out of season the holiday settings
    // are never written, which differs from being stored as false.
    auto run = runGame(fresh("summer"), "2026-06-15",
                       "wait 1100\n"
                       "expect-setting lastPathUsed 2\n"
                       "expect-setting holidayInitiated null\n"
                       "expect-setting introShown null\n"
                       "expect-setting initialized true\n");
    EXPECT_EQ(run.code, 0) << run.errors;
}

TEST_F(StartupScript, FreshLaunchInDecember) {
    auto run = runGame(fresh("winter"), "2026-12-01",
                       "wait 1100\n"
                       "expect-setting lastPathUsed 1\n"
                       "expect-setting holidayInitiated true\n"
                       "expect-setting introShown false\n");
    EXPECT_EQ(run.code, 0) << run.errors;
}

TEST_F(StartupScript, SummerInstallFirstLaunchedOnTheFirstOfDecember) {
    // Both launches get this same folder, so the December one finds the settings the June one
    // stored.
    auto documents = fresh("install");
    ASSERT_EQ(runGame(documents, "2026-06-15", "wait 100\n").code, 0);
    // The player reached the home screen in summer.
    auto settingsFile = documents / "settings.json";
    auto stored = nlohmann::json::parse(files::readFile(settingsFile).value_or("{}"));
    // Without this the last run's "introShown false" would prove less: the setting has to go from
    // true back to false.
    stored["introShown"] = true;
    ASSERT_TRUE(files::writeFileAtomically(settingsFile, stored.dump()));

    auto run = runGame(documents, "2026-12-01",
                       "wait 1100\n"
                       "expect-setting introShown false\n"
                       "expect-setting lastPathUsed 1\n"
                       "expect-setting holidayInitiated true\n");
    EXPECT_EQ(run.code, 0) << run.errors;
}

TEST_F(StartupScript, TheOpeningScenesOfAFirstLaunch) {
    // The waits add up. The scene is still default at 1400 ms and is splash at 1600 ms; the
    // captions are there by 4100 ms. A further minute changes nothing, because only the tap moves
    // the flow on to definition and starts its music.
    auto run = runGame(fresh("opening"), "2026-06-15",
                       "expect-scene default\n"
                       "wait 1400\n"
                       "expect-scene default\n"
                       "wait 200\n"
                       "expect-scene splash\n"
                       "wait 2500\n"
                       "expect-text headphones recommended\n"
                       "expect-text tap to continue\n"
                       "wait 60000\n"
                       "expect-scene splash\n"
                       "expect-music silence\n"
                       "tap 10 460\n"
                       "expect-scene definition\n"
                       "expect-music Almost Home\n"
                       "wait 3000\n"
                       "expect-text \" A consistent, orderly or\n"
                       "expect-text pleasing arrangement of parts\n");
    EXPECT_EQ(run.code, 0) << run.errors;
}

// Guards the other script tests: if a failed expectation still ended with 0, they would all pass
// whatever the game did.
TEST_F(StartupScript, AFailedExpectationFailsTheRun) {
    auto run = runGame(fresh("fails"), "2026-06-15", "wait 100\nexpect-setting lastPathUsed 1\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("setting lastPathUsed is 2, expected 1"), std::string::npos) << run.errors;
    // The value after the setting's name is left out, so the command itself is malformed. Any
    // non-zero code will do here.
    auto malformed = runGame(fresh("malformed"), "2026-06-15", "expect-setting lastPathUsed\n");
    EXPECT_NE(malformed.code, 0);
}

}  // namespace

// Sound, picture and font libraries are loaded when a sound device opens, a picture is read or a
// font opened. A first launch shows the maker's logo for its first 1.5 s: nothing drawn, heard or
// measured. Its minute on the splash, which waits for a tap, measures the splash's captions (the
// font library) but still draws nothing and plays no sound.
TEST_F(StartupScript, AHeadlessLaunchLoadsNoSoundPictureOrFontLibrary) {
    struct Case {
        const char* wait;
        bool fonts;
    };
    // Each wait is a launch of its own with new documents, so the second case is a first launch
    // too. 1400 ms ends before the splash appears, 60000 ms well after it.
    for (const Case c : {Case{"1400", false}, Case{"60000", true}}) {
        auto documents = fresh(std::string("libraries-") + c.wait);
        const auto script = scratch.path() / (std::string("wait-") + c.wait + ".txt");
        std::ofstream(script) << "wait " << c.wait << "\n";
        auto run = testsupport::runProcess(
            TESSIVA_GAME_EXE, {"--headless", "--script", script.string(), "--documents", documents.string()},
            {{"LD_DEBUG", "files"}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The loader's own report names every library it maps, SDL itself among them.
        EXPECT_NE(run.err.find("libSDL2-2.0.so"), std::string::npos) << run.err;
        for (const char* library : {"libSDL2_mixer", "libSDL2_image"})
            EXPECT_EQ(run.err.find(library), std::string::npos) << library << " after " << c.wait;
        // Comparing the two truths checks both directions: the font library must be missing after
        // 1400 ms and present after 60000 ms.
        EXPECT_EQ(run.err.find("libSDL2_ttf") != std::string::npos, c.fonts) << c.wait;
    }
}

// In level-editor mode the game opens as usual and the splash's tap leads to the editor.
TEST_F(StartupScript, InTheLevelEditorTheSplashLeadsToTheEditor) {
    auto documents = fresh("editor");
    const auto script = scratch.path() / "editor.txt";
    // By 4000 ms the splash is up. The same tap without the editor switch would lead to
    // definition, so initiate shows that the switch took effect.
    std::ofstream(script) << "wait 4000\nexpect-scene splash\ntap 160 240\nexpect-scene initiate\n";
    auto run = testsupport::runProcess(TESSIVA_GAME_EXE,
                                       {"--headless", "--simulator", "--switch", "USE_LEVEL_EDITOR",
                                        "--script", script.string(), "--documents", documents.string()},
                                       {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Also the counterpart of the test that finds no picture library: it shows that the loader's
// report does name libSDL2_image once a picture is handled.
TEST_F(StartupScript, AShotLoadsThePictureLibraryAndWritesThePicture) {
    auto documents = fresh("shot");
    const auto picture = scratch.path() / "first.png";
    std::ofstream(scratch.path() / "shot.txt") << "wait 1500\nshot " << picture.string() << "\n";
    auto run = testsupport::runProcess(
        TESSIVA_GAME_EXE,
        {"--headless", "--script", (scratch.path() / "shot.txt").string(), "--documents", documents.string()},
        {{"LD_DEBUG", "files"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("libSDL2_image"), std::string::npos);
    auto bytes = files::readFile(picture);
    ASSERT_TRUE(bytes.has_value());
    // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends before the P,
    // which is no hex digit, and substr accepts a file shorter than four bytes.
    EXPECT_EQ(bytes->substr(0, 4), "\x89PNG");
}
