// Bounded reads that tell a missing file from one that cannot be read, exclusive temporaries,
// and broken files kept aside.
#include "engine/files/Files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary that ends with the statement, so the text is flushed and the file
// closed before the caller goes on to read it.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lists one level only: a folder shows up by its own name and the files inside it do not. The set
// makes comparisons independent of the order in which the disk returns entries.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class Files : public testing::Test {
  protected:
    // Test names resolve inside the documents folder of this fixture's own ShellState. GoogleTest
    // builds a new fixture object for each test, so the tests share no such object.
    fs::path file(const std::string& name) const { return state.documents.file(name); }
    ShellState state;
};

TEST_F(Files, ReadTellsMissingFromUnreadable) {
    writeText(file("plain.json"), "{\"a\": 1}");
    // The 2000 bytes serve two checks: they exceed the bound of 1000 in the loop, and they exactly
    // meet the bound of 2000 after it.
    writeText(file("big.json"), std::string(2000, ' '));
    fs::create_directory(file("folder.json"));
    // A link to itself fails to open with a loop error, not with "no such file", so it counts as
    // unreadable. The dangling link below does lead to "no such file" and so counts as missing.
    fs::create_symlink("loop.json", file("loop.json"));
    fs::create_symlink("nowhere.json", file("dangling.json"));
    struct Case {
        const char* name;
        files::ReadStatus status;
    };
    std::vector<Case> cases = {
        {"plain.json", files::ReadStatus::Ok},         {"absent.json", files::ReadStatus::Missing},
        {"dangling.json", files::ReadStatus::Missing}, {"folder.json", files::ReadStatus::Unreadable},
        {"loop.json", files::ReadStatus::Unreadable},  {"big.json", files::ReadStatus::TooLarge},
    };
    // Permissions bind everyone but root; the cases above are unreadable for root as well.
    if (::geteuid() != 0) {
        writeText(file("locked.json"), "{}");
        fs::permissions(file("locked.json"), fs::perms::none);
        cases.push_back({"locked.json", files::ReadStatus::Unreadable});
    }
    for (const auto& c : cases) {
        auto result = files::read(file(c.name), 1000);
        EXPECT_EQ(result.status, c.status) << c.name;
        // Text comes back only with Ok. An oversized file gives an empty string, not its first
        // 1000 bytes, so a caller cannot take a cut-off file for a whole one.
        EXPECT_EQ(result.text, c.status == files::ReadStatus::Ok ? "{\"a\": 1}" : "") << c.name;
        if (c.status == files::ReadStatus::Unreadable) {
            EXPECT_FALSE(result.error.empty()) << c.name;
        }
    }
    // The bound is inclusive: 2000 bytes fit in a bound of 2000.
    EXPECT_EQ(files::read(file("big.json"), 2000).status, files::ReadStatus::Ok);
    EXPECT_FALSE(files::readFile(file("folder.json")).has_value());
}

TEST_F(Files, OnlyRegularFilesAreRead) {
    // A plain open for reading blocks on a pipe until a writer appears, so code that waited here
    // would hang the test and not merely fail it.
    ASSERT_EQ(::mkfifo(file("pipe.json").c_str(), 0600), 0);
    fs::create_symlink(file("pipe.json"), file("link.json"));
    fs::create_symlink("/dev/zero", file("device.json"));
    fs::create_directory(file("folder.json"));
    // A link is judged by what it leads to, so link.json gives the same reason as the pipe itself.
    // The folder's reason is the system's own error text.
    const std::pair<fs::path, const char*> cases[] = {
        {file("pipe.json"), "a named pipe, not a regular file"},
        {file("link.json"), "a named pipe, not a regular file"},
        {file("device.json"), "a device, not a regular file"},
        {file("folder.json"), "Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        // A pipe with no writer answers at once; a device is never read to the bound.
        auto result = files::read(path, 1000);
        EXPECT_EQ(result.status, files::ReadStatus::Unreadable) << path;
        EXPECT_EQ(result.error, reason) << path;
        // The lower-level open refuses the same paths and hands back no descriptor, so there is
        // nothing for the caller to close.
        EXPECT_EQ(files::openForReading(path).fd, -1) << path;
    }
    EXPECT_TRUE(fs::is_fifo(file("pipe.json")));
}

TEST_F(Files, AppendsNeverWaitOnAPipeNobodyReads) {
    ASSERT_EQ(::mkfifo(file("pipe.log").c_str(), 0600), 0);
    EXPECT_FALSE(files::appendToFile(file("pipe.log"), "line\n"));
    // The first append creates the file and the second adds after its end, which the joined text
    // below confirms.
    EXPECT_TRUE(files::appendToFile(file("events.log"), "one\n"));
    EXPECT_TRUE(files::appendToFile(file("events.log"), "two\n"));
    EXPECT_EQ(files::readFile(file("events.log")), "one\ntwo\n");
    // Appending accepts a character device, whereas reading refuses one, as with /dev/zero in the
    // test above.
    EXPECT_TRUE(files::appendToFile("/dev/null", "discarded\n"));
    EXPECT_FALSE(files::appendToFile(state.documents.path(), "x"));
}

TEST_F(Files, WritesNeverFollowALinkAndLeaveNoTemporary) {
    // The flushed and the unflushed replacement differ only in what reaches the disk.
    using Writer = bool (*)(const fs::path&, const std::string&);
    for (Writer write : {&files::writeFileAtomically, &files::replaceFileUnflushed}) {
        // Each writer gets a folder of its own. Names left by the first pass, such as taken.json,
        // would otherwise upset the exact listings in the second.
        ShellState fresh;
        auto at = [&](const std::string& name) { return fresh.documents.file(name); };
        // A link where the temporary of earlier versions went must not redirect the write.
        const fs::path outside = fresh.documents.path() / "outside";
        fs::create_directory(outside);
        writeText(outside / "target", "untouched");
        fs::create_symlink(outside / "target", at("settings.json.tmp"));
        // The first write creates the file and the second replaces an existing one, so both paths
        // are run.
        ASSERT_TRUE(write(at("settings.json"), "{\"a\": 1}"));
        ASSERT_TRUE(write(at("settings.json"), "{\"a\": 2}"));
        EXPECT_EQ(files::readFile(outside / "target"), "untouched");
        EXPECT_EQ(files::readFile(at("settings.json")), "{\"a\": 2}");
        EXPECT_EQ(namesIn(fresh.documents.path()),
                  (std::set<std::string>{"outside", "settings.json", "settings.json.tmp"}));
        // A failed write removes its own temporary and keeps the file.
        fs::create_directory(at("taken.json"));
        // A file cannot be renamed over a folder, so this target makes the write fail.
        EXPECT_FALSE(write(at("taken.json"), "{}"));
        // The four names are outside, settings.json, settings.json.tmp and taken.json; a fifth
        // would be a temporary left behind.
        EXPECT_EQ(namesIn(fresh.documents.path()).size(), 4u);
    }
}

TEST_F(Files, EveryWholeReplacementIsHeardOnceAndNoFailedOne) {
    std::vector<fs::path> heard;
    // The listener holds a reference to the local vector, so it has to be cleared before this test
    // returns.
    files::setReplacedListener([&](const fs::path& path) {
        // Heard after the rename: the new text is already in place.
        EXPECT_EQ(files::readFile(path), "{}");
        heard.push_back(path);
    });
    EXPECT_TRUE(files::writeFileAtomically(file("settings.json"), "{}"));
    EXPECT_TRUE(files::replaceFileUnflushed(file("archive.json"), "{}"));
    fs::create_directory(file("taken.json"));
    EXPECT_FALSE(files::writeFileAtomically(file("taken.json"), "{}"));
    files::setReplacedListener(nullptr);
    EXPECT_TRUE(files::writeFileAtomically(file("settings.json"), "{}"));
    // Four writes and two entries: the failed one on taken.json is not heard, nor is the last one,
    // made after the listener was cleared. That is why settings.json appears once though it was
    // written twice.
    EXPECT_EQ(heard, (std::vector<fs::path>{file("settings.json"), file("archive.json")}));
}

TEST_F(Files, LeftoverTemporariesOfOursAreRemoved) {
    // The accepted rows end in .json.tmp, either bare or followed by a dash and sixteen lower-case
    // hexadecimal digits. Something must stand before .json, as the last row shows.
    const std::pair<const char*, bool> names[] = {
        {"settings.json.tmp", true},
        {"path-embrace-user.json.tmp-00001a2b00000003", true},
        {"analytics-archive.json.tmp-ffffffff00000000", true},
        {"settings.json", false},
        {"notes.tmp", false},
        {"x.tmp-00001a2b", false},          // too short to be ours
        {"x.tmp-00001A2B00000003", false},  // we write lower-case digits
        {"settings.json.broken-2026-12-01", false},
        {".json.tmp", false},
    };
    for (auto [name, ours] : names) EXPECT_EQ(files::isLeftoverTemporary(name), ours) << name;

    for (auto [name, ours] : names) writeText(file(name), "x");
    const fs::path outside = state.documents.path() / "outside";
    fs::create_directory(outside);
    writeText(outside / "target", "kept");
    fs::create_symlink(outside / "target", file("linked.json.tmp"));
    fs::create_directory(file("folder.json.tmp"));
    // Four are removed: the three names marked true and the link linked.json.tmp. The folder
    // folder.json.tmp stays although its name fits.
    EXPECT_EQ(files::removeLeftoverTemporaries(state.documents.path()), 4);
    std::set<std::string> expected = {"outside", "folder.json.tmp"};
    for (auto [name, ours] : names) {
        if (!ours) expected.insert(name);
    }
    EXPECT_EQ(namesIn(state.documents.path()), expected);
    // Removing the link took away the link alone; the file it pointed to keeps its text.
    EXPECT_EQ(files::readFile(outside / "target"), "kept");
}

TEST_F(Files, BrokenFilesAreKeptAsideUnderTodaysDate) {
    // The date becomes part of the broken file's name, so it is fixed here to make the names below
    // exact.
    ShellState::setDate(2026, 12, 1);
    writeText(file("settings.json"), "first");
    auto moved = files::moveAside(file("settings.json"));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->filename(), "settings.json.broken-2026-12-01");
    EXPECT_FALSE(fs::exists(file("settings.json")));

    writeText(file("settings.json"), "second");
    // The text to keep is passed in by the caller. The plain dated name is already taken by the
    // file moved above, so this copy gets the suffix -2.
    auto copied = files::keepCopyAside(file("settings.json"), "second");
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->filename(), "settings.json.broken-2026-12-01-2");
    EXPECT_EQ(files::readFile(file("settings.json")), "second");  // the copy leaves the file in place
    EXPECT_EQ(files::readFile(*moved), "first");
    EXPECT_EQ(files::readFile(*copied), "second");
    // The dated name and its -2 variant both exist by now, so the next free one ends in -3.
    EXPECT_EQ(files::brokenName(file("settings.json")).filename(), "settings.json.broken-2026-12-01-3");
    EXPECT_FALSE(files::moveAside(file("absent.json")).has_value());
}

}  // namespace
