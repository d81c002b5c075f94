/*
 * Checks that a documents folder has one holder at a time, first with lock objects inside this
 * process and then with real game processes. The fixture starts a game whose output goes into a
 * pipe, waits for its first line and leaves it stalled there while a second game is run to its end
 * on the same folder. The first game has to be started before the folder is listed or the second
 * is run.
 */
#include "engine/files/DocumentsLock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using Outcome = files::DocumentsLock::Outcome;

TEST(DocumentsLock, OneHolderAtATimeAndTheFolderIsFreeAgainOnceItLetsGo) {
    testsupport::TempFolder folder;
    {
        files::DocumentsLock first(folder.path());
        EXPECT_EQ(first.outcome(), Outcome::Held) << first.error();
        files::DocumentsLock second(folder.path());
        EXPECT_EQ(second.outcome(), Outcome::HeldByOther);
        testsupport::TempFolder other;
        // This temporary lets go at the end of the statement; a lock on one folder does not stand
        // in the way of another.
        EXPECT_EQ(files::DocumentsLock(other.path()).outcome(), Outcome::Held);
    }
    files::DocumentsLock later(folder.path());
    EXPECT_EQ(later.outcome(), Outcome::Held);
    // The player's files are not touched: only the lock file is added.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file(files::DocumentsLock::kFileName)));
}

TEST(DocumentsLock, ALinkInTheLockFilesPlaceIsNotFollowed) {
    testsupport::TempFolder folder;
    const auto target = folder.file("settings.json");
    std::ofstream(target) << "{}";
    std::filesystem::create_symlink(target, folder.file(files::DocumentsLock::kFileName));
    files::DocumentsLock lock(folder.path());
    EXPECT_EQ(lock.outcome(), Outcome::Unavailable);
    EXPECT_NE(lock.error().find("cannot open"), std::string::npos) << lock.error();
    std::ifstream in(target);
    // Still exactly the two bytes written above: the target was neither emptied nor added to
    // through the link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
}

// The first game runs a script that logs more than a pipe holds; its output is read only up to
// its first line, so it stays in the middle of its run, holding its documents, until it is killed.
class TwoGames : public ::testing::Test {
  protected:
    void TearDown() override { stopFirst(); }

    void startFirst() {
        std::string script = "log started\n";
        // Each line logs 61 bytes with its newline, so 4000 of them make 244,000, well over the
        // 65,536 a Linux pipe holds by default.
        for (int i = 0; i < 4000; ++i) script += "log " + std::string(60, 'x') + "\n";
        std::ofstream(scratch.file("long.txt")) << script;
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        first = ::fork();
        ASSERT_GE(first, 0);
        if (first == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const std::string scriptFile = scratch.file("long.txt").string(), docs = documents().string();
            ::execl(TESSIVA_GAME_EXE, TESSIVA_GAME_EXE, "--headless", "--script", scriptFile.c_str(),
                    "--documents", docs.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // With the parent's write end closed, a child that ends early leaves no writer, so the
        // read below returns 0 instead of waiting forever.
        firstOut = out[0];
        // Its first line means it runs its script, with its documents' lock taken before.
        std::string seen;
        char buffer[256];
        while (seen.find("started\n") == std::string::npos) {
            ssize_t n = ::read(firstOut, buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the first game ended before its script: " << seen;
            seen.append(buffer, static_cast<size_t>(n));
        }
    }

    void stopFirst() {
        // Makes a second call from TearDown do nothing, and keeps -1 away from kill, where it
        // would mean every process that may be signalled.
        if (first <= 0) return;
        ::kill(first, SIGKILL);
        // The signal alone does not wait; once the child is reaped it has ended and its
        // descriptors are closed.
        int status = 0;
        ::waitpid(first, &status, 0);
        ::close(firstOut);
        first = -1;
    }

    testsupport::ProcessResult second() {
        std::ofstream(scratch.file("short.txt")) << "log second\n";
        return testsupport::runProcess(
            TESSIVA_GAME_EXE, {"--headless", "--script", scratch.file("short.txt").string(), "--documents",
                               documents().string()});
    }

    // A subfolder, so the scripts written beside it never show up in the listing of the documents.
    std::filesystem::path documents() const { return scratch.path() / "player"; }

    testsupport::TempFolder scratch;
    pid_t first = -1;
    int firstOut = -1;
};

TEST_F(TwoGames, TheSecondOnOneDocumentsFolderSaysSoAndExitsWithoutTouchingIt) {
    startFirst();
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents()))
            names.push_back(entry.path().filename());
        // Directory iteration has no set order, so the names are sorted before two listings are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = files();
    auto run = second();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(
        run.err.find("tessiva3: The game is already open on the documents folder " + documents().string()),
        std::string::npos)
        << run.err;
    // No "second" in the output: the script was not run.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(files(), before);
}

// SIGKILL cannot be caught, so the first game gets no chance to clean up after itself.
TEST_F(TwoGames, AKilledGameLeavesTheFolderFreeForTheNext) {
    startFirst();
    stopFirst();
    auto run = second();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "second\n");
}

}  // namespace
