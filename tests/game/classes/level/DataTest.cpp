/*
 * Exercises the wrapper around a level's json record: lookups by id, the indicator name, the
 * playability check that answers with an empty string or a named problem, and the editor's writes
 * to disk. Records come from fixtures or from buildLevel, which turns a list of cell swaps into
 * arrangements. Tests that must watch the record change keep their own shared pointer to it and
 * pass that to Data, while the others go through wrap. Editor tests hold an EditorMode for their
 * whole length, because it sets global facts and switches and resets them when it goes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/system/System.hpp"
#include "game/classes/level/Data.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/Levels.hpp"
#include "tests/support/TempDocuments.hpp"

using game::Data;
using testing_levels::buildLevel;
using testing_levels::loadFixture;

namespace {

// Takes the record by value and moves it into a new shared pointer, so the Data works on its own
// copy and the caller's json stays as it was.
Data wrap(nlohmann::json record) {
    return Data(nullptr, std::make_shared<nlohmann::json>(std::move(record)));
}

}  // namespace

// A recognised name is used as it stands, except that "snow" in chapter 1 becomes "holiday/snow".
// A missing, empty, wrongly cased or unknown name falls back to "circle", so text such as a
// relative path never comes through as a kind.
TEST(LevelData, IndicatorKindByChapter) {
    struct Case {
        int pathid;
        const char* indicator;  // null: no indicator field
        const char* kind;
    };
    const Case cases[] = {
        {1, nullptr, "circle"}, {1, "snow", "holiday/snow"}, {2, "star", "star"},   {3, nullptr, "circle"},
        {5, "drop", "drop"},    {3, "../../etc", "circle"},  {1, "Snow", "circle"}, {2, "", "circle"},
    };
    for (const auto& c : cases) {
        auto record = buildLevel(3, {{1, 1, 2, 1}}, c.pathid);
        if (c.indicator) record["indicator"] = c.indicator;
        EXPECT_EQ(wrap(record).getMoveIndicatorType(), c.kind)
            << c.pathid << " " << (c.indicator ? c.indicator : "-");
    }
}

TEST(LevelData, LookupsByIDFollowFileOrder) {
    Data data = wrap(loadFixture(3, 2));
    EXPECT_EQ(data.getPathID(), 3);
    EXPECT_EQ(data.getID(), 2);
    // Four hues make a board of 4 by 4 with blocks 1 to 16, so the ids 0, 5 and 17 used below lie
    // just outside and must give null.
    EXPECT_EQ(data.getHues().size(), 4u);
    ASSERT_NE(data.getHueByID(3), nullptr);
    EXPECT_EQ((*data.getHueByID(3))["id"], 3);
    EXPECT_EQ(data.getHueByID(0), nullptr);
    EXPECT_EQ(data.getHueByID(5), nullptr);
    EXPECT_EQ((*data.getHeaderHue())["id"], 1);
    EXPECT_EQ((*data.getFooterHue())["id"], 4);
    EXPECT_EQ((*data.getBlockByID(16))["hueid"], 4);
    EXPECT_EQ(data.getBlockByID(17), nullptr);
    EXPECT_EQ(data.getMoveCount(), 10);
    EXPECT_EQ((*data.getFirstMove())["id"], 1);
    EXPECT_EQ((*data.getLastMove())["id"], 10);
    ASSERT_NE(data.getMoveRowByID(1, 2), nullptr);
    EXPECT_EQ((*data.getMoveRowByID(1, 2))["b"], nlohmann::json({5, 6, 7, 8}));
    // The fixture has ten arrangements of four rows, so arrangement 11 and row 5 are each one past
    // the end.
    EXPECT_EQ(data.getMoveRowByID(11, 1), nullptr);
    EXPECT_EQ(data.getMoveRowByID(1, 5), nullptr);
}

TEST(LevelData, RecordIsSharedNotCopied) {
    auto record = std::make_shared<nlohmann::json>(loadFixture(3, 1));
    Data data(nullptr, record);
    (*record)["indicator"] = "heart";
    // The field was set after the Data was built, so the indicator has to be read from the record
    // at the time of the call.
    EXPECT_EQ(data.getMoveIndicatorType(), "heart");
    EXPECT_EQ(data.getData().get(), record.get());
}

TEST(LevelData, FixturesArePlayable) {
    for (auto [path, level] : {std::pair{3, 1}, {3, 2}, {3, 3}, {1, 1}})
        EXPECT_EQ(Data::problem(loadFixture(path, level)), "") << path << "/" << level;
}

TEST(LevelData, MalformedRecordsAreNamed) {
    // FixturesArePlayable shows that this same fixture passes untouched, so a problem reported
    // below comes from the damage. Each case works on a fresh copy, and only the presence of a
    // message is checked, not its wording.
    const auto good = loadFixture(3, 1);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
    };
    const Case cases[] = {
        {"not an object", [](nlohmann::json& r) { r = nlohmann::json::array(); }},
        {"no pathid", [](nlohmann::json& r) { r.erase("pathid"); }},
        {"two hues", [](nlohmann::json& r) { r["h"].erase(2); }},
        {"eight hues",
         [](nlohmann::json& r) {
             // Three hues and five copies of the first make eight; the copies also repeat its id.
             for (int i = 0; i < 5; ++i) r["h"].push_back(r["h"][0]);
         }},
        {"hue without hsl", [](nlohmann::json& r) { r["h"][1].erase("hsl"); }},
        {"text id", [](nlohmann::json& r) { r["h"][0]["id"] = "1"; }},
        {"missing block", [](nlohmann::json& r) { r["b"].erase(4); }},
        {"duplicate block id", [](nlohmann::json& r) { r["b"][1]["id"] = 1; }},
        {"block without hue", [](nlohmann::json& r) { r["b"][1]["hueid"] = 4; }},
        {"one arrangement", [](nlohmann::json& r) { r["m"] = nlohmann::json::array({r["m"][0]}); }},
        {"arrangement out of order", [](nlohmann::json& r) { r["m"][2]["id"] = 7; }},
        {"short row", [](nlohmann::json& r) { r["m"][3]["r"][0]["b"].erase(0); }},
        {"repeated block", [](nlohmann::json& r) { r["m"][3]["r"][0]["b"][0] = r["m"][3]["r"][0]["b"][1]; }},
        {"unsolved first",
         [](nlohmann::json& r) { std::swap(r["m"][0]["r"][0]["b"][0], r["m"][0]["r"][1]["b"][0]); }},
        {"skipped swap",
         [](nlohmann::json& r) {
             // With one arrangement gone, its neighbours differ by two swaps instead of one.
             // Renumbering keeps the ids running from 1, so the case does not turn into a second
             // test of arrangements out of order.
             r["m"].erase(3);
             for (size_t i = 0; i < r["m"].size(); ++i) r["m"][i]["id"] = i + 1;
         }},
        {"diagonal swap",
         [](nlohmann::json& r) {
             // The second arrangement becomes the solved board with blocks 1 and 5 exchanged,
             // which share neither a row nor a column.
             r["m"][1] = r["m"][0];
             r["m"][1]["id"] = 2;
             std::swap(r["m"][1]["r"][0]["b"][0], r["m"][1]["r"][1]["b"][1]);
         }},
    };
    for (const auto& c : cases) {
        auto record = good;
        c.damage(record);
        EXPECT_NE(Data::problem(record), "") << c.what;
    }
}

TEST(LevelData, BlocksMustMoveBetweenOneAndSixTimes) {
    // Block 9 never moves: the board could never lock it home.
    EXPECT_EQ(Data::problem(buildLevel(3, {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 2, 3}, {3, 1, 3, 2}})),
              "block 9 never moves");
    std::vector<testing_levels::CellSwap> swaps;
    for (int i = 0; i < 7; ++i) swaps.push_back({1, 1, 1, 2});  // blocks 1 and 2, seven times
    // Gives blocks 4 to 9 one move each. The swap after the loop then moves block 3 with block 9,
    // which has just come up to row 2, so no block is left unmoved and the count of seven is the
    // only thing wrong.
    for (int c = 1; c <= 3; ++c) swaps.push_back({2, c, 3, c});
    swaps.push_back({1, 3, 2, 3});
    EXPECT_EQ(Data::problem(buildLevel(3, swaps)), "block 2 moves more than 6 times");
    swaps.erase(swaps.begin());  // six times is the most a block may carry
    EXPECT_EQ(Data::problem(buildLevel(3, swaps)), "");
}

namespace {

// Editor mode on (it needs the simulator) or off, with fresh documents.
class EditorMode {
  public:
    explicit EditorMode(bool on) {
        // The simulator fact is put in place before the switch is turned on, as editor mode
        // depends on it.
        sys::Facts facts = sys::facts();
        facts.simulator = on;
        sys::setFacts(facts);
        globals::setSwitches({});
        if (on) globals::setSwitch("USE_LEVEL_EDITOR");
    }
    // Goes back to default facts and switches, not to the values found at construction.
    ~EditorMode() {
        globals::setSwitches({});
        sys::setFacts({});
    }
    std::filesystem::path levelFile(int pathid, int levelid) const {
        return documents.path() / gamedata::levelFilePath(pathid, levelid);
    }
    TempDocuments documents;
};

}  // namespace

TEST(LevelData, EditorGrowsAndClearsTheMoveListAndWritesTheFile) {
    EditorMode editor(true);
    ASSERT_TRUE(globals::switches().USE_LEVEL_EDITOR);
    auto record = std::make_shared<nlohmann::json>(buildLevel(3, {}, 4, 7));
    Data data(nullptr, record);
    data.clearMoves();  // one move: unchanged, and still written
    EXPECT_EQ(data.getMoveCount(), 1);
    ASSERT_TRUE(std::filesystem::exists(editor.levelFile(4, 7)));
    // The same level with two swaps. Its second and third arrangements are added one at a time,
    // after which the record and the file must both equal it.
    const auto grown = buildLevel(3, {{1, 1, 2, 1}, {2, 2, 2, 3}}, 4, 7);
    data.addMove(grown["m"][1]);
    data.addMove(grown["m"][2]);
    EXPECT_EQ(*record, grown);
    EXPECT_EQ(*gamedata::loadLevel(4, 7, files::Directory::Documents), grown);
    // Cuts the list back to the first arrangement, in the file as well as in memory.
    data.clearMoves();
    EXPECT_EQ(data.getMoveCount(), 1);
    EXPECT_EQ((*gamedata::loadLevel(4, 7, files::Directory::Documents))["m"].size(), 1u);
}

TEST(LevelData, OutsideTheEditorTheRecordNeverChanges) {
    EditorMode editor(false);
    const auto original = loadFixture(3, 1);
    auto record = std::make_shared<nlohmann::json>(original);
    Data data(nullptr, record);
    // With editor mode off, each of these three calls must leave the record alone and write no
    // file.
    data.addMove(original["m"][1]);
    data.clearMoves();
    data.updateData();
    EXPECT_EQ(*record, original);
    EXPECT_FALSE(std::filesystem::exists(editor.levelFile(3, 1)));
}

TEST(LevelData, EveryShippedLevelIsPlayable) {
    const auto root = std::filesystem::path(TESSIVA_SOURCE_DIR) / "data/levels";
    int checked = 0;
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        for (int levelid = 1; levelid <= globals::LEVEL_COUNT[pathid - 1]; ++levelid) {
            std::ifstream in(root / std::to_string(pathid) / ("level-" + std::to_string(levelid) + ".json"));
            // Stops at the first file that cannot be opened, since parsing an empty stream would
            // throw instead of naming the level.
            ASSERT_TRUE(in) << pathid << "/" << levelid;
            EXPECT_EQ(Data::problem(nlohmann::json::parse(in)), "") << pathid << "/" << levelid;
            ++checked;
        }
    }
    // Pins the total, so a level dropped from the count table is noticed even though the loops
    // would simply pass over it.
    EXPECT_EQ(checked, 170);
}
