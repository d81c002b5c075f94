/*
 * Plays scripted runs of the built game in a process of its own and works out what those scripts
 * need. Places builds the game's screens inside the test for one device and notes where the
 * controls stand, then hands the positions out as text for script lines. solution() reads the
 * swaps that solve a level out of its file, and swapLines() turns each into taps. FlowRun writes
 * the script, starts the game and checks its exit code and screenshots; its plays share one
 * documents folder, so a later play finds what an earlier one left there.
 */
#include "tests/support/FlowScript.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "game/classes/menu/SelectorLevel.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/HomeWorld.hpp"
#include "tests/support/PathsWorld.hpp"
#include "tests/support/Process.hpp"

namespace fs = std::filesystem;

namespace testsupport {

// Spaces become underscores, so the result has none: a model "Big Tab" at 600x800 gives
// "Big_Tab_600x800".
std::string name(const Screen& s) {
    std::string model = s.model;
    for (char& c : model)
        if (c == ' ') c = '_';
    return model + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of Screen.
void PrintTo(const Screen& s, std::ostream* out) {
    *out << name(s);
}

namespace {

std::pair<double, double> pointOf(const testing_home::Point& p) {
    return {p.x, p.y};
}

}  // namespace

// The unused int only tells this constructor from the public one that delegates to it. The inner
// block ends the first world before the home world is made, so its measurements are copied out
// while it is alive.
Places::Places(const Screen& s, int) {
    {
        World world({.model = s.model, .pixelWidth = s.width, .pixelHeight = s.height});
        width = display::contentWidth();
        height = display::contentHeight();
        tall = device::get().isTall;
        musicOffset = globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
    }
    testing_home::HomeWorld home({.model = s.model, .pixelWidth = s.width, .pixelHeight = s.height});
    home.revealed();
    about = pointOf(home.centreOf("about"));
    leaderboards = pointOf(home.centreOf("leaderboards"));
    daily = pointOf(home.centreOf("daily"));
    settings = pointOf(home.centreOf("settings"));
    // The centres above are read before the settings section opens, those below once it is open.
    home.openSection("settings");
    reset = pointOf(home.centreOf("reset"));
    music = pointOf(home.centreOf("music"));
    effects = pointOf(home.centreOf("effects"));
    feedback = pointOf(home.centreOf("feedback"));
    sectionClose = pointOf(home.centreOf("close"));
}

// Delegating first means that the home world is already gone when the paths world is made.
// localToContent() writes its result straight into the two halves of selectorBoards.
Places::Places(const Screen& s) : Places(s, 0) {
    PathsWorld w({.model = s.model, .pixelWidth = s.width, .pixelHeight = s.height});
    w.paths->getLeaderboardsControl().group->localToContent(0, 0, selectorBoards.first,
                                                            selectorBoards.second);
}

// Gives the two numbers with a space between, as in "160.5 240".
std::string Places::at(double x, double y) const {
    std::ostringstream out;
    out << x << " " << y;
    return out.str();
}

// On a stage of 320 by 480 this is 320 / 2 + 1 = 161 across and 240 + 64 + 1 = 305 down.
std::string Places::play() const {
    return at(width / 2 + 1, height / 2 + std::ceil(width / 5) + 1);
}

std::string Places::firstLevel() const {
    return at(width / 2, height / 2 + globals::PATH_CENTER_ROW_Y_OFFSET);
}

// Takes the target level to be in the middle of the row and walks right one level at a time: half
// of one, a gap of 10, half of the next. With widths of 100 and 60 a single step moves 50 + 10 +
// 30 = 90. Zero steps gives the target itself.
std::string Places::levelBeside(int target, int steps) const {
    double x = width / 2;
    for (int id = target; id < target + steps; ++id)
        x += game::SelectorLevel::widthFor(id) / 2 + 10 + game::SelectorLevel::widthFor(id + 1) / 2;
    return at(x, height / 2 + globals::PATH_CENTER_ROW_Y_OFFSET);
}

std::string Places::selectorLeaderboards() const {
    return at(selectorBoards);
}

// The page is what remains of the height between the header and the footer. The footer takes one
// slice for each row beyond the second, so four rows take off two slices, and the music offset
// comes off as well.
std::string Places::nextLevel(int rows) const {
    const double page =
        height - globals::HEADER_SLICE_HEIGHT - globals::FOOTER_SLICE_HEIGHT * (rows - 2) - musicOffset;
    return at(width / 2 + 2, globals::HEADER_SLICE_HEIGHT + (tall ? 0.5 : 0.58) * page);
}

// Reads from the source tree. A missing or broken file gives a discarded value instead of an
// exception.
nlohmann::json shippedLevel(int pathid, int levelid) {
    std::ifstream in(fs::path(TESSIVA_SOURCE_DIR) / "data/levels" / std::to_string(pathid) /
                     ("level-" + std::to_string(levelid) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

namespace {

// The rows of one arrangement of a level file, top first, as block ids.
std::vector<std::vector<int>> rowsOf(const nlohmann::json& arrangement) {
    // The file may list rows in any order, so each is paired with its id and sorted by it before
    // the ids are dropped.
    std::vector<std::pair<int, std::vector<int>>> rows;
    for (const auto& row : arrangement["r"]) rows.emplace_back(row["id"].get<int>(), row["b"]);
    std::sort(rows.begin(), rows.end());
    std::vector<std::vector<int>> grid;
    for (auto& [id, blocks] : rows) grid.push_back(blocks);
    return grid;
}

}  // namespace

// The arrangements under "m" run from solved to shuffled, so they are walked from the last to the
// first: three of them give the swaps 2 to 1, then 1 to 0. Each swap is found by comparing two
// neighbouring arrangements, and a single arrangement gives none.
std::vector<Swap> solution(const nlohmann::json& level) {
    std::vector<Swap> swaps;
    const auto& moves = level["m"];
    for (size_t k = moves.size() - 1; k > 0; --k) {
        const auto from = rowsOf(moves[k]), to = rowsOf(moves[k - 1]);
        std::vector<std::pair<int, int>> changed;
        for (size_t r = 0; r < from.size(); ++r)
            for (size_t c = 0; c < from[r].size(); ++c)
                if (from[r][c] != to[r][c]) changed.emplace_back(r + 1, c + 1);
        // A step that doesn't change exactly two blocks fails the test but doesn't stop it; its
        // swap is left out.
        EXPECT_EQ(changed.size(), 2u) << "move " << k;
        if (changed.size() == 2)
            swaps.push_back({changed[0].first, changed[0].second, changed[1].first, changed[1].second});
    }
    return swaps;
}

std::string swapLines(const Swap& swap) {
    return "tap-block " + std::to_string(swap.row1) + " " + std::to_string(swap.column1) + "\ntap-block " +
           std::to_string(swap.row2) + " " + std::to_string(swap.column2) + "\nwait 800\n";
}

// A PNG opens with an 8-byte signature, then the length and type of its IHDR chunk, 4 bytes each,
// which puts the width at byte 16 and the height at byte 20. A missing or short file gives 0 by 0.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != sizeof header) return {0, 0};
    // Big-endian, as PNG stores it: the bytes 0, 0, 4, 56 make 4 * 256 + 56 = 1080.
    auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

// When TESSIVA_SHOTS_DIR is set, the shots go there and the scratch folder is kept too; otherwise
// they go inside the scratch folder.
FlowRun::FlowRun(const std::string& label) {
    if (const char* keep = std::getenv("TESSIVA_SHOTS_DIR")) {
        shots_ = fs::path(keep) / label;
        scratch_.keep();
    } else {
        shots_ = scratch_.path() / "shots" / label;
    }
    fs::create_directories(shots_);
    fs::create_directories(documents_);
}

::testing::AssertionResult FlowRun::play(const Flow& flow, const std::string& script,
                                         const std::string& label) {
    std::istringstream in(script);
    std::ostringstream text;
    std::vector<fs::path> taken;
    for (std::string line; std::getline(in, line);) {
        // The script names only the file. With the label "first", "shot home.png" becomes a shot
        // of first-home.png in the shots folder, so plays with different labels don't overwrite
        // each other.
        if (line.rfind("shot ", 0) == 0) {
            const auto file = shots_ / (label + "-" + line.substr(5));
            taken.push_back(file);
            line = "shot " + file.string();
        }
        text << line << "\n";
    }
    const auto scriptFile = scratch_.path() / (label + ".txt");
    // The stream is a temporary, closed at the end of this statement, so the script is fully
    // written before the game starts.
    std::ofstream(scriptFile) << text.str();
    std::vector<std::string> arguments{
        "--headless",
        "--script",
        scriptFile.string(),
        "--documents",
        documents_.string(),
        "--date",
        flow.date,
        "--seed",
        "7",
        "--language",
        flow.language,
        "--device",
        flow.screen.model,
        "--pixels",
        std::to_string(flow.screen.width) + "x" + std::to_string(flow.screen.height)};
    arguments.insert(arguments.end(), flow.extraArguments.begin(), flow.extraArguments.end());
    const auto run = runProcess(TESSIVA_GAME_EXE, arguments);
    if (run.exitCode != 0)
        return ::testing::AssertionFailure() << label << ": exit " << run.exitCode << ": " << run.err;
    // A shot that was never written measures 0 by 0, so it fails here along with those of the
    // wrong size.
    for (const auto& file : taken) {
        const auto [w, h] = pngSize(file);
        if (w != flow.screen.width || h != flow.screen.height)
            return ::testing::AssertionFailure() << file << " is " << w << "x" << h;
    }
    // Reached only when the run and all its shots passed; a failed play adds nothing to the list.
    shotFiles_.insert(shotFiles_.end(), taken.begin(), taken.end());
    return ::testing::AssertionSuccess();
}

// JSON null means there is no such file, and a discarded value means it doesn't parse.
nlohmann::json FlowRun::document(const std::string& file) const {
    return nlohmann::json::parse(files::readFile(documents_ / file).value_or("null"), nullptr, false);
}

}  // namespace testsupport
