// Scripted play through the real executable: a fixture level solved by taps, and a veiled block,
// with the board shot along the way. The shots are checked at sample points of the board.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "game/libs/globals.hpp"
#include "tests/support/Levels.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;

namespace {

// A copy of the game whose resource tree holds the fixture levels in place of the shipped ones.
class FixtureGame {
  public:
    // Builds the tree in an order that matters: folders come before the files put in them, and the
    // chapter files come after the fixture copy, so they replace any of the same name. Under data
    // only the levels folder exists.
    FixtureGame() {
        fs::create_directories(root_ / "bin/res/data/levels");
        fs::copy_file(TESSIVA_GAME_EXE, root_ / "bin/tessiva3");
        // Everything but data is linked instead of copied. The targets are made absolute because a
        // relative one would be looked up from the link's own folder.
        for (const auto& entry : fs::directory_iterator(TESSIVA_RESOURCES_DIR))
            if (entry.path().filename() != "data")
                fs::create_symlink(fs::absolute(entry.path()), root_ / "bin/res" / entry.path().filename());
        fs::copy(testing_levels::fixtureDir(), root_ / "bin/res/data/levels", fs::copy_options::recursive);
        // Chapter ids count from 1 and the tables from 0: chapter 3 takes PATH_NAMES[2] and
        // LEVEL_COUNT[2] and goes to path-3.json.
        for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
            nlohmann::json chapter = {{"id", pathid},
                                      {"name", globals::PATH_NAMES[pathid - 1]},
                                      {"levels", globals::LEVEL_COUNT[pathid - 1]},
                                      {"series", "chapter"}};
            std::ofstream(root_ / "bin/res/data/levels" / ("path-" + std::to_string(pathid) + ".json"))
                << chapter;
        }
        fs::create_directories(root_ / "shots");
        // A player past both tutorials, so that the board is the script's at once.
        fs::create_directories(root_ / "documents");
        std::ofstream(root_ / "documents/settings.json")
            << R"({"initialized": true, "onboarded": true, "hintInstructionsShown": true})";
    }
    // This body runs before the members are destroyed, so keep() still reaches the folder in time.
    // The variable only has to exist; its value is not looked at.
    ~FixtureGame() {
        if (getenv("KEEP_SHOTS")) folder_.keep();
    }

    // Runs a script of tests/scripts with its shots written under shots/.
    testsupport::ProcessResult play(const std::string& script, int pathid, int levelid) {
        std::ifstream in(fs::path(TESSIVA_SOURCE_DIR) / "tests/scripts" / script);
        std::ostringstream text;
        for (std::string line; std::getline(in, line);) {
            // Only a line that starts with "shot " is changed: "shot before.png" becomes "shot", a
            // space and the full path of shots/before.png. Other lines pass through as they are.
            if (line.rfind("shot ", 0) == 0) line = "shot " + (root_ / "shots" / line.substr(5)).string();
            text << line << "\n";
        }
        return playText(script, text.str(), pathid, levelid);
    }
    // Runs a script given as text, on the level opened at start (debug switches, simulator).
    testsupport::ProcessResult playText(const std::string& name, const std::string& text, int pathid,
                                        int levelid) {
        // The unnamed stream closes at the end of this statement, so the script is completely
        // written before the game starts and reads it.
        std::ofstream(root_ / name) << text;
        const std::string script = name;
        // Date and seed are fixed so that runs can be compared. The simulator and DEBUG switches
        // also make this a development run, which open-level insists on. Progress is written to
        // the documents folder, so a second run on the same object would start from what the first
        // one left.
        return testsupport::runProcess(
            (root_ / "bin/tessiva3").string(),
            {"--headless", "--script", (root_ / script).string(), "--documents",
             (root_ / "documents").string(), "--date", "2026-06-15", "--seed", "7", "--simulator", "--switch",
             "DEBUG", "--switch", "DEBUG_PLAY_LEVEL", "--switch", "DEBUG_PATH=" + std::to_string(pathid),
             "--switch", "DEBUG_LEVEL=" + std::to_string(levelid)});
    }
    fs::path shot(const std::string& name) const { return root_ / "shots" / name; }
    fs::path documents() const { return root_ / "documents"; }

  private:
    // Must stay declared above root_: members are initialised in the order of declaration, and
    // root_ reads its path from this folder.
    testsupport::TempFolder folder_{"play"};
    const fs::path root_ = folder_.path();
};

// Owns one loaded picture. The surface is null when the file could not be read, and at() needs one
// that is not null.
struct Shot {
    explicit Shot(const fs::path& file) : surface(IMG_Load(file.c_str())) {
        if (surface) {
            // RGBA32 fixes the order of the bytes in memory as red, green, blue, alpha on every
            // platform, which at() relies on when it reads four bytes in a row.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface);
            surface = rgba;
        }
    }
    // SDL_FreeSurface does nothing on null, so a picture that failed to load needs no special
    // case.
    ~Shot() { SDL_FreeSurface(surface); }
    // The colour at a content point (320 units across the picture).
    SDL_Color at(double x, double y) const {
        // In a picture 640 pixels wide the scale is 2, so the point (20, 123.5) reads pixel (40,
        // 247). The point must lie inside the picture, since nothing is clamped.
        const double scale = surface->w / 320.0;
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its width times
        // four.
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + py * surface->pitch + px * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* surface;
};

// Each channel is compared by itself and alpha is ignored. With the default of 6, reds of 10 and
// 16 are near while 10 and 17 are not.
bool near(SDL_Color a, SDL_Color b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(SDL_Color c) {
    std::ostringstream out;
    // The channels are bytes, which a stream would print as characters without the conversion to
    // int.
    out << int(c.r) << "," << int(c.g) << "," << int(c.b);
    return out.str();
}

// A point of a cell away from its dots and check mark.
std::pair<double, double> sample(int row, int column) {
    // Rows and columns count from 1, and cells are 107 units apart from (0, 123.5). sample(3, 2)
    // is (127, 357.5), which is 20 units into the cell from its left and top edges.
    return {(column - 1) * 107 + 20.0, 123.5 + (row - 1) * 107 + 20.0};
}

}  // namespace

TEST(LevelScript, SolvesAFixtureLevelByTaps) {
    FixtureGame game;
    auto result = game.play("play-fixture.txt", 3, 1);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The hues drift in this chapter, row by row: cells show the same colour exactly when their
    // blocks belong to the same row. Start board: 4 3 6 / 1 8 2 / 7 5 9, block k in row ceil(k / 3).
    const int start[3][3] = {{2, 1, 2}, {1, 3, 1}, {3, 2, 3}};
    const int solved[3][3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    // std::pair turns both the names and the tables into pointers, so the two entries have one
    // type and can share a list.
    for (auto [name, rows] : {std::pair{"before.png", start}, {"after.png", solved}}) {
        Shot shot(game.shot(name));
        ASSERT_NE(shot.surface, nullptr) << name;
        // Compares all 36 pairs of the nine cells. Cells are numbered from 0 row by row, so cell 5
        // is row 2, column 3.
        for (int a = 0; a < 9; ++a)
            for (int b = a + 1; b < 9; ++b) {
                auto [xa, ya] = sample(a / 3 + 1, a % 3 + 1);
                auto [xb, yb] = sample(b / 3 + 1, b % 3 + 1);
                const bool sameRow = rows[a / 3][a % 3] == rows[b / 3][b % 3];
                // Tested both ways: in the start board cells 0 and 2 (blocks 4 and 6) must match,
                // while cells 0 and 1 (blocks 4 and 3) must differ.
                EXPECT_EQ(near(shot.at(xa, ya), shot.at(xb, yb), 2), sameRow)
                    << name << " cells " << a << " and " << b << ": " << describe(shot.at(xa, ya)) << " / "
                    << describe(shot.at(xb, yb));
            }
    }
    std::ifstream progress(game.documents() / "path-embrace-user.json");
    const auto file = nlohmann::json::parse(progress);
    // Solving level 1 leaves two entries: its own at 100 and the next level's at 0.
    ASSERT_EQ(file["levels"].size(), 2u);
    EXPECT_EQ(file["levels"][0]["progress"], 100);
    EXPECT_EQ(file["levels"][1]["progress"], 0);
    for (const char* name : {"lifted.png", "completing.png"})
        EXPECT_TRUE(fs::exists(game.shot(name))) << name;
}

TEST(LevelScript, AWrongRowTurnsTheBlockBlack) {
    FixtureGame game;
    auto result = game.play("veil-fixture.txt", 3, 1);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    Shot veiling(game.shot("veiling.png"));
    Shot veiled(game.shot("veiled.png"));
    ASSERT_NE(veiled.surface, nullptr);
    auto [x, y] = sample(1, 1);
    // The earlier shot must not be black yet, which shows that the cell turned black during play
    // and did not start that way.
    EXPECT_FALSE(near(veiling.at(x, y), {0, 0, 0, 255})) << describe(veiling.at(x, y));
    EXPECT_TRUE(near(veiled.at(x, y), {0, 0, 0, 255})) << describe(veiled.at(x, y));
    // Block 4 took row 1 column 3 and keeps its colour: the colour of block 5 (row 3, column 2).
    auto [x2, y2] = sample(1, 3);
    // Blocks 4 and 5 both belong to row 2, since ceil(4 / 3) and ceil(5 / 3) are 2, so their
    // colours have to agree.
    auto [x3, y3] = sample(3, 2);
    EXPECT_TRUE(near(veiled.at(x2, y2), veiled.at(x3, y3), 2)) << describe(veiled.at(x2, y2));
}

TEST(LevelScript, TapBlockNeedsALevelAndACellOfItsBoard) {
    struct Case {
        const char* script;
        int levelid;          // of chapter 3; the fixture has no level 99
        const char* message;  // in the error output
    };
    // Malformed arguments are refused with no wait before them. The cases off the board wait 2800
    // ms first, because their messages depend on the size of a board that is on show.
    const Case cases[] = {
        {"tap-block 0 1\n", 1, "tap-block: tap-block needs a row and a column, each a whole number from 1"},
        {"tap-block 2\n", 1, "tap-block needs a row and a column"},
        {"tap-block 2 x\n", 1, "tap-block needs a row and a column"},
        {"tap-block 1 2 3\n", 1, "tap-block needs a row and a column"},
        {"wait 2800\ntap-block 4 1\n", 1,
         "line 2: tap-block 4 1\n  row 4, column 1 is off the board (3 rows)"},
        {"wait 2800\ntap-block 1 4\n", 1, "row 1, column 4 is off the board (3 rows)"},
        {"wait 100\ntap-block 1 1\n", 99, "line 2: tap-block 1 1\n  no level is on show"},
    };
    for (const auto& c : cases) {
        // A new game for each case, so that no documents carry over from the one before.
        FixtureGame game;
        auto result = game.playText("tap-block.txt", c.script, 3, c.levelid);
        EXPECT_EQ(result.exitCode, 1) << c.script << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.script << result.err;
    }
}

TEST(LevelScript, OpenLevelGoesThroughRestartToThatLevel) {
    FixtureGame game;
    // Level 3-1 has 3 rows and 3-2 has 4: row 4 is there only once level 2 is on show.
    auto result = game.playText("open-level.txt",
                                "wait 2800\nopen-level 3 2\nexpect-scene restart\nwait 1000\nexpect-scene "
                                "level\nwait 2800\ntap-block 4 4\n",
                                3, 1);
    // The script does the checking itself: a failed expectation or a tap off the board would end
    // the run with another exit code.
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(LevelScript, OpenLevelNeedsALevelThatExists) {
    // The last two cases are one past the end: chapter 6 of 5 and level 31 of 30. The limits are
    // those of the chapter tables that FixtureGame writes out.
    const std::pair<const char*, const char*> cases[] = {
        {"open-level 3\n", "open-level needs a chapter and a level, each a whole number from 1"},
        {"open-level 0 1\n", "open-level needs a chapter and a level"},
        {"open-level 3 1 2\n", "open-level needs a chapter and a level"},
        {"open-level 6 1\n", "line 1: open-level 6 1\n  there is no chapter 6 (there are 5)"},
        {"open-level 3 31\n", "chapter 3 has no level 31 (it has 30)"},
    };
    for (const auto& [script, message] : cases) {
        FixtureGame game;
        auto result = game.playText("open-level.txt", script, 3, 1);
        EXPECT_EQ(result.exitCode, 1) << script << result.err;
        EXPECT_NE(result.err.find(message), std::string::npos) << script << result.err;
    }
}

TEST(LevelScript, OpenLevelIsRefusedOutsideDevelopmentRuns) {
    testsupport::TempFolder folder{"open-level"};
    std::ofstream(folder.path() / "open.txt") << "open-level 3 1\n";
    // Runs the game without FixtureGame, because playText() always adds the switches that allow
    // open-level. The command itself is well formed, so the refusal comes from the kind of run.
    auto result = testsupport::runProcess(
        TESSIVA_GAME_EXE, {"--headless", "--script", (folder.path() / "open.txt").string(), "--documents",
                           (folder.path() / "documents").string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("open-level: only for development runs (--simulator or --switch DEBUG)"),
              std::string::npos)
        << result.err;
}
