// Where one screen hands over to the next, on every screen shape the game knows: the intro's
// marks meet the home logo where the menu lays it out, the home menu's small controls stand on
// row 2 of whichever showcase is on show, and play lays that showcase's band where the chapter
// selector's band comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Composer.hpp"
#include "game/classes/Menu.hpp"
#include "game/classes/Paths.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/language.hpp"
#include "game/scenes/default.hpp"
#include "game/scenes/home.hpp"
#include "game/startup.hpp"
#include "tests/support/BuiltResources.hpp"
#include "tests/support/HomeWorld.hpp"
#include "tests/support/World.hpp"

namespace {

struct Shape {
    const char* model;
    int width, height;
};

// Every device profile the game lays out differently: phones of three heights, tablets of two
// resolutions and a tablet of the Pro's size, Android phones (five small controls) and a Kindle.
const Shape kShapes[] = {{"iPhone", 750, 1334},   {"iPhone", 1125, 2436},    {"iPhone", 640, 960},
                         {"iPad", 1536, 2048},    {"iPad", 768, 1024},       {"iPad Pro", 2048, 2732},
                         {"Nexus 5", 1080, 1920}, {"Kindle Fire", 600, 1024}};

std::string label(const Shape& s) {
    return std::string(s.model) + " " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

double centreX(const display::DisplayObject& object) {
    const auto b = object.contentBounds();
    return (b.xMin + b.xMax) / 2;
}
double centreY(const display::DisplayObject& object) {
    const auto b = object.contentBounds();
    return (b.yMin + b.yMax) / 2;
}

// The real opening scenes and the real home scene, from the headphones notice of a first launch.
class HandOverWorld {
  public:
    explicit HandOverWorld(const Shape& s)
        : world({.model = s.model, .pixelWidth = s.width, .pixelHeight = s.height, .language = "en"}) {
        globals::setLanguage("en");
        globals::setLanguageCache();
        globals::ONBOARDED = true;
        settings::set("onboarded", true);
        startup::wire();
        game::registerOpeningScenes();
        game::registerHomeScene();
        composer::registerScene("initiate", [] { return std::make_unique<composer::Scene>(); });
    }
    ~HandOverWorld() {
        globals::logo.reset();
        globals::logo3.reset();
    }
    HandOverWorld(const HandOverWorld&) = delete;
    HandOverWorld& operator=(const HandOverWorld&) = delete;

    static game::Menu* menu() {
        auto* home = dynamic_cast<game::HomeScene*>(composer::getScene("home"));
        return home ? home->getMenu().get() : nullptr;
    }

  private:
    testsupport::BuiltResources resources_;

  public:
    testsupport::World world;
};

// Whether a mark still shows.
bool shows(const display::ImagePtr& mark) {
    return mark && mark->isVisible && mark->alpha > 0.01;
}

TEST(OpeningHandOver, TheMarksMeetTheHomeLogoWhereverItStandsOnEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(label(shape));
        HandOverWorld w(shape);
        composer::gotoScene("splash", {.effect = "", .time = 0});
        w.world.advance(3000);
        w.world.tap(display::contentWidth() / 2, display::contentHeight() / 2);
        ASSERT_TRUE(globals::logo && globals::logo3);
        // Every frame from the home screen's first on: wherever the logo shows, the marks that
        // still show stand on it (well within a pixel: content units are 2 to 6 pixels).
        int framesTogether = 0;
        double worst = 0;
        for (int frame = 0;
             frame < 60 * 30 && (shows(globals::logo) || shows(globals::logo3) || !HandOverWorld::menu());
             ++frame) {
            w.world.frame();
            auto* menu = HandOverWorld::menu();
            if (!menu || composer::getSceneName() != "home") continue;
            const auto& logo = *menu->getControl("logo");
            if (logo.group->alpha * logo.icon->alpha <= 0.01) continue;
            for (const auto& mark : {globals::logo, globals::logo3}) {
                if (!shows(mark)) continue;
                ++framesTogether;
                worst = std::max({worst, std::abs(centreX(*mark) - centreX(*logo.icon)),
                                  std::abs(centreY(*mark) - centreY(*logo.icon))});
            }
        }
        w.world.advance(1000);  // the marks' fade runs out
        EXPECT_GT(framesTogether, 0) << "the marks give way to the logo on the home screen";
        EXPECT_LE(worst, 0.2) << "the marks stood that far off the logo while both showed";
        // They rest on the logo's place, as the home menu lays it out.
        auto* menu = HandOverWorld::menu();
        ASSERT_TRUE(menu);
        const auto& logo = *menu->getControl("logo")->icon;
        for (const auto& mark : {globals::logo, globals::logo3}) {
            EXPECT_NEAR(centreX(*mark), centreX(logo), 0.01);
            EXPECT_NEAR(centreY(*mark), centreY(logo), 0.01);
            EXPECT_DOUBLE_EQ(mark->alpha, 0);
        }
    }
}

// Each small control, icon and all, within row 2 of the showcase on show, for every showcase.
TEST(HomeMenuRow, TheSmallControlsStandOnRowTwoOfEveryShowcaseOnEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(label(shape));
        testing_home::HomeWorld w(
            {.model = shape.model, .pixelWidth = shape.width, .pixelHeight = shape.height});
        auto& menu = w.revealed();
        std::vector<int> rowCounts;
        for (size_t k = 0; k < menu.getShowcases().size(); ++k) {
            const auto& arrangement = *menu.getCurrentArrangement();
            rowCounts.push_back(arrangement.getRowCount());
            const double rowY = arrangement.getStagePositionAtCoordinate(2, 1).second;
            const double half = arrangement.getBlockSize() / 2;
            for (const auto* c : menu.getHomeControls()) {
                if (c->name == "play") continue;
                const double y = w.centreOf(c->name).y;
                EXPECT_LE(std::abs(y - rowY) + c->image.h / 2, half)
                    << c->name << " on showcase " << menu.getArrangement() << " of "
                    << arrangement.getRowCount() << " rows";
            }
            menu.changeArrangement();
            w.advance(2500);
        }
        // The table holds boards of four to seven hues, so every row rule is met.
        EXPECT_NE(std::find(rowCounts.begin(), rowCounts.end(), 4), rowCounts.end());
        EXPECT_NE(std::find(rowCounts.begin(), rowCounts.end(), 7), rowCounts.end());
    }
}

// Play turns the showcase into the path layout under the chapter selector: its band stands
// where the selector's does, as high, whatever the showcase's hue count.
TEST(HomeMenuRow, PlayLaysEveryShowcasesBandOverTheSelectorsBand) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(label(shape));
        testing_home::HomeWorld w(
            {.model = shape.model, .pixelWidth = shape.width, .pixelHeight = shape.height});
        auto& menu = w.revealed();
        auto selector = game::Paths::create({});
        for (size_t k = 0; k < menu.getShowcases().size(); ++k) {
            menu.play();
            w.advance(1000);
            const auto& arrangement = *menu.getCurrentArrangement();
            const auto square = arrangement.findBlockAtPosition(3, 1)->getBase()->contentBounds();
            EXPECT_NEAR((square.yMin + square.yMax) / 2, selector->getBandCentre(), 0.01)
                << "showcase " << menu.getArrangement() << " of " << arrangement.getRowCount() << " rows";
            EXPECT_NEAR(square.height(), selector->getBandHeight(), 0.01)
                << "showcase " << menu.getArrangement() << " of " << arrangement.getRowCount() << " rows";
            menu.close();
            w.advance(2500);
            menu.changeArrangement();
            w.advance(2500);
        }
        selector->destroy();
    }
}

}  // namespace
