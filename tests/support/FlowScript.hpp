#pragma once
// Whole-game scripts through the real executable: where the controls of each screen stand, the
// taps that solve a shipped level from its own file, and one player's runs sharing one documents
// folder, each run's shots checked for the device's pixel size.
//   const testsupport::Screen screen{"iPhone", 750, 1334};
//   testsupport::Places p(screen);
//   testsupport::FlowRun run("chapter");
//   EXPECT_TRUE(run.play({.screen = screen}, "wait 1200\nshot logo.png\n", "first"));
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.hpp"

namespace testsupport {

struct Screen {
    const char* model;
    int width, height;
};

// "iPhone_750x1334": the screen in test names and folder names.
std::string name(const Screen& s);
void PrintTo(const Screen& s, std::ostream* out);

// Where the flow's controls stand on a screen, in content units, from the layouts' own rules.
struct Places {
    double width = 0, height = 0;
    bool tall = false;
    double musicOffset = 0;
    // The home menu's small controls and the settings section's reset, feedback and volume
    // controls, read from a built menu.
    std::pair<double, double> about, leaderboards, daily, settings, reset, feedback, sectionClose, music,
        effects;
    // The chapter selector's leaderboards control, under the band.
    std::pair<double, double> selectorBoards;

    explicit Places(const Screen& s);

    std::string at(double x, double y) const;
    std::string at(const std::pair<double, double>& p) const { return at(p.first, p.second); }
    std::string centre() const { return at(width / 2, height / 2); }
    // The home menu's play control: on row 4 of a five-hue board of the content width.
    std::string play() const;
    // The chapter selector's target level, centred on the band, and the item `steps` places to its
    // right, with the widths of the items between (54 up to level 9, 72 from 10, 10 apart).
    std::string firstLevel() const;
    std::string levelBeside(int target, int steps) const;
    // The chapter selector's leaderboards control under the band, and its header close control.
    std::string selectorLeaderboards() const;
    std::string selectorClose() const { return at(width / 2, 25); }
    std::string iKnowHowToPlay() const { return at(width / 2, 0.6 * height); }
    std::string showMeHowToPlay() const { return at(width / 2, 0.4 * height); }
    // The level's header controls, the page's close control above them, and the footer ones.
    std::string undo() const { return at(29, 27); }
    std::string pause() const { return at(width / 2, 27); }
    std::string restartShortcut() const { return at(width - 29, 27); }
    std::string closePage() const { return at(width / 2, 25); }
    std::string eye() const { return at(width / 2, height - 31); }
    std::string hints() const { return at(width - 27, height - 34); }
    // The completion page's next-level control, on a level of `rows` hues.
    std::string nextLevel(int rows) const;

  private:
    // The home menu's places.
    Places(const Screen& s, int);
};

// A level file of data/ as shipped; a null record when it cannot be read.
nlohmann::json shippedLevel(int pathid, int levelid);

// One swap of a level's solution: the two cells (row, column, from 1; row 1 at the top).
struct Swap {
    int row1, column1, row2, column2;
};
// The level solved from its start board: the swaps of its move list from the last arrangement
// back to the first, each the two cells in which neighbouring arrangements differ.
std::vector<Swap> solution(const nlohmann::json& level);
// The script lines that make one swap: both taps, then the glide.
std::string swapLines(const Swap& swap);

struct Flow {
    Screen screen{"iPhone", 750, 1334};
    std::string language = "en";
    std::string date = "2026-06-15";
    std::vector<std::string> extraArguments{};
};

// The width and height a PNG file declares; 0 x 0 when it is no PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file);

// One player's runs of the game: every run shares the documents folder. TESSIVA_SHOTS_DIR=DIR
// keeps the shots in DIR/label.
class FlowRun {
  public:
    explicit FlowRun(const std::string& label);

    // Runs the script with every shot written into this run's folder as label-FILE; whether every
    // line held and every shot has the screen's pixel size.
    ::testing::AssertionResult play(const Flow& flow, const std::string& script, const std::string& label);

    const std::filesystem::path& documents() const { return documents_; }
    const std::filesystem::path& shots() const { return shots_; }
    // The shots of every run so far, in order.
    const std::vector<std::filesystem::path>& shotFiles() const { return shotFiles_; }
    // A JSON file of the documents folder; null when it is missing or does not decode.
    nlohmann::json document(const std::string& file) const;

  private:
    TempFolder scratch_{"flow"};
    std::filesystem::path shots_;
    std::filesystem::path documents_ = scratch_.path() / "documents";
    std::vector<std::filesystem::path> shotFiles_;
};

}  // namespace testsupport
