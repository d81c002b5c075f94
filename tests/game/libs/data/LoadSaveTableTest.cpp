/*
 * Saves small JSON tables, reads them back and checks what is refused, with a TempDocuments made
 * at the start of each test. saveTable and loadTable take a name inside a directory, readJsonFile
 * takes a full path, and loadResourceObject adds a log line when it finds no object. Failure shows
 * as false or an empty optional, not as an exception. The last test also changes the resource
 * directory and the log printing switch, which are shared state, and puts both back.
 */
#include "game/libs/data/loadsavetable.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "tests/support/TempDocuments.hpp"

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the caller reads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LoadSaveTable, SavesOnlyToWritableDirectories) {
    TempDocuments docs;
    const std::pair<files::Directory, bool> cases[] = {
        {files::Directory::Documents, true},
        {files::Directory::Caches, true},
        {files::Directory::Temporary, true},
        {files::Directory::Resource, false},
    };
    for (auto [where, allowed] : cases) {
        bool saved = loadsavetable::saveTable({{"a", 1}}, "table-test.json", where);
        EXPECT_EQ(saved, allowed);
        if (allowed) {
            EXPECT_EQ(loadsavetable::loadTable("table-test.json", where), (nlohmann::json{{"a", 1}}));
            EXPECT_EQ(loadsavetable::lastError(), "");
            std::filesystem::remove(files::pathFor("table-test.json", where));
        } else {
            EXPECT_EQ(loadsavetable::lastError(), "Attempted to save a table to an invalid location");
            EXPECT_FALSE(std::filesystem::exists(files::pathFor("table-test.json", where)));
        }
    }
}

TEST(LoadSaveTable, NamesMustStayInsideTheirDirectory) {
    TempDocuments docs;
    // Going down one folder and up two, as a/../../b.json does, ends one level above the start, so
    // checking for a leading ".." alone would not be enough.
    for (const char* name : {"../escape.json", "/tmp/escape.json", "a/../../b.json", "", "a\\b.json"}) {
        EXPECT_FALSE(loadsavetable::saveTable({{"a", 1}}, name)) << name;
        EXPECT_FALSE(loadsavetable::loadTable(name).has_value()) << name;
    }
    // This is where "../escape.json" would have landed, so a save that reported false but still
    // wrote would be caught here.
    EXPECT_FALSE(std::filesystem::exists(docs.path().parent_path() / "escape.json"));
    EXPECT_TRUE(loadsavetable::saveTable({{"a", 1}}, "sub/inner.json"));
    EXPECT_EQ(loadsavetable::loadTable("sub/inner.json"), (nlohmann::json{{"a", 1}}));
}

TEST(LoadSaveTable, MissingOrInvalidFilesAreAbsent) {
    TempDocuments docs;
    EXPECT_FALSE(loadsavetable::loadTable("nothing.json").has_value());
    writeText(docs.file("broken.json"), "{\"a\": ");
    EXPECT_FALSE(loadsavetable::loadTable("broken.json").has_value());
    writeText(docs.file("list.json"), "[1, 2]");
    EXPECT_EQ(loadsavetable::loadTable("list.json"), (nlohmann::json{1, 2}));
    // The brackets balance, so this is valid JSON of 140,000 bytes; it is its depth of 70,000 that
    // both readers must refuse.
    writeText(docs.file("deep.json"), std::string(70000, '[') + std::string(70000, ']'));
    EXPECT_FALSE(loadsavetable::loadTable("deep.json").has_value());
    EXPECT_FALSE(loadsavetable::readJsonFile(docs.file("deep.json")).has_value());
}

TEST(LoadSaveTable, JsonFilesAtAnyPathAreReadOrAbsent) {
    TempDocuments docs;
    EXPECT_FALSE(loadsavetable::readJsonFile(docs.file("nothing.json")).has_value());
    writeText(docs.file("broken.json"), "{\"a\": ");
    EXPECT_FALSE(loadsavetable::readJsonFile(docs.file("broken.json")).has_value());
    writeText(docs.file("list.json"), "[1, 2]");
    EXPECT_EQ(loadsavetable::readJsonFile(docs.file("list.json")), (nlohmann::json{1, 2}));
}

TEST(LoadSaveTable, ResourceObjectsAreReadOrLoggedAsAbsent) {
    TempDocuments docs;
    const auto previous = files::directory(files::Directory::Resource);
    // The resource directory now points at the temporary folder. The checks below are EXPECT, not
    // ASSERT, because an early return would skip the two restoring calls at the end.
    files::setDirectory(files::Directory::Resource, docs.path());
    writeText(docs.file("object.json"), "{\"a\": 1}");
    writeText(docs.file("list.json"), "[1, 2]");
    writeText(docs.file("broken.json"), "{\"a\": ");
    struct Case {
        const char* file;
        bool found;
        const char* logged;
    };
    const Case cases[] = {
        {"object.json", true, ""},
        {"list.json", false, "reader: list.json is not a JSON object\n"},
        {"broken.json", false, "reader: broken.json is not a JSON object\n"},
        {"nothing.json", false, "reader: nothing.json is missing\n"},
    };
    const bool printing = logging::isPrinting();
    logging::setPrinting(true);
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        auto record = loadsavetable::loadResourceObject("reader", c.file);
        // Fetching the text also ends the capture, which has to happen before the next pass starts
        // another one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.logged) << c.file;
        EXPECT_EQ(record.has_value(), c.found) << c.file;
        if (record) {
            EXPECT_EQ(*record, (nlohmann::json{{"a", 1}}));
        }
    }
    logging::setPrinting(printing);
    files::setDirectory(files::Directory::Resource, previous);
}

}  // namespace
