// The hand-over from the opening to the home screen as the player sees it, through the real
// executable on phones and tablets: the name shows once while the intro's marks give way to the
// home logo, and on a later launch the small controls stand inside row 2 of a seven-hue showcase.
// The shots are read back pixel by pixel.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/config.hpp"
#include "game/libs/device.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

using testsupport::Screen;

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface load(const std::filesystem::path& file) {
    return Surface(IMG_Load(file.c_str()), SDL_FreeSurface);
}

// The screen's pixels per content unit, and the content's height.
struct Geometry {
    double scale = 1, contentWidth = 320, contentHeight = 480;
    explicit Geometry(const Screen& s) {
        const auto size =
            config::contentSize(device::classify(s.model, s.width, s.height, false), s.width, s.height);
        contentWidth = size.width;
        contentHeight = size.height;
        scale = std::min(s.width / size.width, s.height / size.height);
    }
};

bool near(const SDL_Color& a, const SDL_Color& b, int within) {
    return std::abs(a.r - b.r) <= within && std::abs(a.g - b.g) <= within && std::abs(a.b - b.b) <= within;
}

// Pixels of the opening's colour in the band of the logo (the logo, the marks; nothing else is
// drawn there in that colour).
int inkInLogoBand(SDL_Surface* shot, const Geometry& g) {
    const SDL_Color ink{0xbb, 0x1b, 0x4c, 255};
    const double middle = g.contentHeight / 2 + 2;
    const int top = static_cast<int>((middle - 30) * g.scale),
              bottom = static_cast<int>((middle + 30) * g.scale);
    int count = 0;
    for (int y = top; y < bottom && y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x)
            if (near(testsupport::pixelOf(shot, x, y), ink, 40)) ++count;
    return count;
}

class GameRun {
  public:
    explicit GameRun(const Screen& screen) : screen_(screen) {
        std::filesystem::create_directories(documents_);
    }

    // Runs a script; the shots it names land in the scratch folder.
    testsupport::ProcessResult play(const std::string& script, int seed) {
        const auto file = scratch_.path() / "script.txt";
        std::ofstream(file) << script;
        return testsupport::runProcess(
            TESSIVA_GAME_EXE,
            {"--headless", "--script", file.string(), "--documents", documents_.string(), "--date",
             "2026-06-15", "--seed", std::to_string(seed), "--language", "en", "--device", screen_.model,
             "--pixels", std::to_string(screen_.width) + "x" + std::to_string(screen_.height)});
    }
    std::string shot(const std::string& name) const { return (scratch_.path() / name).string(); }

  private:
    Screen screen_;
    testsupport::TempFolder scratch_{"opening"};
    std::filesystem::path documents_ = scratch_.path() / "documents";
};

class OpeningScript : public ::testing::TestWithParam<Screen> {};

// The home screen appears 7750 ms after the tap (the fade into the definition, its lines, the
// fade to home). Shots a few frames apart from then on, and one when only the logo is left.
TEST_P(OpeningScript, TheNameShowsOnceAtTheHandOverAndTheControlsStandOnRowTwo) {
    const Screen screen = GetParam();
    const Geometry g(screen);
    GameRun run(screen);
    const std::vector<int> moments{60, 250, 500, 750, 1000, 1300, 1600, 2000, 2500};
    std::ostringstream s;
    s << "wait 6200\nexpect-scene splash\ntap " << g.contentWidth / 2 << " " << g.contentHeight / 2
      << "\nwait 7750\nexpect-scene home\n";
    int at = 0;
    for (int moment : moments) {
        s << "wait " << moment - at << "\nshot " << run.shot("hand-over-" + std::to_string(moment) + ".png")
          << "\n";
        at = moment;
    }
    s << "wait " << 6000 - at << "\nshot " << run.shot("home.png") << "\n";
    auto first = run.play(s.str(), 7);
    ASSERT_EQ(first.exitCode, 0) << first.err;

    auto alone = load(run.shot("home.png"));
    ASSERT_TRUE(alone);
    const int logo = inkInLogoBand(alone.get(), g);
    ASSERT_GT(logo, 500) << "the home logo stands in the opening's colour";
    for (int moment : moments) {
        auto shot = load(run.shot("hand-over-" + std::to_string(moment) + ".png"));
        ASSERT_TRUE(shot);
        // One name: never much more ink than the logo alone (two copies side by side nearly double it).
        EXPECT_LE(inkInLogoBand(shot.get(), g), logo * 1.2) << moment << " ms after home appeared";
    }

    // A later launch whose first showcase (by this seed) has seven hues: rows 46 to 52 high.
    auto later = run.play("wait 7000\nexpect-scene home\nshot " + run.shot("later.png") + "\n", 11);
    ASSERT_EQ(later.exitCode, 0) << later.err;
    auto shot = load(run.shot("later.png"));
    ASSERT_TRUE(shot);
    // The rows, down the left edge where nothing stands over them.
    std::vector<int> edges;
    SDL_Color last = testsupport::pixelOf(shot.get(), 2, 0);
    const int contentBottom = static_cast<int>(g.contentHeight * g.scale);
    for (int y = 1; y < contentBottom; ++y) {
        const SDL_Color here = testsupport::pixelOf(shot.get(), 2, y);
        if (!near(here, last, 6)) edges.push_back(y);
        last = here;
    }
    ASSERT_EQ(edges.size(), 6u) << "a board of seven hues";
    // Every pixel that stands out of its row above the logo belongs to a small control.
    const int logoTop = static_cast<int>((g.contentHeight / 2 + 2 - 26.5) * g.scale) - 2;
    int marked = 0, outside = 0, firstOutside = -1;
    for (int y = 0; y < logoTop; ++y) {
        const SDL_Color row = testsupport::pixelOf(shot.get(), 2, y);
        for (int x = 0; x < shot->w; ++x) {
            if (near(testsupport::pixelOf(shot.get(), x, y), row, 40)) continue;
            ++marked;
            if (y > edges[0] && y < edges[1]) continue;
            ++outside;
            if (firstOutside < 0) firstOutside = y;
        }
    }
    EXPECT_EQ(outside, 0) << "control pixels outside row 2 (" << edges[0] << " to " << edges[1]
                          << "), the first on line " << firstOutside;
    EXPECT_GT(marked, 100) << "the small controls show";
}

INSTANTIATE_TEST_SUITE_P(Shapes, OpeningScript,
                         ::testing::Values(Screen{"iPhone", 750, 1334}, Screen{"iPhone", 1125, 2436},
                                           Screen{"iPad", 1536, 2048}, Screen{"iPad Pro", 2048, 2732}),
                         [](const auto& caseInfo) {
                             auto label = testsupport::name(caseInfo.param);
                             std::replace(label.begin(), label.end(), ' ', '_');
                             return label;
                         });

}  // namespace
