// What the embedded store promises of its file, and how a store is opened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "server/store/ScoreStore.hpp"
#include "tests/server/ScoreStoreBackends.hpp"
#include "tests/server/SqliteFile.hpp"

namespace {

std::string hashOf(int submission) {
    char text[65];
    std::snprintf(text, sizeof text, "%064x", submission);
    return text;
}

// A store killed while it submits holds, once reopened, every score whose submit had returned,
// and its file is whole. The child writes each submission's number to a pipe once its submit has
// returned; the parent kills it after a given number of them, while it is still submitting.
TEST(ScoreStoreSqliteTest, AKilledStoreKeepsEverySubmitThatReturnedAndAWholeFile) {
    storetests::SqliteBackend backend;
    const std::string date = "2027-01-04";
    std::size_t earlierRounds = 0;  // submissions acknowledged in the rounds before
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int base = round * 100000;
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(acks[0]);
            try {
                auto store = scores::openStore(backend.url());
                for (int i = 0; i < 100000; ++i) {
                    store->submit({.date = date,
                                   .tokenHash = hashOf(base + i),
                                   .name = "P" + std::to_string(i),
                                   .score = i % 50,
                                   .moves = "[[0,0,0," + std::to_string(i) + "]]"});
                    const int number = base + i;
                    if (::write(acks[1], &number, sizeof number) != sizeof number) ::_exit(3);
                }
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(acks[1]);
        std::vector<int> acknowledged;
        const std::size_t killAfter = 10 + 25 * static_cast<std::size_t>(round);
        int number = 0;
        while (acknowledged.size() < killAfter && ::read(acks[0], &number, sizeof number) == sizeof number)
            acknowledged.push_back(number);
        ASSERT_EQ(acknowledged.size(), killAfter) << "the child stopped submitting";
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // What it acknowledged before the kill.
        while (::read(acks[0], &number, sizeof number) == sizeof number) acknowledged.push_back(number);
        ::close(acks[0]);

        // The file as the kill left it, before a store touches it.
        EXPECT_EQ(storetests::askFile(backend.file(), "PRAGMA integrity_check"), "ok");
        auto store = scores::openStore(backend.url());
        const auto board = store->board(date, std::nullopt);
        EXPECT_GE(board.players, static_cast<int>(earlierRounds + acknowledged.size()));
        earlierRounds += acknowledged.size();
        for (const int n : acknowledged) {
            const auto you = store->board(date, hashOf(n)).you;
            ASSERT_TRUE(you) << "submission " << n << " returned but is gone";
            EXPECT_EQ(you->score, (n - base) % 50);
        }
        EXPECT_EQ(backend.movesOf(date, hashOf(acknowledged.back())),
                  "[[0,0,0," + std::to_string(acknowledged.back() - base) + "]]");
        store.reset();
        EXPECT_EQ(storetests::askFile(backend.file(), "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(storetests::askFile(backend.file(), "PRAGMA journal_mode"), "wal");
    }
}

TEST(ScoreStoreSqliteTest, AFileOfALaterSchemaIsRefused) {
    storetests::SqliteBackend backend;
    scores::openStore(backend.url())
        ->submit(
            {.date = "2027-01-04", .tokenHash = hashOf(1), .name = std::nullopt, .score = 3, .moves = "[]"});
    EXPECT_EQ(storetests::askFile(backend.file(), "SELECT version FROM schema_version"), "1");
    storetests::askFile(backend.file(), "UPDATE schema_version SET version = 2");
    EXPECT_THROW(scores::openStore(backend.url()), scores::StoreError);
}

TEST(ScoreStoreSqliteTest, OnlySqliteFilesAndPostgresUrlsOpen) {
    testsupport::TempFolder folder("scorestore-open");
    const std::vector<std::string> refused = {
        "",
        "scores.db",
        "mysql://127.0.0.1/scores",
        "SQLITE:" + folder.file("a.db").string(),
        "sqlite:",
        "sqlite:" + folder.file("missing-folder/a.db").string(),
        "sqlite:" + folder.path().string(),
        // Nothing listens on port 1: refused at once.
        "postgresql://player:s3cret-word@127.0.0.1:1/scores",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        try {
            scores::openStore(url);
            ADD_FAILURE() << "opened";
        } catch (const scores::StoreError& error) {
            EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
        }
    }
    EXPECT_NO_THROW(scores::openStore("sqlite:" + folder.file("a.db").string()));
    EXPECT_TRUE(std::filesystem::exists(folder.file("a.db")));
}

}  // namespace
