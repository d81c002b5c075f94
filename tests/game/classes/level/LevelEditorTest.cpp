/*
 * Takes the level editor from a chapter list to level files on disk, first through its single
 * steps, then as a straight pass and as scenes that also save pictures. A test points the resource
 * folder at its own chapter list and writes level files with hues beforehand, because the editor
 * only fills in levels whose file exists. The steps run in the order initiate, prepareChapter,
 * planChapter, prepareLevel and share one params object, in which current picks the chapter and
 * currentLevel the level. Folders, facts and switches are global, so helper objects put them back
 * when they go out of scope.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/classes/level/Board.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/LevelEditor.hpp"
#include "game/classes/level/Scramble.hpp"
#include "game/classes/level/SolvedBoard.hpp"
#include "game/classes/level/Validator.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "game/scenes/editor/generate.hpp"
#include "game/scenes/editor/scenes.hpp"
#include "tests/support/TempDocuments.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/World.hpp"

namespace {

using nlohmann::json;

// An empty restrict leaves the whole chapter to be generated; start and finish in it narrow the
// range of levels.
json chapter(int id, const char* name, json sets, json restrict = json::object()) {
    return {{"id", id}, {"name", name}, {"sets", std::move(sets)}, {"restrict", std::move(restrict)}};
}

// The difficulty runs from near min up to max over the levels of the set, and the last level gets
// max.
json set(int levels, int colors, int min, int max) {
    return {{"levels", levels}, {"colors", colors}, {"difficulty", {{"min", min}, {"max", max}}}};
}

// A resource folder holding only a chapter list, for the length of one test.
class TempResources {
  public:
    // A chapter list of these chapters.
    explicit TempResources(const json& path, const json& more = json()) {
        std::filesystem::create_directories(folder_.path() / "data");
        auto paths = json::array({path});
        // The default argument is json null, which means that there is no second chapter.
        if (!more.is_null()) paths.push_back(more);
        // The temporary stream is closed at the end of this statement, so the list is fully
        // written before the folder is put to use.
        std::ofstream(folder_.path() / "data" / "paths.json") << json({{"paths", paths}}).dump();
        previous_ = files::directory(files::Directory::Resource);
        files::setDirectory(files::Directory::Resource, folder_.path());
    }
    // Runs before the members are destroyed, so the global directory is turned away from the
    // temporary folder while that folder object still exists.
    ~TempResources() { files::setDirectory(files::Directory::Resource, previous_); }

  private:
    testsupport::TempFolder folder_{"res"};
    std::filesystem::path previous_;
};

// Grey hue records, darker to lighter, of a level file as the palette tool writes them.
json hues(int colors) {
    auto list = json::array();
    for (int r = 1; r <= colors; ++r) {
        // Lightness goes up by ten for each hue, so three colours get 30, 40 and 50. The rgb
        // values are computed from the same figure, which keeps the two forms of a colour in
        // agreement.
        double l = 20 + 10 * r;
        auto rgb = colors::hslToRGB(0, 0, l);
        list.push_back({{"id", r},
                        {"rgb", {{"r", rgb.r}, {"g", rgb.g}, {"b", rgb.b}}},
                        {"hsl", {{"h", 0}, {"s", 0}, {"l", l}}}});
    }
    return list;
}

// Writes a level that is already solved, with one arrangement. The assertion needs a void
// function; when it fails it ends this helper and fails the test, but the caller carries on.
void writeHues(int pathid, int levelid, int colors, json extra = json::object()) {
    json level = {{"pathid", pathid}, {"id", levelid}, {"h", hues(colors)}};
    level["b"] = generation::solvedBlocks(colors);
    level["m"] = generation::solvedMoves(colors);
    // Replaces whole top-level fields, so an "m" in extra takes the place of the solved moves
    // instead of being added to them.
    level.update(extra);
    ASSERT_TRUE(gamedata::writeFile(pathid, levelid, level));
}

// Editor mode on (it needs the simulator) for the length of one test.
class EditorMode {
  public:
    // Saves the facts and switches before the body changes them; the body edits a copy, so facts_
    // still holds the old values for the destructor.
    EditorMode() : facts_(sys::facts()), switches_(globals::switches()) {
        auto facts = facts_;
        facts.simulator = true;
        sys::setFacts(facts);
        globals::setSwitch("USE_LEVEL_EDITOR", true);
    }
    // Restores the whole set of switches, which also undoes others that a test turned on along the
    // way, such as GENERATE_EASY_LEVELS.
    ~EditorMode() {
        globals::setSwitches(switches_);
        sys::setFacts(facts_);
    }

  private:
    sys::Facts facts_;
    globals::Switches switches_;
};

// A new fixture is built for each test, so every one gets its own documents folder and starts in
// editor mode.
class Editor : public ::testing::Test {
  protected:
    // Log printing is off while these tests run, so a test that reads the log has to turn it on
    // itself.
    void SetUp() override { logging::setPrinting(false); }
    void TearDown() override { logging::setPrinting(true); }
    TempDocuments documents;
    EditorMode mode;
};

TEST(EditorPlan, GivesEachLevelOfASetItsDifficulty) {
    struct Case {
        int min, max, n;
        std::vector<int> expected;
    };
    // The values fit min + (max - min) * i / n, rounded. For 1 to 5 over ten levels a step is 0.4:
    // level 1 gives 1.4 and so 1, level 2 gives 1.8 and so 2, and level 10 gives exactly 5. For 1
    // to 2 over six levels, level 3 gives 1.5 and so 2.
    const Case cases[] = {
        {1, 5, 10, {1, 2, 2, 3, 3, 3, 4, 4, 5, 5}},
        {1, 2, 6, {1, 1, 2, 2, 2, 2}},  // a half rounds up
        {3, 3, 2, {3, 3}},
        {6, 6, 1, {6}},
        {2, 4, 4, {3, 3, 4, 4}},  // the first gets min only when the step is below a half
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        for (int i = 1; i <= c.n; ++i) got.push_back(generation::levelDifficulty(c.min, c.max, i, c.n));
        EXPECT_EQ(got, c.expected) << c.min << ".." << c.max << " over " << c.n;
    }
}

TEST(EditorPlan, PlansLevelsInSetOrderAndReadsTheRestriction) {
    json path = {{"id", 3}, {"sets", {set(2, 3, 1, 1), set(3, 5, 2, 4)}}, {"restrict", json::object()}};
    auto plan = generation::planLevels(path);
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[1].colors, 3);
    // Index 2 is level 3, the first level of the second set, because the plan counts from 0 and
    // levels from 1.
    EXPECT_EQ(plan[2].colors, 5);
    EXPECT_EQ(plan[4].difficulty, 4);
    EXPECT_EQ(generation::levelRange(path), std::make_pair(1, 5));
    // With only a start given, the range still runs to the last planned level.
    path["restrict"] = {{"start", 2}};
    EXPECT_EQ(generation::levelRange(path), std::make_pair(2, 5));
    // The finish is handed back as written: 7 stays 7 although the sets hold five levels.
    path["restrict"] = {{"start", 5}, {"finish", 7}};
    EXPECT_EQ(generation::levelRange(path), std::make_pair(5, 7));
}

TEST(EditorPlan, SeedsEachLevelApart) {
    EXPECT_EQ(generation::levelSeed(9, 1, 1), generation::levelSeed(9, 1, 1));
    EXPECT_NE(generation::levelSeed(9, 1, 1), generation::levelSeed(9, 1, 2));
    // Swapping the chapter and level numbers must change the seed, which a plain sum of the two
    // would not do.
    EXPECT_NE(generation::levelSeed(9, 1, 2), generation::levelSeed(9, 2, 1));
    EXPECT_NE(generation::levelSeed(9, 1, 1), generation::levelSeed(10, 1, 1));
}

TEST_F(Editor, PlansEveryLevelOfTheChapterIntoItsEditorData) {
    TempResources resources(chapter(3, "embrace", {set(2, 3, 1, 2), set(3, 5, 2, 4)}));
    auto params = *editor::initiate();
    // Chapters are chosen by a number that starts at 1; initiate leaves it at 0, before the first
    // chapter.
    params["current"] = 1;
    editor::prepareChapter(params);
    // prepareChapter only sets up an empty list, and planChapter has to follow before a level can
    // be laid out.
    EXPECT_EQ(params["path"]["editorData"], json::array());
    editor::planChapter(params);
    // The first set steps by a half, so 1.5 and 2 both give 2. The second steps by two thirds, so
    // 2.67, 3.33 and 4 give 3, 3 and 4.
    auto expected = json::parse(R"([{"colors":3,"difficulty":2},{"colors":3,"difficulty":2},
        {"colors":5,"difficulty":3},{"colors":5,"difficulty":3},{"colors":5,"difficulty":4}])");
    EXPECT_EQ(params["path"]["editorData"], expected);
    // Json holds its members by value, so the chapter inside paths is separate from the one in
    // path and has to receive the plan too.
    EXPECT_EQ(params["paths"][0]["editorData"], expected);
    // The level is laid out from its own entry: level 3 is the first of five colours.
    writeHues(3, 3, 5);
    params["path"]["currentLevel"] = 3;
    auto level = editor::prepareLevel(params);
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["b"].size(), 25u);
    EXPECT_EQ(editor::plannedDifficulty(params), 3);
}

TEST_F(Editor, WritesAChapterFileOfExactlyThreeFields) {
    auto withExtras = chapter(4, "enrapture", {set(2, 3, 1, 2), set(1, 4, 2, 2)});
    // Fields of the chapter list that must not find their way into the chapter file.
    withExtras["music"] = {"tide"};
    withExtras["presets"] = {{"x", 1}};
    TempResources resources(withExtras);
    auto params = editor::initiate();
    ASSERT_TRUE(params);
    // The number of chapters in the list, here one.
    EXPECT_EQ((*params)["finish"], 1);
    EXPECT_EQ((*params)["current"], 0);
    (*params)["current"] = 1;
    editor::prepareChapter(*params);
    auto chapter = gamedata::loadPathFile(4, files::Directory::Documents);
    ASSERT_TRUE(chapter);
    // The level count is the sum over the sets, 2 + 1 = 3, and not the number of sets.
    EXPECT_EQ(*chapter, json({{"id", 4}, {"name", "enrapture"}, {"levels", 3}}));
    EXPECT_EQ((*params)["path"]["startLevel"], 1);
    EXPECT_EQ((*params)["path"]["finishLevel"], 3);
    EXPECT_EQ((*params)["path"]["currentLevel"], 1);
}

TEST_F(Editor, LaysOutTheSolvedThreeByThreeBoardKeepingTheHues) {
    TempResources resources(chapter(2, "enlighten", {set(1, 3, 1, 1)}));
    // Left over from an earlier run: a second arrangement, which the editor drops.
    auto earlier = generation::solvedMoves(3);
    earlier.push_back(
        json::parse(R"({"id":2,"r":[{"id":1,"b":[2,1,3]},{"id":2,"b":[4,5,6]},{"id":3,"b":[7,8,9]}]})"));
    writeHues(2, 1, 3, {{"indicator", "star"}, {"m", earlier}});
    auto params = *editor::initiate();
    params["current"] = 1;
    editor::prepareChapter(params);
    editor::planChapter(params);
    // Blocks and moves are rebuilt as the solved board, while the hues and other fields such as
    // the indicator are kept from the file.
    auto level = editor::prepareLevel(params);
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["indicator"], "star");
    EXPECT_EQ((*level)["h"], hues(3));
    EXPECT_EQ((*level)["b"], json::parse(R"([{"id":1,"hueid":1},{"id":2,"hueid":1},{"id":3,"hueid":1},
        {"id":4,"hueid":2},{"id":5,"hueid":2},{"id":6,"hueid":2},{"id":7,"hueid":3},{"id":8,"hueid":3},{"id":9,"hueid":3}])"));
    EXPECT_EQ(
        (*level)["m"],
        json::parse(R"([{"id":1,"r":[{"id":1,"b":[1,2,3]},{"id":2,"b":[4,5,6]},{"id":3,"b":[7,8,9]}]}])"));
    // prepareLevel has also written the result to disk, so the file and the returned record agree.
    EXPECT_EQ(*gamedata::loadLevel(2, 1, files::Directory::Documents), *level);
}

TEST_F(Editor, SkipsALevelWhoseFileIsMissingOrOfTheWrongSize) {
    TempResources resources(chapter(2, "enlighten", {set(2, 4, 1, 1)}));
    writeHues(2, 2, 3);  // three hues where four are planned
    auto params = *editor::initiate();
    params["current"] = 1;
    editor::prepareChapter(params);
    editor::planChapter(params);
    // Preparing the chapter left currentLevel at 1, and level 1 has no file.
    EXPECT_FALSE(editor::prepareLevel(params));
    params["path"]["currentLevel"] = 2;
    EXPECT_FALSE(editor::prepareLevel(params));
    // The refused level keeps its file, still with a single arrangement.
    EXPECT_EQ(gamedata::loadLevel(2, 2, files::Directory::Documents)->at("m").size(), 1u);
}

TEST_F(Editor, GeneratesOnlyTheRestrictedLevelsEachWithItsOwnPlan) {
    TempResources resources(
        chapter(3, "embrace", {set(4, 3, 1, 2), set(4, 4, 3, 4)}, {{"start", 5}, {"finish", 7}}));
    // All eight levels get a file with the right number of hues, so only the restriction can keep
    // one from being generated.
    for (int k = 1; k <= 8; ++k) writeHues(3, k, k <= 4 ? 3 : 4);
    // runAll returns how many levels it generated, here levels 5, 6 and 7.
    EXPECT_EQ(editor::runAll(11), 3);
    auto plan = generation::planLevels(gamedata::loadAllPathsFile()->at("paths")[0]);
    for (int k = 1; k <= 8; ++k) {
        auto level = *gamedata::loadLevel(3, k, files::Directory::Documents);
        bool generated = k >= 5 && k <= 7;
        EXPECT_EQ(level["m"].size() > 1, generated) << k;
        if (!generated) continue;
        EXPECT_EQ(level["h"].size(), 4u);
        // Four blocks per row, ⌊16 / 5⌋ = 3 swaps per step after the first.
        auto counts = *levelcheck::replayMoveCounts(level);
        int total = 0;
        // Each swap adds a move to two blocks, so half the total is the number of swaps.
        for (auto [id, count] : counts) total += count;
        // The first step moves each of the 16 blocks at least once, which takes between 8 and 16
        // swaps. Level 5 has difficulty 3, which adds 2 * 3 = 6, so its swaps must number between
        // 14 and 22.
        int firstStepAtMost = 16, later = (plan[k - 1].difficulty - 1) * 3;
        EXPECT_LE(total / 2, firstStepAtMost + later);
        EXPECT_GE(total / 2, 8 + later);
    }
}

TEST_F(Editor, ReplayingAGeneratedFileGivesTheGeneratorsMoveCounts) {
    TempResources resources(chapter(5, "endurance", {set(3, 5, 4, 6)}));
    auto params = *editor::initiate();
    params["current"] = 1;
    editor::prepareChapter(params);
    editor::planChapter(params);
    for (int k = 1; k <= 3; ++k) {
        writeHues(5, k, 5);
        params["path"]["currentLevel"] = k;
        // Shared with the Data below, so the generated moves can be seen here without asking the
        // Data for them.
        auto level = std::make_shared<json>(*editor::prepareLevel(params));
        game::Data data(nullptr, level);
        std::map<int, int> generated;
        editor::generateLevel(data, editor::plannedDifficulty(params), 77, [&](const auto& a, const auto& b) {
            // Overwrites the earlier counts of the two blocks, so after the last swap the map
            // holds each block's final number of moves.
            generated[a.id] = a.moves, generated[b.id] = b.moves;
        });
        // The moves went into the owner's record through the data, and from there into the file.
        EXPECT_GT((*level)["m"].size(), 1u);
        auto record = std::make_shared<json>(*gamedata::loadLevel(5, k, files::Directory::Documents));
        EXPECT_EQ(*record, *level);
        // The file on disk, replayed by the game's own board rules.
        game::Board board(std::make_shared<game::Data>(nullptr, record));
        // Steps through the arrangements of the file up to the last one, so the board's move
        // counts are built from the file alone.
        board.repositionThroughFromStart();
        EXPECT_EQ(board.getCurrentMoveID(), static_cast<int>((*level)["m"].size()));
        for (const auto& block : board.getBlockRegistration())
            EXPECT_EQ(block->moves, generated[block->id]) << block->id;
    }
}

TEST_F(Editor, WithEasyLevelsEveryLevelGetsDifficultyOne) {
    TempResources resources(chapter(4, "enrapture", {set(2, 4, 6, 6)}));
    auto params = *editor::initiate();
    params["current"] = 1;
    editor::prepareChapter(params);
    editor::planChapter(params);
    params["path"]["currentLevel"] = 2;
    EXPECT_EQ(editor::plannedDifficulty(params), 6);
    // The switch is read anew at each call, so turning it on changes the answer for a chapter that
    // is already planned.
    globals::setSwitch("GENERATE_EASY_LEVELS", true);
    EXPECT_EQ(editor::plannedDifficulty(params), 1);
    // The log still names the level's planned difficulty.
    writeHues(4, 2, 4);
    // The fixture has silenced the log, so printing has to be on again before the level is
    // prepared.
    logging::setPrinting(true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(editor::prepareLevel(params));
    auto log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("=== generate level 2 with 4 colors at difficulty level 6 ===\n"), std::string::npos)
        << log;
}

TEST_F(Editor, StraightPassGeneratesNothingOutsideEditorMode) {
    TempResources resources(chapter(2, "enlighten", {set(1, 3, 1, 1)}));
    writeHues(2, 1, 3);
    globals::setSwitch("USE_LEVEL_EDITOR", false);
    EXPECT_EQ(editor::runAll(3), 0);
    EXPECT_EQ(gamedata::loadLevel(2, 1, files::Directory::Documents)->at("m").size(), 1u);
    // Outside editor mode the pass stops before it writes even the chapter file.
    EXPECT_FALSE(gamedata::loadPathFile(2, files::Directory::Documents));
}

}  // namespace

namespace {

// The editor's scenes run headless until the run asks to end; its log lines are kept.
std::string runEditorScenes(testsupport::World& world, int& exitCode) {
    // Capturing starts before the editor does, so its first lines are kept as well.
    testing::internal::CaptureStderr();
    editor::editorOption().apply("");
    EXPECT_TRUE(editor::startEditor());
    // The cap on frames ends a run that never asks to exit; the exit code then stays -1, which no
    // test expects.
    for (int i = 0; i < 100000 && !native::exitRequested(); ++i) world.frame();
    exitCode = native::exitRequested() ? native::exitCode() : -1;
    // The switch is global and would otherwise stay on for the tests that follow.
    globals::setSwitch("USE_LEVEL_EDITOR", false);
    return testing::internal::GetCapturedStderr();
}

TEST(EditorScenes, GenerateEveryPlannedLevelWithPicturesThenQuit) {
    testsupport::World world({.simulator = true, .seed = 21});
    auto second = chapter(3, "embrace", {set(2, 4, 2, 3)});
    TempResources resources(chapter(2, "enlighten", {set(3, 3, 1, 2)}), second);
    for (int k = 1; k <= 3; ++k) writeHues(2, k, 3);
    writeHues(3, 1, 4);  // level 2 of embrace has no file
    int exitCode = -1;
    auto log = runEditorScenes(world, exitCode);
    EXPECT_EQ(exitCode, 0);
    // Difficulties follow the plan: level 1 of the first chapter gets 1.33 and so 1, level 3 gets
    // 2, and level 2 of the second chapter gets 3. That last level is still announced with its
    // planned values although it is then skipped.
    for (const char* line :
         {"level editor prep: enlighten\n", "=== new set with 3 colors ===\n",
          "    >> level: 1  /  colors: 3  /  difficulty: 1\n",
          "    >> level: 3  /  colors: 3  /  difficulty: 2\n",
          "=== generate level 1 with 3 colors at difficulty level 1 ===\n",
          "     total moves: ", "  path generation complete\n", "level editor prep: embrace\n",
          "=== generate level 2 with 4 colors at difficulty level 3 ===\n",
          "no level file with hues for chapter 3 level 2, skipped", "level editor complete\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_LT(log.find("level editor prep: enlighten"), log.find("level editor prep: embrace"));
    struct Expect {
        int pathid, levelid;
        const char* name;
        bool generated;
    };
    // Pictures of both kinds must exist for a generated level and be absent for the skipped one.
    for (const auto& e : {Expect{2, 1, "enlighten", true}, Expect{2, 3, "enlighten", true},
                          Expect{3, 1, "embrace", true}, Expect{3, 2, "embrace", false}}) {
        for (const char* kind : {"end", "start"})
            EXPECT_EQ(std::filesystem::exists(
                          editor::GenerateScene::picturePath(kind, e.pathid, e.name, e.levelid)),
                      e.generated)
                << kind << " " << e.pathid << "/" << e.levelid;
        if (!e.generated) continue;
        auto level = *gamedata::loadLevel(e.pathid, e.levelid, files::Directory::Documents);
        EXPECT_EQ(levelcheck::validateLevel(level, {}), std::vector<std::string>{})
            << e.pathid << "/" << e.levelid;
    }
    // The chapter file counts planned levels, so the skipped one is included.
    EXPECT_EQ(*gamedata::loadPathFile(3, files::Directory::Documents),
              json({{"id", 3}, {"name", "embrace"}, {"levels", 2}}));
}

TEST(EditorScenes, AreGeneratedAsTheStraightPassGeneratesThem) {
    auto path = chapter(5, "endurance", {set(2, 5, 3, 4)});
    std::vector<json> scenes, straight;
    {
        // The scope ends this world and its resource folder before the straight pass sets up its
        // own, as both change the same global folders.
        testsupport::World world({.simulator = true, .seed = 8});
        TempResources resources(path);
        for (int k = 1; k <= 2; ++k) writeHues(5, k, 5);
        int exitCode = -1;
        runEditorScenes(world, exitCode);
        for (int k = 1; k <= 2; ++k)
            scenes.push_back(*gamedata::loadLevel(5, k, files::Directory::Documents));
    }
    TempDocuments documents;
    EditorMode mode;
    TempResources resources(path);
    // The hue files are written afresh, so both passes start from equal input.
    for (int k = 1; k <= 2; ++k) writeHues(5, k, 5);
    logging::setPrinting(false);
    // Uses the seed given to the world above; with another one the two results would not be
    // comparable.
    editor::runAll(8);
    logging::setPrinting(true);
    for (int k = 1; k <= 2; ++k) straight.push_back(*gamedata::loadLevel(5, k, files::Directory::Documents));
    EXPECT_EQ(scenes, straight);
}

TEST(EditorScenes, RefuseToRunOutsideTheSimulator) {
    testsupport::World world({.simulator = false});
    int exitCode = -1;
    runEditorScenes(world, exitCode);
    // The run asks to exit by itself with code 2, as opposed to the -1 of a run that used up its
    // frames.
    EXPECT_EQ(exitCode, 2);
}

}  // namespace
