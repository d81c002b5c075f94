/*
 * Checks how gamedata finds, parses and writes chapter files, level files and the chapter list,
 * and what it answers when one is absent or malformed. The fixture points the resource directory
 * at a temporary tree holding a set of chapter files; a test then writes its own files there or in
 * the documents folder and calls gamedata on them. Refusals are judged both by the empty result
 * and by the number of "gamedata:" messages on stderr. The resource directory is a setting that
 * lives outside the fixture, so it is redirected before each test and put back afterwards.
 */
#include "game/libs/data/gamedata.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/LevelFiles.hpp"
#include "tests/support/ShellState.hpp"

namespace {

using nlohmann::json;

// A game state whose resource tree is a folder of the test's own.
class GameData : public testing::Test {
  protected:
    void SetUp() override {
        // The resource tree sits in a subfolder of the temporary documents folder, so the same
        // relative path names two different files: data/levels/3/level-12.json in the documents
        // and res/data/levels/3/level-12.json in the resources. Tests that ask which directory was
        // read depend on this.
        resources = state.documents.path() / "res";
        std::filesystem::create_directories(resources);
        files::setDirectory(files::Directory::Resource, resources);
        levelfiles::writeChapters(resources);
    }
    // The redirected directory would otherwise outlast the fixture and leave later tests reading
    // from a temporary folder.
    void TearDown() override { files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR); }

    // How many lines the call printed that name the data files.
    static int logLines(const std::function<void()>& call) {
        // GoogleTest allows one stderr capture at a time, so the call passed in must not use
        // logLines itself.
        testing::internal::CaptureStderr();
        call();
        std::string out = testing::internal::GetCapturedStderr();
        int lines = 0;
        // Counts occurrences of the prefix rather than line breaks, so output from other parts of
        // the program does not matter. Searching on from at + 1 steps past the match just found.
        for (size_t at = out.find("gamedata:"); at != std::string::npos; at = out.find("gamedata:", at + 1))
            ++lines;
        return lines;
    }

    ShellState state;
    std::filesystem::path resources;
};

TEST_F(GameData, ChapterFields) {
    EXPECT_EQ(gamedata::getPathName(3), "embrace");
    EXPECT_EQ(gamedata::getLevelCount(1), 50);
    EXPECT_EQ(gamedata::getPathSeries(1), "a winter collection");
    EXPECT_EQ(gamedata::getPathSeries(4), "chapter 4");
    // Only the exact count is the last level: 30 ends chapter 2 but not chapter 1, which has 50
    // levels.
    const std::tuple<int, int, bool> last[] = {{1, 50, true}, {1, 30, false}, {2, 30, true}, {5, 29, false}};
    for (auto [pathid, levelid, expected] : last) {
        EXPECT_EQ(gamedata::isLastLevel(pathid, levelid), expected) << pathid << "/" << levelid;
    }
    // A chapter without a file: absent, zero, empty, never the last level.
    EXPECT_FALSE(gamedata::loadPath(6).has_value());
    EXPECT_EQ(gamedata::getLevelCount(6), 0);
    EXPECT_EQ(gamedata::getPathName(6), "");
    // The absent chapter reports a count of 0, so comparing the level with the count alone would
    // call level 0 the last one.
    EXPECT_FALSE(gamedata::isLastLevel(6, 0));
}

TEST_F(GameData, LevelsComeFromTheChapterNumbersFolder) {
    // The two files carry the same place but 4 and 5 hues, so the hue count below tells which
    // folder was read.
    levelfiles::write(resources / "data/levels/1/level-7.json", levelfiles::level(1, 7, 4, {{0, 1}}).dump());
    levelfiles::write(resources / "data/levels/holiday/level-7.json", levelfiles::level(1, 7, 5, {}).dump());
    auto level = gamedata::loadLevel(1, 7);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ((*level)["h"].size(), 4u);
    EXPECT_EQ(gamedata::getLevelData(1, 7), level);
    EXPECT_FALSE(gamedata::loadLevelFile(1, 8).has_value());
}

TEST_F(GameData, FilesAreReadAnewOnEveryCall) {
    EXPECT_EQ(gamedata::getPathName(2), "enlighten");
    EXPECT_EQ(gamedata::getPathSeries(2), "chapter 2");
    // Replaces a chapter that has already been read. A remembered copy would still give the old
    // count and "chapter 2"; the new file has no series, which is allowed and reads as empty text.
    levelfiles::write(resources / "data/levels/path-2.json",
                      R"({"id": 2, "name": "enlighten", "levels": 12})");
    EXPECT_EQ(gamedata::getLevelCount(2), 12);
    EXPECT_EQ(gamedata::getPathSeries(2), "");
}

TEST_F(GameData, WrittenLevelReadsBackEqual) {
    // Swaps are pairs of block positions counted from 0, here on a board five blocks wide: 0 and 4
    // share a row, 4 and 24 a column, 7 and 8 a row.
    json level = levelfiles::level(3, 12, 5, {{0, 4}, {4, 24}, {7, 8}});
    level["indicator"] = "star";
    ASSERT_TRUE(gamedata::writeFile(3, 12, level));
    EXPECT_TRUE(std::filesystem::exists(state.documents.file("data/levels/3/level-12.json")));
    EXPECT_EQ(gamedata::loadLevel(3, 12, files::Directory::Documents), level);
    // The write must land in the documents only; the same level asked of the resources stays
    // absent.
    EXPECT_FALSE(gamedata::loadLevel(3, 12, files::Directory::Resource).has_value());
    level["indicator"] = "moon";
    ASSERT_TRUE(gamedata::updateLevel(3, 12, level));
    EXPECT_EQ((*gamedata::loadLevel(3, 12, files::Directory::Documents))["indicator"], "moon");
}

TEST_F(GameData, EditorModeReadsFromTheDocuments) {
    json level = levelfiles::level(2, 4, 3, {{0, 1}});
    gamedata::writeFile(2, 4, level);
    levelfiles::write(state.documents.file("data/levels/path-2.json"),
                      R"({"id": 2, "name": "enlighten", "levels": 4})");
    // This has to come before the switch is set: the level exists only in the documents, so its
    // absence shows that normal play reads the resources.
    EXPECT_FALSE(gamedata::getLevelData(2, 4).has_value());
    ShellState::setSimulator(true);
    globals::setSwitch("USE_LEVEL_EDITOR");
    EXPECT_EQ(gamedata::getLevelData(2, 4), level);
    // Level 4 is the last one only by the documents' chapter file, so the chapter data follows the
    // editor switch too.
    EXPECT_TRUE(gamedata::isLastLevel(2, 4));
}

TEST_F(GameData, ChapterListAlwaysFromTheResources) {
    const char* list = R"({"paths": [{"id": 1, "name": "holiday", "music": ["snowfall", "ember"],
                           "sets": [{"levels": 10, "colors": 3, "difficulty": {"min": 1, "max": 4}}],
                           "restrict": {}}]})";
    levelfiles::write(resources / "data/paths.json", list);
    ShellState::setSimulator(true);
    globals::setSwitch("USE_LEVEL_EDITOR");
    auto paths = gamedata::loadAllPathsFile();
    // The editor switch is on and the list was written only to the resources, so a reader that
    // followed the switch would find nothing here.
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ((*paths)["paths"][0]["music"][1], "ember");
    levelfiles::write(resources / "data/paths.json",
                      R"({"paths": [{"id": 1, "name": "holiday", "music": [3]}]})");
    EXPECT_EQ(logLines([] { EXPECT_FALSE(gamedata::loadAllPathsFile().has_value()); }), 1);
}

TEST_F(GameData, MalformedLevelIsAbsentWithOneLogLine) {
    // Each entry spoils a sound level of 3 hues and 9 blocks. Ids in the file count from 1 while
    // the array positions used here count from 0, so block number 10 and hueid 4 are just out of
    // range, and erasing b[8] removes the last block.
    const std::pair<const char*, std::function<void(json&)>> breakages[] = {
        {"not an object",
         [](json& l) {
             l = json::array({1, 2});
         }},
        {"no hues", [](json& l) { l.erase("h"); }},
        {"two hues", [](json& l) { l["h"].erase(2); }},
        {"eight hues", [](json& l) { l = levelfiles::level(1, 1, 8, {}); }},
        {"hue without hsl", [](json& l) { l["h"][1].erase("hsl"); }},
        {"hue rgb as text", [](json& l) { l["h"][0]["rgb"]["g"] = "0.5"; }},
        {"hue ids out of order", [](json& l) { l["h"][0]["id"] = 2; }},
        {"pastel flag as text", [](json& l) { l["h"][0]["p"] = "yes"; }},
        {"a block missing", [](json& l) { l["b"].erase(8); }},
        {"block id twice", [](json& l) { l["b"][1]["id"] = 1; }},
        {"hueid past the rows", [](json& l) { l["b"][0]["hueid"] = 4; }},
        {"no moves", [](json& l) { l["m"] = json::array(); }},
        {"move id off", [](json& l) { l["m"][1]["id"] = 5; }},
        {"row too short", [](json& l) { l["m"][0]["r"][2]["b"].erase(0); }},
        {"block twice in a move", [](json& l) { l["m"][0]["r"][0]["b"][0] = 2; }},
        {"block number too high", [](json& l) { l["m"][0]["r"][0]["b"][0] = 10; }},
        {"moves not one swap apart", [](json& l) { l["m"].erase(1); }},
        {"swap across rows and columns",
         [](json& l) {
             // On a board three wide, position 0 is row 0, column 0 and position 4 is row 1,
             // column 1, so the swap shares neither. The sound level's swaps do: 0 and 3 share a
             // column, 1 and 2 a row.
             l = levelfiles::level(1, 1, 3, {{0, 4}});
         }},
        {"identifier as text", [](json& l) { l["id"] = "1"; }},
        {"indicator as number", [](json& l) { l["indicator"] = 3; }},
    };
    for (const auto& [name, breakage] : breakages) {
        // Built afresh for each case, so that one breakage never carries over into the next and
        // hides what is being tested.
        json level = levelfiles::level(1, 1, 3, {{0, 3}, {1, 2}});
        breakage(level);
        levelfiles::write(resources / "data/levels/1/level-1.json", level.dump());
        EXPECT_EQ(logLines([] { EXPECT_FALSE(gamedata::loadLevel(1, 1).has_value()); }), 1) << name;
    }
    levelfiles::write(resources / "data/levels/1/level-1.json", "{\"pathid\": 1, \"id\": ");
    EXPECT_EQ(logLines([] { EXPECT_FALSE(gamedata::loadLevel(1, 1).has_value()); }), 1) << "not JSON";
    // A level that does not exist is an ordinary answer, not a damaged file, so it must stay
    // silent.
    EXPECT_EQ(logLines([] { EXPECT_FALSE(gamedata::loadLevel(1, 2).has_value()); }), 0) << "missing";
}

TEST_F(GameData, MalformedChapterIsAbsentWithOneLogLine) {
    // A name with path parts or a capital letter makes the whole chapter absent, unlike a
    // well-formed name that merely belongs elsewhere, which the next test expects to be corrected.
    const char* breakages[] = {
        R"({"id": 3, "levels": 30})",
        R"({"id": 3, "name": "../../settings", "levels": 30})",
        R"({"id": 3, "name": "Embrace", "levels": 30})",
        R"({"id": 3, "name": "embrace", "levels": "30"})",
        R"({"id": 3, "name": "embrace", "levels": 0})",
        R"({"id": 3, "name": "embrace", "levels": 30, "series": 7})",
        R"([3, "embrace"])",
        R"({"id": 3, "name": "embrace", )",
    };
    for (const char* text : breakages) {
        levelfiles::write(resources / "data/levels/path-3.json", text);
        EXPECT_EQ(logLines([] { EXPECT_EQ(gamedata::getPathName(3), ""); }), 1) << text;
    }
}

// A plain but wrong name does not cost the chapter: it is logged once and replaced by the table's
// name for that number, so "zzz" in chapter 2 reads as "enlighten".
TEST_F(GameData, ChapterNamesFollowTheChapterTable) {
    // A name from another chapter would share its progress file; an unknown one would orphan its own.
    for (const char* name : {"zzz", "holiday", "embrace"}) {
        levelfiles::write(resources / "data/levels/path-2.json",
                          std::string(R"({"id": 2, "levels": 30, "name": ")") + name + "\"}");
        std::string got;
        EXPECT_EQ(logLines([&] { got = gamedata::getPathName(2); }), 1) << name;
        EXPECT_EQ(got, "enlighten") << name;
        std::string problem;
        // Parsing the text directly shows that the parser itself makes the correction, not
        // getPathName afterwards.
        auto parsed = gamedata::parsePathFile(files::readFile(resources / "data/levels/path-2.json").value(),
                                              2, &problem);
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ((*parsed)["name"], "enlighten") << name;
    }
}

TEST_F(GameData, LevelFilesMustCarryTheirOwnPlace) {
    struct Case {
        int pathid, levelid;  // what the file says, filed as chapter 2 level 7
        bool read;
    };
    const Case cases[] = {{2, 7, true}, {3, 7, false}, {1, 7, false}, {2, 8, false}};
    for (const auto& c : cases) {
        json level = levelfiles::level(c.pathid, c.levelid, 3, {{0, 1}});
        levelfiles::write(resources / "data/levels/2/level-7.json", level.dump());
        EXPECT_EQ(logLines([&] { EXPECT_EQ(gamedata::loadLevel(2, 7).has_value(), c.read); }), c.read ? 0 : 1)
            << c.pathid << "/" << c.levelid;
        std::string problem;
        // The parser is given the expected place, 2 and 7, and must fill in a problem exactly when
        // it refuses the text.
        EXPECT_EQ(gamedata::parseLevelFile(level.dump(), 2, 7, &problem).has_value(), c.read);
        EXPECT_EQ(problem.empty(), c.read) << problem;
    }
}

TEST_F(GameData, DeeplyNestedDataIsRefusedNotFollowed) {
    // Brackets nested 70000 deep could exhaust the stack of code that descends by recursion, so
    // the level, chapter and list readers must each come back with an empty result.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    levelfiles::write(resources / "data/levels/2/level-7.json", "{\"pathid\": 2, \"x\": " + deep + "}");
    EXPECT_EQ(logLines([] { EXPECT_FALSE(gamedata::loadLevel(2, 7).has_value()); }), 1);
    levelfiles::write(resources / "data/levels/path-2.json", deep);
    EXPECT_EQ(logLines([] { EXPECT_EQ(gamedata::getPathName(2), ""); }), 1);
    EXPECT_FALSE(gamedata::parsePathsFile(deep).has_value());
}

TEST_F(GameData, MoveDotPictureKinds) {
    struct Case {
        int pathid;
        json indicator;  // null: absent
        const char* kind;
    };
    // In chapter 1 a bare name gains the holiday folder, so "star" becomes "holiday/star", while a
    // name that already has a folder falls back to the circle. Elsewhere "holiday/snow" is kept as
    // it is, but "a/b" is not.
    const Case cases[] = {
        {2, nullptr, "circle"},
        {1, nullptr, "circle"},
        {3, "star", "star"},
        {1, "star", "holiday/star"},
        {2, "snow-flake_2", "snow-flake_2"},
        {2, "holiday/snow", "holiday/snow"},
        {1, "holiday/snow", "circle"},
        {2, "../../../etc/passwd", "circle"},
        {2, "Star", "circle"},
        {2, "star.png", "circle"},
        {2, "", "circle"},
        {1, "", "circle"},
        {4, "a/b", "circle"},
    };
    for (const auto& c : cases) {
        json level = levelfiles::level(c.pathid, 1, 3, {});
        // A null case leaves the key out altogether, so it tests an absent indicator rather than
        // one stored as null.
        if (!c.indicator.is_null()) level["indicator"] = c.indicator;
        EXPECT_EQ(gamedata::getIndicatorKind(c.pathid, level), c.kind) << c.pathid << " " << c.indicator;
        EXPECT_EQ(gamedata::getIndicatorPicture(c.pathid, level),
                  std::string("assets/img/block/indicators/") + c.kind + ".png");
    }
    json level = levelfiles::level(2, 1, 3, {});
    level["indicator"] = "../x";
    // An unusable name still yields a picture, but is reported once. The level is passed in from
    // memory, so the line comes from choosing the kind and not from loading a file.
    EXPECT_EQ(logLines([&] { gamedata::getIndicatorKind(2, level); }), 1);
}

}  // namespace
