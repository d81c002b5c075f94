// Progress files: bad entries are dropped and the good ones kept (the original set aside first),
// a file that cannot be read is never written over, and a solved level is recorded in one write.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/system/Log.hpp"
#include "game/libs/data/userdata.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives `depth` opening brackets followed by as many closing ones, so nested(3) is "[[[]]]": valid
// JSON whose only trouble is its depth.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Levels 1 to 5 completed and level 6 open, with `third` in place of level 3's entry.
std::string fiveCompletedWith(const std::string& third) {
    // `third` is pasted in as raw text, so it may be any JSON value but must parse, or the whole
    // file would be refused instead of one entry. The hint count of level 2 and the 30 of level 6
    // differ from the defaults, which shows whether neighbours of a dropped entry keep their
    // values.
    return R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 100, "hints": 2}, )" + third +
           R"(, {"id": 4, "progress": 100}, {"id": 5, "progress": 100}, {"id": 6, "progress": 30}]})";
}

class ProgressFile : public testing::Test {
  protected:
    // The date set here ends up in the name of a file set aside, so it has to agree with the
    // suffix in aside(). Printing is switched on because the tests look for messages in captured
    // stderr.
    void SetUp() override {
        ShellState::setDate(2026, 12, 1);
        printing = logging::isPrinting();
        logging::setPrinting(true);
    }
    // The printing flag belongs to the logger and outlives the fixture, so the value found in
    // SetUp is put back for the tests that follow.
    void TearDown() override { logging::setPrinting(printing); }

    fs::path file(const std::string& name = "embrace") const {
        return state.documents.file(userdata::fileName(name));
    }
    void write(const std::string& text, const std::string& name = "embrace") const {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    // Reads the file directly, past whatever userdata holds in memory. A missing file gives null
    // and broken text gives a discarded value; neither throws, so a failed expectation is reported
    // as such.
    json onDisk(const std::string& name = "embrace") const {
        return json::parse(files::readFile(file(name)).value_or("null"), nullptr, false);
    }
    fs::path aside(const std::string& name = "embrace") const {
        return state.documents.file(userdata::fileName(name) + ".broken-2026-12-01");
    }
    // Resets the documents between the cases of a table.
    void clear() const {
        // Removing the folder whole also takes copies set aside, links and folders that a case
        // left behind. It is created again because write() opens a stream, which makes no folders,
        // and unload() then drops the record held from the previous case.
        fs::remove_all(state.documents.path());
        fs::create_directories(state.documents.path());
        userdata::unload();
    }

    ShellState state;
    bool printing = false;
};

TEST_F(ProgressFile, OneBadEntryLosesOnlyItself) {
    // The entries fail in different ways: a wrong type, a number out of range or not whole, a
    // value that is no object, and an id used twice. In the last case the list holds two entries
    // for level 5 and none for level 3.
    const char* bad[] = {
        R"({"id": 3, "progress": "100"})",
        R"({"id": 3, "progress": 100, "hints": null})",
        R"({"id": "3", "progress": 100})",
        R"({"id": 3, "progress": 1e300})",
        R"({"id": 3, "progress": -1e300})",
        R"({"id": 3, "progress": 100, "hints": 1e300})",
        R"({"id": 3.5, "progress": 100})",
        R"({"id": 3, "progress": 101})",
        R"([3, 100])",
        R"({"id": 5, "progress": 100})",  // a second level 5
    };
    for (const char* entry : bad) {
        clear();
        const std::string text = fiveCompletedWith(entry);
        write(text);
        // gtest allows one stderr capture at a time, so each capture has to be collected before
        // the next round of the loop begins another.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(userdata::initPath("embrace")) << entry;
        std::string log = testing::internal::GetCapturedStderr();
        for (int level : {1, 2, 4, 5}) EXPECT_TRUE(userdata::isLevelCompleted("embrace", level)) << entry;
        EXPECT_EQ(userdata::getLevelProgress("embrace", 3), 0) << entry;
        EXPECT_EQ(userdata::getLevelProgress("embrace", 6), 30) << entry;
        EXPECT_EQ(userdata::getLevelHintCount("embrace", 2), 2) << entry;
        EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 6) << entry;
        // Level 6 is still the furthest open level, but level 3 is back at 0, so the target drops
        // to that gap while the current level stays at 6.
        EXPECT_EQ(userdata::getTargetLevel("embrace"), 3) << entry;
        // The repaired file is on disk; the original is kept whole beside it, and the log says so.
        EXPECT_EQ(onDisk()["levels"].size(), 6u) << entry;
        // Ids start at 1 and run without gaps, so index 2 is level 3. The dropped entry is
        // replaced by a fresh one, which keeps the later levels in their places.
        EXPECT_EQ(onDisk()["levels"][2], (json{{"id", 3}, {"progress", 0}})) << entry;
        EXPECT_EQ(files::readFile(aside()), text) << entry;
        EXPECT_NE(log.find("; dropped"), std::string::npos) << log;
        EXPECT_NE(log.find("kept as path-embrace-user.json.broken-2026-12-01"), std::string::npos) << log;
    }
}

// Opening a level, sorting entries and filling a gap change the file but discard nothing the
// player had, so these repairs are written back without a copy being set aside.
TEST_F(ProgressFile, RepairsThatLoseNothingKeepNoCopy) {
    struct Case {
        const char* text;
        // In nlohmann's brace notation a list made up of pairs that begin with a string becomes an
        // object, and other lists become arrays; hence the extra pair of braces around each list
        // of levels.
        json levels;
    };
    const Case cases[] = {
        {R"({"levels": []})", {{{"id", 1}, {"progress", 0}}}},
        // The kill between two writes of earlier versions: solved, the next one locked.
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 100}]})",
         {{{"id", 1}, {"progress", 100}}, {{"id", 2}, {"progress", 100}}, {{"id", 3}, {"progress", 0}}}},
        {R"({"levels": [{"id": 2, "progress": 40}, {"id": 1, "progress": 100}]})",
         {{{"id", 1}, {"progress", 100}}, {{"id", 2}, {"progress", 40}}}},
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 3, "progress": 20}]})",
         {{{"id", 1}, {"progress", 100}}, {{"id", 2}, {"progress", 0}}, {{"id", 3}, {"progress", 20}}}},
    };
    for (const auto& c : cases) {
        clear();
        write(c.text);
        EXPECT_TRUE(userdata::initPath("embrace")) << c.text;
        EXPECT_EQ(onDisk()["levels"], c.levels) << c.text;
        // After repair the ids run from 1 without gaps, so the number of entries is also the id of
        // the furthest open level: three entries, current level 3.
        EXPECT_EQ(userdata::getCurrentLevelID("embrace"), static_cast<int>(c.levels.size())) << c.text;
        EXPECT_FALSE(fs::exists(aside())) << c.text;
    }
    // The last level of a chapter opens nothing after it.
    clear();
    json all = json::array();
    for (int id = 1; id <= 30; ++id) all.push_back({{"id", id}, {"progress", 100}});
    write(json{{"levels", all}}.dump());
    // initPath is not called first, so the query itself has to load the file. With 30 of 30 levels
    // solved, the list must come back unchanged, without a level 31.
    EXPECT_TRUE(userdata::isPathCompleted("embrace"));
    EXPECT_EQ(onDisk()["levels"], all);
}

TEST_F(ProgressFile, FileThatIsNoProgressFileIsMovedAside) {
    // Each text is paired with a fragment of the reason expected in the log. The last is
    // well-formed JSON and is refused for size alone: 2 << 20 is 2,097,152 spaces of padding.
    const std::pair<std::string, const char*> cases[] = {
        {"{\"levels\": " + nested(70000) + "}", "nests deeper than 64"},
        {"{\"levels\": {}}", "no list \"levels\""},
        {"[1, 2]", "no list \"levels\""},
        {"{\"levels\": [", "not valid JSON"},
        {"{\"levels\": [], \"pad\": \"" + std::string(2 << 20, ' ') + "\"}", "larger than"},
    };
    for (const auto& [text, why] : cases) {
        clear();
        write(text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 1);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(why), std::string::npos) << log;
        EXPECT_NE(log.find("moved aside as path-embrace-user.json.broken-2026-12-01"), std::string::npos)
            << log;
        EXPECT_EQ(files::readFile(aside()), text);
        // The file is moved, not copied, and reading the current level writes no replacement; the
        // path stays empty until the chapter is set up or changed.
        EXPECT_FALSE(fs::exists(file()));
        // Completing a level afterwards writes a sound file and crashes nothing.
        EXPECT_TRUE(userdata::initPath("embrace"));
        EXPECT_TRUE(userdata::completeLevel("embrace", 1, false));
        EXPECT_EQ(onDisk()["levels"].size(), 2u);
    }
}

TEST_F(ProgressFile, UnreadableFileIsNeverWrittenOver) {
    for (bool folder : {true, false}) {
        clear();
        if (folder) {
            fs::create_directory(file());
        } else {
            // The link's target is its own name, so following it loops and opening it fails,
            // though an entry does stand at the path.
            fs::create_symlink(file().filename(), file());
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(userdata::initPath("embrace"));
        EXPECT_FALSE(userdata::loadPathFile("embrace").has_value());
        // The chapter plays on in memory from level 1; nothing reaches the disk.
        EXPECT_FALSE(userdata::completeLevel("embrace", 1, false));
        // Solving level 1 returned false because nothing was saved, yet level 2 is open in the
        // record held in memory.
        EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 2);
        EXPECT_TRUE(userdata::isLevelCompleted("embrace", 1));
        EXPECT_FALSE(userdata::resetFile("embrace"));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("path-embrace-user.json exists but it cannot be read"), std::string::npos) << log;
        // The first and last occurrence being the same means the message was logged once, although
        // loading, completing and resetting each ran into the unreadable file.
        EXPECT_EQ(log.find("cannot be read"), log.rfind("cannot be read")) << log;
        // symlink_status looks at the entry itself; plain status would try to follow the looping
        // link and fail.
        EXPECT_EQ(fs::is_directory(fs::symlink_status(file())), folder);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(file())), !folder);
        // One entry in the folder means that no copy set aside and no temporary file was left next
        // to the folder or link.
        EXPECT_EQ(std::distance(fs::directory_iterator(state.documents.path()), fs::directory_iterator()), 1);
    }
}

TEST_F(ProgressFile, CompletionRecordsProgressAndUnlockTogether) {
    struct Case {
        const char* before;
        int level;
        bool last;
        std::vector<int> progress;  // per open level afterwards
    };
    // In the first row level 1 goes from 40 to 100 and level 2 appears at 0. The third and fourth
    // rows differ in `last` alone: with it set, level 2 is solved but no level 3 is opened.
    const Case cases[] = {
        {R"({"levels": [{"id": 1, "progress": 40}]})", 1, false, {100, 0}},
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2}]})", 1, false, {100, 0}},  // replayed
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 10}]})", 2, false, {100, 100, 0}},
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 10}]})", 2, true, {100, 100}},
        {R"({"levels": [{"id": 1, "progress": 10}]})", 4, false, {10}},  // a locked level records nothing
    };
    for (const auto& c : cases) {
        clear();
        write(c.before);
        userdata::completeLevel("embrace", c.level, c.last);
        userdata::unload();  // what the next launch reads
        std::vector<int> progress;
        const json disk = onDisk();
        // An entry may lack "progress", as level 2 does in the replay row, and counts as 0.
        for (const auto& entry : disk["levels"]) progress.push_back(entry.value("progress", 0));
        EXPECT_EQ(progress, c.progress) << c.before << " level " << c.level;
    }
}

// A level solved for the first time, once it is on disk, tells that the player's files are worth
// keeping (the browser asks for lasting storage then); a replay, a locked level or a failed
// write does not.
TEST_F(ProgressFile, FirstSolveOnDiskMarksTheFilesWorthKeeping) {
    struct Case {
        const char* before;  // nullptr: the file cannot be written (a folder stands in its place)
        int level;
        int notices;
    };
    const Case cases[] = {
        {R"({"levels": [{"id": 1, "progress": 40}]})", 1, 1},
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2}]})", 1, 0},  // replayed
        {R"({"levels": [{"id": 1, "progress": 100}, {"id": 2}]})", 2, 1},
        {R"({"levels": [{"id": 1, "progress": 10}]})", 4, 0},  // locked
        {nullptr, 1, 0},
    };
    for (const auto& c : cases) {
        clear();
        if (c.before) {
            write(c.before);
        } else {
            fs::create_directory(file());
        }
        int notices = 0;
        // The listener refers to this round's counter, so it must be taken off again before the
        // round ends.
        files::setWorthKeepingListener([&] { ++notices; });
        // Captured and thrown away, to keep messages about the unwritable row out of the test
        // output.
        testing::internal::CaptureStderr();
        userdata::completeLevel("embrace", c.level, false);
        testing::internal::GetCapturedStderr();
        files::setWorthKeepingListener(nullptr);
        EXPECT_EQ(notices, c.notices) << (c.before ? c.before : "(unwritable)") << " level " << c.level;
    }
}

// No unload() is called between the steps, so the reads have to notice by themselves that the file
// was replaced or removed: level 2 reads 10, then 70 after the second write.
TEST_F(ProgressFile, ChangesByOthersAreSeenAndOwnWritesHeld) {
    write(R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 10}]})");
    EXPECT_EQ(userdata::getLevelProgress("embrace", 2), 10);
    write(R"({"levels": [{"id": 1, "progress": 100}, {"id": 2, "progress": 70}, {"id": 3}]})");
    EXPECT_EQ(userdata::getLevelProgress("embrace", 2), 70);
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 3);
    userdata::setLevelProgress("embrace", 3, 20);
    EXPECT_EQ(onDisk()["levels"][2]["progress"], 20);
    fs::remove(file());
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 1);  // gone is gone: a fresh chapter
}

// Parsing takes text and a level count and is checked here without the fixture, its documents
// folder or a file.
TEST(ProgressParse, TextBecomesASoundRecord) {
    struct Case {
        std::string text;
        int levels;  // entries in the record
        // `readable` is false when the text holds no list of levels that can be used, and the
        // record is then a fresh chapter of one level. `lossy` is true when something in the text
        // was given up; a repair such as opening level 2 after a solved level 1 leaves it false.
        bool readable, lossy;
    };
    const Case cases[] = {
        {R"({"levels": [{"id": 1, "progress": 0}]})", 1, true, false},
        {R"({"levels": [{"id": 1, "progress": 100}], "extra": 1})", 2, true, false},
        {R"({"levels": [{"id": 1, "progress": 50}, {"id": 1000000000}]})", 1, true, true},
        {R"({"levels": [{"id": 31, "progress": 50}]})", 1, true, true},  // past the chapter's 30
        {R"({"levels": [null, 1, "x", {"id": 2}]})", 2, true, true},
        {R"({"levels": 3})", 1, false, true},
        {"{\"levels\": " + nested(65) + "}", 1, false, true},
        {"", 1, false, true},
    };
    for (const auto& c : cases) {
        userdata::Parsed parsed = userdata::parseProgress(c.text, 30);
        EXPECT_EQ(parsed.record["levels"].size(), static_cast<size_t>(c.levels)) << c.text;
        EXPECT_EQ(parsed.readable, c.readable) << c.text;
        EXPECT_EQ(parsed.lossy, c.lossy) << c.text;
        // The first row alone needs no change. The second loses nothing but still reports a
        // problem, because its next level had to be opened.
        EXPECT_EQ(parsed.problems.empty(), c.text == cases[0].text) << c.text;
        // Whatever came in, the record checks as sound.
        EXPECT_TRUE(userdata::checkProgress(parsed.record, 30).problems.empty()) << c.text;
    }
    // Members of the file other than the levels are carried through parsing.
    EXPECT_EQ(userdata::parseProgress(R"({"levels": [{"id": 1}], "extra": 1})", 30).record["extra"], 1);
}

}  // namespace
