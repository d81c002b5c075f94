// Alerts as a player meets them, through the real executable on a script: the reset alert drawn in
// the game's window over the home menu (centred, inside the window, buttons that stand out), touches
// behind it kept from the game, Back and Enter answering it; and "send feedback" with no mail
// program naming the support address in an alert. With TESSIVA_SHOTS_DIR set, the shots of every
// screen shape are kept there to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "game/libs/clearmarks.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/FlowScript.hpp"

namespace {

using testsupport::Screen;

// A returning player: the splash leads to home by itself.
void returningPlayer(const testsupport::FlowRun& run) {
    std::filesystem::create_directories(run.documents());
    std::ofstream(run.documents() / "settings.json")
        << R"({"initialized": true, "introShown": true, "onboarded": true, "holidayInitiated": true,
              "musicVolume": 0, "effectsVolume": 0})";
}

std::string toSettings(const testsupport::Places& p) {
    std::ostringstream s;
    s << "wait 1200\nexpect-scene splash\nwait 950\nexpect-scene home\nwait 3000\n"
      << "tap " << p.at(p.settings) << "\nwait 2500\nexpect-text reset game\n";
    return s.str();
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    bool empty() const { return x1 < 0; }
};

colors::RGB rgbOf(const SDL_Color& c) {
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// The alert as the shot shows it: the white panel over the dimmed game, and the commonest colour
// inside it other than white (the buttons).
struct Drawn {
    int width = 0, height = 0;
    Box panel;
    SDL_Color button{};
    int brightOutside = 0;  // pixels outside the panel brighter than the dimmed game can be
};

Drawn read(const std::filesystem::path& shot) {
    Drawn d;
    SDL_Surface* image = IMG_Load(shot.c_str());
    if (!image) return d;
    d.width = image->w, d.height = image->h;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            SDL_Color c = testsupport::pixelOf(image, x, y);
            if (c.r == 255 && c.g == 255 && c.b == 255) d.panel.add(x, y);
        }
    std::map<int, std::pair<int, SDL_Color>> counts;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            SDL_Color c = testsupport::pixelOf(image, x, y);
            bool inside = x >= d.panel.x0 && x <= d.panel.x1 && y >= d.panel.y0 && y <= d.panel.y1;
            if (!inside && c.r + c.g + c.b > 3 * 200) ++d.brightOutside;
            if (inside && !(c.r == 255 && c.g == 255 && c.b == 255)) {
                auto& entry = counts[(c.r << 16) | (c.g << 8) | c.b];
                ++entry.first;
                entry.second = c;
            }
        }
    int best = 0;
    for (const auto& [key, entry] : counts)
        if (entry.first > best) best = entry.first, d.button = entry.second;
    SDL_FreeSurface(image);
    return d;
}

class Alerts : public ::testing::TestWithParam<Screen> {};

// The reset alert over the settings section: drawn in the window in the game's look, modal to the
// game, answered by the keys.
TEST_P(Alerts, AreDrawnInTheWindowKeepTouchesFromTheGameAndAnswerToKeys) {
    const Screen screen = GetParam();
    const testsupport::Places p(screen);
    testsupport::FlowRun run("alerts-" + testsupport::name(screen));
    returningPlayer(run);
    std::ostringstream s;
    s << toSettings(p) << "hold-alert\ntap " << p.at(p.reset) << "\nwait 500\n"
      << "expect-text Reset Game\nshot alert.png\n"
      // The section's close control, behind the alert: the section must stay open.
      << "tap " << p.at(p.sectionClose) << "\nwait 1500\n"
      << "key back\nwait 500\nexpect-scene home\nexpect-text reset game\nexpect-setting onboarded true\n"
      // Enter makes no choice; the key of the second button does.
      << "hold-alert\ntap " << p.at(p.reset) << "\nwait 500\nkey enter\nwait 500\nexpect-text Reset Game\n"
      << "key 2\nwait 2500\n"
      << "expect-scene splash\nexpect-setting onboarded false\n";
    ASSERT_TRUE(run.play({.screen = screen}, s.str(), "reset"));

    const Drawn d = read(run.shots() / "reset-alert.png");
    ASSERT_FALSE(d.panel.empty()) << "no panel drawn";
    // Inside the window, with room around it, and centred on it.
    EXPECT_GT(d.panel.x0, 0);
    EXPECT_GT(d.panel.y0, 0);
    EXPECT_LT(d.panel.x1, d.width - 1);
    EXPECT_LT(d.panel.y1, d.height - 1);
    EXPECT_NEAR((d.panel.x0 + d.panel.x1) / 2.0, d.width / 2.0, 0.01 * d.width);
    EXPECT_NEAR((d.panel.y0 + d.panel.y1) / 2.0, d.height / 2.0, 0.01 * d.height);
    // The game behind is dimmed: nothing outside the panel as bright as the white home menu.
    EXPECT_EQ(d.brightOutside, 0);
    // Buttons stand out from the panel and carry white captions: 3:1 at least.
    EXPECT_GE(clearmarks::contrastRatio(rgbOf(d.button), {1, 1, 1}), 3.0);
}

// No mail program takes the feedback link: the address shows in an alert instead.
TEST_P(Alerts, FeedbackWithNoMailProgramShowsTheAddress) {
    const Screen screen = GetParam();
    const testsupport::Places p(screen);
    testsupport::FlowRun run("feedback-" + testsupport::name(screen));
    returningPlayer(run);
    std::ostringstream s;
    s << toSettings(p) << "platform-fails open\nhold-alert\ntap " << p.at(p.feedback) << "\nwait 500\n"
      << "expect-text support@tessiva.example\nshot feedback.png\nkey enter\nwait 500\n"
      << "expect-scene home\nexpect-text reset game\n";
    ASSERT_TRUE(run.play({.screen = screen}, s.str(), "feedback"));
}

INSTANTIATE_TEST_SUITE_P(Screens, Alerts,
                         ::testing::Values(Screen{"iPhone", 750, 1334}, Screen{"iPhone", 1125, 2436},
                                           Screen{"iPad", 1536, 2048}),
                         [](const auto& caseInfo) { return testsupport::name(caseInfo.param); });

}  // namespace
