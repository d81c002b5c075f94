// The home scene as the game enters it: its two modes, the loading screen back from a level, what
// it stores and starts on arrival, what it leaves behind when it goes, and the screen changes it
// offers the home menu and the chapter selector.
#include "game/scenes/home.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/files/Files.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/instructions/Level.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/language.hpp"
#include "game/libs/music.hpp"
#include "game/libs/music_cues.hpp"
#include "game/scenes/level.hpp"
#include "game/startup.hpp"
#include "tests/support/World.hpp"

using game::HomeScene;

namespace {

// The built resource tree, the game's own wiring, the home and level scenes and a blank scene to
// leave for. Scenes are not recycled by the scene manager, so a scene gone after a change
// discarded itself.
class HomeSceneWorld {
  public:
    explicit HomeSceneWorld(const std::string& model = "iPhone", int pixelWidth = 750, int pixelHeight = 1334)
        : previous_(useBuiltResources()),
          world({.model = model, .pixelWidth = pixelWidth, .pixelHeight = pixelHeight, .language = "en"}) {
        globals::setLanguage("en");
        globals::setLanguageCache();
        globals::ONBOARDED = true;
        settings::set("onboarded", true);
        settings::set("hintInstructionsShown", true);
        startup::wire();
        game::registerHomeScene();
        game::registerLevelScenes();
        composer::registerScene("blank", [] { return std::make_unique<composer::Scene>(); });
    }
    ~HomeSceneWorld() { files::setDirectory(files::Directory::Resource, previous_); }
    HomeSceneWorld(const HomeSceneWorld&) = delete;
    HomeSceneWorld& operator=(const HomeSceneWorld&) = delete;

    // Enters the home scene at once with these parameters (none when null) and lets it appear.
    HomeScene* enter(const nlohmann::json& params = nullptr) {
        enteredAt = runtime::now();
        composer::Options options{.effect = "", .time = 0};
        if (!params.is_null()) options.params = params;
        composer::gotoScene("home", options);
        world.frame();
        return home();
    }
    static HomeScene* home() { return dynamic_cast<HomeScene*>(composer::getScene("home")); }

    // Runs frames until the condition holds (at most limit ms); whether it did.
    bool advanceUntil(const std::function<bool()>& condition, double limit = 10000) {
        const double begin = runtime::now();
        while (!condition()) {
            if (runtime::now() - begin > limit) return false;
            world.frame();
        }
        return true;
    }
    // Leaves for the blank scene with a fade and runs until the change has ended.
    void leave(double time = 500) {
        composer::gotoScene("blank", {.effect = "fade", .time = time});
        advanceUntil([] { return !composer::isChanging(); });
    }

  private:
    static std::filesystem::path useBuiltResources() {
        auto previous = files::directory(files::Directory::Resource);
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
        return previous;
    }
    std::filesystem::path previous_;

  public:
    testsupport::World world;
    double enteredAt = 0;
};

bool inView(const HomeScene& scene, const display::ObjectPtr& object) {
    for (const auto& child : scene.view->children())
        if (child == object) return true;
    return false;
}

// Whether a rectangle reaches every edge of the screen (a tall or wide one too).
bool coversTheScreen(const display::Rect& rect) {
    const auto screen = display::screenBounds();
    constexpr double kSlack = 1e-9;
    return rect.x - rect.width / 2 <= screen.xMin + kSlack &&
           rect.x + rect.width / 2 >= screen.xMax - kSlack &&
           rect.y - rect.height / 2 <= screen.yMin + kSlack &&
           rect.y + rect.height / 2 >= screen.yMax - kSlack;
}

nlohmann::json setting(const std::string& key) {
    return settings::get(key).value_or(nullptr);
}

double openings() {
    return settings::getNumber("notificationsAppOpenings", 0);
}

}  // namespace

TEST(Home, TheModeComesFromTheParametersAndIsHomeWithoutOne) {
    struct Case {
        nlohmann::json params;
        const char* mode;
    };
    const Case cases[] = {{nullptr, "home"},
                          {nlohmann::json::object(), "home"},
                          {{{"mode", "home"}}, "home"},
                          {{{"mode", "paths"}}, "paths"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        HomeSceneWorld w;
        auto* home = w.enter(c.params);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getMode(), c.mode);
        ASSERT_TRUE(home->getMenu());
        ASSERT_TRUE(home->getPaths());
        // The selector stands above the menu.
        const auto& children = home->view->children();
        auto at = [&](const display::ObjectPtr& o) { return std::find(children.begin(), children.end(), o); };
        EXPECT_LT(at(home->getMenu()), at(home->getPaths()));
        const bool paths = std::string(c.mode) == "paths";
        EXPECT_EQ(home->getOverlay() != nullptr, paths);
        EXPECT_EQ(home->getCaption() != nullptr, paths);
    }
}

TEST(Home, BackFromALevelAWhiteLoadingScreenClearsToTheSelector) {
    HomeSceneWorld w;
    auto* home = w.enter({{"mode", "paths"}});
    ASSERT_NE(home, nullptr);
    auto overlay = home->getOverlay();
    auto caption = home->getCaption();
    ASSERT_TRUE(overlay && caption);
    // A white sheet over the whole screen, in front of everything, the caption on it.
    EXPECT_TRUE(coversTheScreen(*overlay));
    const auto white = overlay->fillColor();
    EXPECT_EQ(white.r + white.g + white.b, 3);
    const auto& children = home->view->children();
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[children.size() - 2], overlay);
    EXPECT_EQ(children.back(), caption);
    EXPECT_EQ(caption->text(), " loading... ");
    EXPECT_EQ(caption->font(), "YoureInvited");
    EXPECT_EQ(caption->size(), 24);
    EXPECT_NEAR(caption->fillColor().r, 0xee / 255.0, 1e-9);
    EXPECT_NEAR(caption->fillColor().b, 0xee / 255.0, 1e-9);
    const double captionCentreX = caption->x + (0.5 - caption->anchorX) * caption->width;
    const double captionCentreY = caption->y + (0.5 - caption->anchorY) * caption->height;
    EXPECT_NEAR(captionCentreX, display::contentWidth() / 2, 1e-9);
    EXPECT_NEAR(captionCentreY, display::contentHeight() / 2, 1e-9);

    // Held for 500 ms after the scene appeared, then the caption goes over 250 ms and the sheet
    // over 1000 ms, each removed at the end of its fade.
    const double appeared = w.enteredAt;
    w.advanceUntil([&] { return runtime::now() - appeared >= 480; });
    EXPECT_EQ(overlay->alpha, 1);
    EXPECT_EQ(caption->alpha, 1);
    w.advanceUntil([&] { return runtime::now() - appeared >= 625; });
    EXPECT_GT(caption->alpha, 0);
    EXPECT_LT(caption->alpha, 1);
    EXPECT_LT(overlay->alpha, 1);
    w.advanceUntil([&] { return runtime::now() - appeared >= 770; });
    EXPECT_FALSE(home->getCaption());
    EXPECT_FALSE(inView(*home, caption));
    EXPECT_TRUE(home->getOverlay());
    EXPECT_GT(overlay->alpha, 0);
    w.advanceUntil([&] { return runtime::now() - appeared >= 1520; });
    EXPECT_FALSE(home->getOverlay());
    EXPECT_FALSE(inView(*home, overlay));
}

TEST(Home, TheLoadingScreenCoversEveryScreen) {
    struct Case {
        const char* model;
        int width, height;
    };
    for (const Case c : {Case{"iPhone", 750, 1334}, Case{"iPhone", 1125, 2436}, Case{"iPad", 1536, 2048},
                         Case{"iPhone", 320, 480}, Case{"Nexus 5", 1080, 1920}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HomeSceneWorld w(c.model, c.width, c.height);
        auto* home = w.enter({{"mode", "paths"}});
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->getOverlay());
        EXPECT_TRUE(coversTheScreen(*home->getOverlay()));
    }
}

TEST(Home, BackFromALevelTheSelectorOpensOnTheLastChapterUsed) {
    for (int last : {1, 3, 5}) {
        SCOPED_TRACE(last);
        HomeSceneWorld w;
        settings::set("lastPathUsed", last);
        auto* home = w.enter({{"mode", "paths"}});
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(w.advanceUntil([&] { return home->getPaths()->getCurrentArrangement() != nullptr; }));
        EXPECT_EQ(home->getPaths()->getCurrentArrangementID(), last);
        // The home menu is locked and has handed over to the selector.
        EXPECT_TRUE(home->getMenu()->isLocked());
    }
}

TEST(Home, EveryHomeEntryStoresIntroShownAndAPathsEntryDoesNot) {
    struct Case {
        nlohmann::json params;
        nlohmann::json stored;
    };
    const Case cases[] = {{nullptr, true}, {{{"mode", "home"}}, true}, {{{"mode", "paths"}}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        HomeSceneWorld w;
        ASSERT_NE(w.enter(c.params), nullptr);
        EXPECT_EQ(setting("introShown"), c.stored);
        w.leave();
        settings::set("introShown", false);
        ASSERT_NE(w.enter(c.params), nullptr);
        EXPECT_EQ(setting("introShown"), c.stored.is_null() ? nlohmann::json(false) : c.stored);
    }
}

TEST(Home, ThePushSetUpCountsAnArrivalASecondAfterAHomeEntryOnly) {
    struct Case {
        const char* model;
        nlohmann::json params;
        int counted;
    };
    const Case cases[] = {{"iPhone", nullptr, 1},
                          {"Nexus 5", {{"mode", "home"}}, 1},
                          {"Kindle Fire", nullptr, 0},
                          {"iPhone", {{"mode", "paths"}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.params.dump());
        HomeSceneWorld w(c.model);
        ASSERT_NE(w.enter(c.params), nullptr);
        w.advanceUntil([&] { return runtime::now() - w.enteredAt >= 980; });
        EXPECT_EQ(openings(), 0);
        w.world.advance(40);
        EXPECT_EQ(openings(), c.counted);
        w.world.advance(3000);
        EXPECT_EQ(openings(), c.counted);
    }
}

TEST(Home, LeavingStopsTheCuesAndLeavesNothingBehind) {
    for (const char* mode : {"home", "paths"}) {
        SCOPED_TRACE(mode);
        HomeSceneWorld w;
        // Not the holiday chapter, whose snow goes on falling over the next scene.
        settings::set("lastPathUsed", 2);
        auto* home = w.enter({{"mode", mode}});
        ASSERT_NE(home, nullptr);
        // Left before the push set-up and the loading screen's fades: neither may run later.
        w.world.advance(300);
        std::weak_ptr<game::Menu> menu = home->getMenu();
        std::weak_ptr<game::Paths> paths = home->getPaths();
        music::startTimer();
        composer::gotoScene("blank", {.effect = "fade", .time = 500});
        EXPECT_FALSE(music::isTimerRunning());
        w.advanceUntil([] { return !composer::isChanging(); });
        EXPECT_EQ(composer::getScene("home"), nullptr);
        EXPECT_TRUE(menu.expired());
        EXPECT_TRUE(paths.expired());
        EXPECT_EQ(timer::count(), 0u);
        EXPECT_EQ(transition::count(), 0u);
        w.world.advance(2000);
        EXPECT_EQ(openings(), 0);
        // Every visit builds the scene afresh.
        EXPECT_NE(w.enter(), nullptr);
    }
}

TEST(Home, AChosenLevelOpensAtOnceAfterTenMilliseconds) {
    HomeSceneWorld w;
    auto* home = w.enter({{"mode", "paths"}});
    ASSERT_NE(home, nullptr);
    home->destroyMenu();
    EXPECT_FALSE(home->getMenu());
    home->playLevel(3, 7);
    const double asked = runtime::now();
    ASSERT_TRUE(w.advanceUntil([] { return !composer::isChanging(); }, 100));
    EXPECT_LE(runtime::now() - asked, 10 + runtime::kFrameMs);
    auto* level = dynamic_cast<game::LevelScene*>(composer::getScene("level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(composer::getSceneName(), "level");
    EXPECT_EQ(level->getPathID(), 3);
    EXPECT_EQ(level->getLevelID(), 7);
    EXPECT_EQ(level->view->alpha, 1);
    EXPECT_EQ(composer::getScene("home"), nullptr);
}

TEST(Home, ReplayingTheTutorialMakesTheOnboardedPlayerNewOnLevelOneOfChapterOne) {
    HomeSceneWorld w;
    settings::set("lastPathUsed", 3);
    music::init();
    ASSERT_NE(music::getCurrentPathSet(), nullptr);
    ASSERT_EQ(music::getCurrentPathSet()->id, 3);
    auto* home = w.enter();
    ASSERT_NE(home, nullptr);
    w.world.advance(2500);

    home->replayTutorial();
    EXPECT_EQ(setting("onboarded"), false);
    EXPECT_FALSE(globals::ONBOARDED);
    EXPECT_EQ(setting("lastPathUsed"), 1);
    const double asked = runtime::now();
    ASSERT_TRUE(
        w.advanceUntil([] { return composer::getSceneName() == "level" && !composer::isChanging(); }));
    EXPECT_NEAR(runtime::now() - asked, 1000, 2 * runtime::kFrameMs);
    auto* level = dynamic_cast<game::LevelScene*>(composer::getScene("level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getPathID(), 1);
    EXPECT_EQ(level->getLevelID(), 1);
    // The music moves on to the first chapter's, and the first-play tutorial runs.
    ASSERT_TRUE(w.advanceUntil([] { return music::getCurrentPathSet()->id == 1; }));
    ASSERT_TRUE(w.advanceUntil([&] {
        return dynamic_cast<game::instructions::Level*>(level->getLevelInstructions().get()) != nullptr;
    }));
    // The stored setting went to the file too.
    auto stored =
        nlohmann::json::parse(files::readFile(w.world.documents() / "settings.json").value_or("{}"));
    EXPECT_EQ(stored["onboarded"], false);
    EXPECT_EQ(stored["lastPathUsed"], 1);
}
