/*
 * Follows settings from set() through memory to settings.json and back. Each test works in a
 * TempDocuments folder and compares what the getters say with what onDisk() parses from the file.
 * settings keeps its values in memory between calls, so tests that want to prove something about
 * the file call unload() or load() before reading. The later tests make writing fail, by a folder
 * in the file's place or by killing the writer, and check that the old file or the change in
 * memory survives.
 */
#include "game/libs/data/settings.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "tests/support/TempDocuments.hpp"

namespace {

// Bypasses settings and reads the file itself. A missing file gives null and broken JSON a
// discarded value, so the two can be told apart.
nlohmann::json onDisk(const TempDocuments& docs) {
    auto text = files::readFile(docs.file("settings.json"));
    if (!text) return nullptr;
    return nlohmann::json::parse(*text, nullptr, false);
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Settings, AbsentUntilWrittenAndFalseIsKept) {
    TempDocuments docs;
    EXPECT_FALSE(settings::get("onboarded").has_value());
    EXPECT_TRUE(settings::isEmpty());
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(docs.file("settings.json")));

    EXPECT_TRUE(settings::set("onboarded", false));
    EXPECT_EQ(onDisk(docs)["onboarded"], false);
    // Forces the next get() to read the file, which shows that false was stored and is not taken
    // for an absent key.
    settings::unload();
    ASSERT_TRUE(settings::get("onboarded").has_value());
    EXPECT_EQ(*settings::get("onboarded"), false);
    EXPECT_FALSE(settings::isEmpty());
}

TEST(Settings, EveryWriteIsOnDiskBeforeSetReturns) {
    TempDocuments docs;
    settings::set("musicVolume", 2);
    settings::set("musicVolume", 0);
    // Read straight after set() with no flush or unload in between, so a delayed write would fail
    // here.
    EXPECT_EQ(onDisk(docs)["musicVolume"], 0);
    settings::set("lastPathUsed", 3);
    settings::set("installStamp", "Mon Jun 15 10:00:00 2026");
    auto disk = onDisk(docs);
    EXPECT_EQ(disk,
              (nlohmann::json{
                  {"musicVolume", 0}, {"lastPathUsed", 3}, {"installStamp", "Mon Jun 15 10:00:00 2026"}}));
}

TEST(Settings, NumberKeysEqualTextKeys) {
    TempDocuments docs;
    settings::set(1, "one");
    settings::set("2", "two");
    settings::set(3.0, "three");
    settings::set(2.5, "half");
    EXPECT_EQ(settings::getString("1"), "one");
    EXPECT_EQ(settings::getString(2), "two");
    EXPECT_EQ(settings::getString("3"), "three");
    EXPECT_EQ(settings::getString("2.5"), "half");
    EXPECT_EQ(onDisk(docs).size(), 4u);
}

TEST(Settings, TypedReadersFallBack) {
    TempDocuments docs;
    settings::set("flag", true);
    settings::set("text", "yes");
    settings::set("volume", 1);
    EXPECT_TRUE(settings::isTrue("flag"));
    EXPECT_FALSE(settings::isTrue("text"));  // only the boolean true counts
    EXPECT_FALSE(settings::isTrue("missing"));
    EXPECT_EQ(settings::getNumber("volume", 2), 1);
    // A value of the wrong type counts as absent: "yes" is not converted, and the fallback 2 comes
    // back.
    EXPECT_EQ(settings::getNumber("text", 2), 2);
    EXPECT_EQ(settings::getString("volume", "none"), "none");
    settings::set("flag", nullptr);  // null removes the key
    EXPECT_FALSE(settings::get("flag").has_value());
}

TEST(Settings, CorruptOrNonObjectFileCountsAsMissing) {
    for (const char* content : {"{\"musicVolume\": 2,", "", "[1, 2, 3]", "\"text\"", "\x01\x02garbage"}) {
        TempDocuments docs;
        writeText(docs.file("settings.json"), content);
        EXPECT_TRUE(settings::isEmpty()) << content;
        settings::set("effectsVolume", 1);
        EXPECT_EQ(onDisk(docs), (nlohmann::json{{"effectsVolume", 1}})) << content;
    }
}

TEST(Settings, LoadKeepsTheMapWhenTheFileIsGone) {
    TempDocuments docs;
    settings::set("introShown", true);
    std::filesystem::remove(docs.file("settings.json"));
    // A missing file is no reason to forget what is in memory. Once a file exists again, the load
    // further down lets it win, turning introShown from true to false.
    settings::load();
    EXPECT_TRUE(settings::isTrue("introShown"));
    writeText(docs.file("settings.json"), R"({"introShown": false, "lastPathUsed": 4})");
    settings::load();
    EXPECT_FALSE(settings::isTrue("introShown"));
    EXPECT_EQ(settings::getNumber("lastPathUsed"), 4);
}

// Every launch sets some values again (the language, for one); a value the file already holds
// is not written again, but whatever the file may lack is.
TEST(Settings, SettingAValueTheFileAlreadyHoldsWritesNothing) {
    TempDocuments docs;
    // Identifies the file on disk, with 0 standing for no file. Comparing contents could not tell
    // a skipped write from one that wrote the same text.
    auto inode = [&] {
        struct stat info {};
        return ::stat(docs.file("settings.json").c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    ASSERT_TRUE(settings::set("language", "en"));
    const ino_t written = inode();
    ASSERT_NE(written, ino_t{0});
    EXPECT_TRUE(settings::set("language", "en"));
    // Removing a key that is not there changes nothing, so it succeeds without a save.
    EXPECT_TRUE(settings::set("absent", nullptr));
    EXPECT_EQ(inode(), written);  // every save replaces the file, so an unchanged inode means none
    settings::unload();           // as at the next launch
    EXPECT_TRUE(settings::set("language", "en"));
    EXPECT_EQ(inode(), written);
    EXPECT_TRUE(settings::set("language", "de"));
    // The new file is written beside the old one before taking its name, so both exist at once and
    // cannot share an inode.
    EXPECT_NE(inode(), written);

    std::filesystem::remove(docs.file("settings.json"));
    settings::load();  // the file is gone; memory keeps the values
    // Memory already holds "de", but the file is gone, so comparing with memory alone would
    // wrongly skip this write.
    EXPECT_TRUE(settings::set("language", "de"));
    EXPECT_EQ(onDisk(docs)["language"], "de");

    std::filesystem::remove(docs.file("settings.json"));
    std::filesystem::create_directory(docs.file("settings.json"));
    // The folder blocks the write, but memory now holds "fr". settings has to remember that this
    // value never reached the disk, or the retry below would be skipped as unchanged.
    EXPECT_FALSE(settings::set("language", "fr"));  // could not be written
    std::filesystem::remove(docs.file("settings.json"));
    EXPECT_TRUE(settings::set("language", "fr"));  // same value, but the file never got it
    EXPECT_EQ(onDisk(docs)["language"], "fr");
}

TEST(Settings, UnwritableFileKeepsTheChangeInMemory) {
    TempDocuments docs;
    settings::set("musicVolume", 2);
    // A directory in the file's place makes every replacement fail.
    std::filesystem::remove(docs.file("settings.json"));
    std::filesystem::create_directory(docs.file("settings.json"));
    EXPECT_FALSE(settings::set("musicVolume", 1));
    EXPECT_EQ(settings::getNumber("musicVolume"), 1);
    // No temporary of any name is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Settings, CrashBetweenWriteAndRenameLeavesThePreviousFile) {
    TempDocuments docs;
    settings::set("lastPathUsed", 2);
    settings::set("introShown", true);
    // What a crash after writing half of the temporary file leaves behind.
    writeText(docs.file("settings.json.tmp"), R"({"lastPathUsed": 5, "introSh)");
    settings::unload();
    EXPECT_EQ(settings::getNumber("lastPathUsed"), 2);
    EXPECT_TRUE(settings::isTrue("introShown"));
    settings::set("lastPathUsed", 3);  // the next write replaces the leftover
    EXPECT_EQ(onDisk(docs), (nlohmann::json{{"lastPathUsed", 3}, {"introShown", true}}));
}

TEST(Settings, WriterKilledMidWriteLeavesThePreviousFile) {
    TempDocuments docs;
    // Makes the file a little over 200,000 bytes, twice the limit set in the child, so the kill
    // falls in the middle of the write.
    const std::string padding(200000, 'x');
    settings::set("counter", 1);
    settings::set("padding", padding);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limits are set after the fork and so bind the child alone. A child that is not killed
    // leaves by _exit, which runs no destructors, so it cannot delete the temporary folder the
    // parent still uses.
    if (child == 0) {
        // The kernel kills the writer with SIGXFSZ once it has written half of the new file.
        rlimit noCore{0, 0}, half{100000, 100000};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &half);
        settings::set("counter", 2);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Without this check a child that finished normally, or died of something else, would make the
    // rest of the test prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not stopped mid-write";

    auto disk = onDisk(docs);
    ASSERT_TRUE(disk.is_object()) << "settings.json is not a whole JSON object after the kill";
    EXPECT_EQ(disk["counter"], 1);
    EXPECT_EQ(disk["padding"], padding);
    // The parent still remembers counter 1 from before the fork; unloading makes the next read
    // come from the file.
    settings::unload();
    EXPECT_EQ(settings::getNumber("counter"), 1);
    // Whatever the killed writer left behind must not stop a later save.
    settings::set("counter", 3);
    EXPECT_EQ(onDisk(docs)["counter"], 3);
}

}  // namespace
