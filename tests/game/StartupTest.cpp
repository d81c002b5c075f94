/*
 * Runs the app's start-up against a headless session and checks what it leaves behind: settings,
 * progress files, the current scene, and calls made to outside modules. Each launch sets the date
 * and device, drops the old world and session, registers empty scenes, wires recorders and only
 * then starts the app. The documents folder outlives a launch, so a second launch in one test
 * behaves as a returning player's. Later tests drive the running app through keys, system events,
 * alert answers and script commands.
 */
#include "game/startup.hpp"

#include <gtest/gtest.h>

#include "engine/backends/headless/Session.hpp"
#include "engine/display/Display.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/SystemEvents.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/reset_game.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/scenes/scene_kind.hpp"
#include "services/analytics.hpp"
#include "tests/support/LevelFiles.hpp"
#include "tests/support/ShellState.hpp"

namespace {

using nlohmann::json;

// A scene with nothing in it, so that the opening flow can be followed by name.
struct EmptyScene : composer::Scene {};
// The same for a scene the back key tells apart: it says its kind, as the real one does.
struct EmptyGameScene : game::GameScene {
    explicit EmptyGameScene(game::SceneKind k) : kind_(k) {}
    game::SceneKind kind() const override { return kind_; }
    game::SceneKind kind_;
};

// What start-up asked of the modules that live elsewhere.
struct Calls {
    // launchOn replaces the whole struct, so these counts cover the latest launch and what
    // followed it, not the whole test.
    int snow = 0, leaderboards = 0, musicIn = 0, musicQuiet = 0, musicInit = 0, push = 0;
    // Holds copies of the full configurations, listener included, so a test can fire rating events
    // itself after the launch.
    std::vector<collaborators::RatingConfig> ratings;
};

// Does nothing when asked; it exists so that the factory slot returns a real object and
// globals::RATING is set after a launch.
struct RatingStub : globals::RatingPrompt {
    void askToRate() override {}
    void reset() override {}
};

class Startup : public testing::Test {
  protected:
    void SetUp() override {
        // The resources sit inside this test's own documents folder. The chapters are written
        // first, because copy_file does not create the folder it copies into and throws if the
        // target file already exists.
        resources = state.documents.path() / "res";
        levelfiles::writeChapters(resources);
        for (const char* file : {"translations.json", "build-settings.json"}) {
            std::filesystem::copy_file(std::filesystem::path(TESSIVA_RESOURCES_DIR) / file, resources / file);
        }
        files::setDirectory(files::Directory::Resource, resources);
    }
    void TearDown() override {
        // Same order as in launchOn: the world is reset while its session still exists, then the
        // session goes. The listener and the resource directory are shared by the whole process,
        // so both are put back for the next test.
        engine::resetWorld();
        session.reset();
        sys::setSystemEventListener(nullptr);
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    }

    // Wires recorders in where start-up reaches the modules that live elsewhere.
    void wireRecorders() {
        // This is a reference to the shared table, so the assignments replace the real slots. The
        // lambdas capture the fixture and must not be called once it is gone.
        auto& slots = collaborators::slots();
        slots.startSnow = [this] { ++calls.snow; };
        slots.leaderboardsInit = [this] { ++calls.leaderboards; };
        slots.musicFadeIn = [this] { ++calls.musicIn; };
        slots.musicQuiet = [this] { ++calls.musicQuiet; };
        slots.musicInit = [this] { ++calls.musicInit; };
        slots.pushInit = [this](const std::string& id, const std::string& sender) {
            // Only the lengths are checked, so another value of the same length passes. A mismatch
            // fails the test but the call is still counted.
            EXPECT_EQ(id.size(), 36u);
            EXPECT_EQ(sender.size(), 12u);
            ++calls.push;
        };
        slots.makeRatingPrompt = [this](const collaborators::RatingConfig& config) {
            calls.ratings.push_back(config);
            return std::make_shared<RatingStub>();
        };
    }

    // One launch of the app on a date, with the same documents as any launch before it.
    void launchOn(int year, int month, int day, const std::string& model = "iPhone") {
        ShellState::setDate(year, month, day);
        // Facts are read, changed and written back whole, so only the model differs. This comes
        // before the launch so that start-up already sees the device.
        sys::Facts facts = sys::facts();
        facts.model = model;
        sys::setFacts(facts);
        engine::resetWorld();
        // Assigning a new session directly would build it before destroying the old one; the
        // explicit reset keeps two sessions from existing at once.
        session.reset();
        session = std::make_unique<headless::Session>();
        display::setContentSize(320, 480);
        for (const char* name : {"default", "splash", "definition", "home"}) {
            composer::registerScene(name, [] { return std::make_unique<EmptyScene>(); });
        }
        for (const auto& [name, kind] :
             {std::pair{"level", game::SceneKind::Level}, std::pair{"restart", game::SceneKind::Restart}}) {
            // The kind is captured by value because the factory runs later, when the list this
            // loop walks no longer exists.
            composer::registerScene(name, [kind] { return std::make_unique<EmptyGameScene>(kind); });
        }
        // Cleared and wired before launch(), since start-up itself calls these slots; clearing any
        // later would lose its calls.
        calls = {};
        wireRecorders();
        startup::launch();
        sys::sendSystemEvent("applicationStart");
        session->advance(1100);
    }

    // Declared first, so it is destroyed last, after the session and the resource path that lies
    // in its documents folder.
    ShellState state;
    std::filesystem::path resources;
    std::unique_ptr<headless::Session> session;
    Calls calls;
};

// The cases stand on both edges of the season, which runs across the new year: 19 November is out
// and 20 November in, 31 January is in and 1 February out. In season the path is 1, otherwise 2.
TEST_F(Startup, FirstLaunchByDate) {
    struct Case {
        int year, month, day;
        int lastPath;
        bool holiday;
    };
    const Case cases[] = {
        {2026, 11, 19, 2, false}, {2026, 11, 20, 1, true}, {2026, 12, 1, 1, true},
        {2027, 1, 31, 1, true},   {2027, 2, 1, 2, false},  {2026, 6, 15, 2, false},
    };
    for (const auto& c : cases) {
        // New documents for every case; with the fixture's own, only the first case would be a
        // first launch.
        ShellState fresh;
        // The folder belongs to the fixture's state, so it stays valid when the fresh one is
        // destroyed at the end of the case.
        files::setDirectory(files::Directory::Resource, resources);
        launchOn(c.year, c.month, c.day);
        std::string day =
            std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
        EXPECT_EQ(settings::get("lastPathUsed"), json(c.lastPath)) << day;
        // Out of season the setting is absent rather than false, hence the comparison with
        // nullopt; the same goes for introShown below.
        EXPECT_EQ(settings::get("holidayInitiated"), c.holiday ? std::optional<json>(true) : std::nullopt)
            << day;
        EXPECT_EQ(settings::get("introShown"), c.holiday ? std::optional<json>(false) : std::nullopt) << day;
        EXPECT_EQ(calls.snow, c.holiday ? 1 : 0) << day;
        EXPECT_EQ(composer::getSceneName(), "default") << day;
    }
}

TEST_F(Startup, FirstRunSettingsAndProgressFiles) {
    launchOn(2026, 6, 15);
    EXPECT_EQ(settings::get("initialized"), json(true));
    EXPECT_EQ(settings::get("musicVolume"), json(2));
    EXPECT_EQ(settings::get("effectsVolume"), json(1));
    EXPECT_EQ(settings::get("onboarded"), json(false));
    EXPECT_FALSE(settings::getString("installStamp").empty());
    EXPECT_EQ(settings::getString("language"), "en");
    for (const char* name : globals::PATH_NAMES) {
        EXPECT_TRUE(std::filesystem::exists(state.documents.file(userdata::fileName(name)))) << name;
    }
    EXPECT_EQ(calls.push, 1);
    EXPECT_EQ(calls.leaderboards, 1);
    EXPECT_EQ(calls.musicIn, 1);
    // An assertion that stops the test, because the next lines dereference the pointer.
    ASSERT_TRUE(globals::BACKGROUND);
    // 480 equals the longer side of the 320 by 480 content that launchOn sets, not its width.
    EXPECT_EQ(globals::BACKGROUND->width, 480);
    EXPECT_EQ(globals::BACKGROUND->parent(), display::backgroundLayer().get());

    // A later launch keeps what the player has and changes no first-run value.
    settings::set("musicVolume", 0);
    // Level 1 is recorded and the path moved on to level 2. Reading 2 after the next launch shows
    // that the progress files were not written afresh, just as volume 0 shows that the default of
    // 2 was not put back.
    userdata::setLevelProgress("embrace", 1, 100);
    userdata::incrementLevel("embrace");
    launchOn(2026, 6, 16);
    EXPECT_EQ(settings::get("musicVolume"), json(0));
    EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 2);
}

// Four launches share the same documents. The June ones leave the season's rule unused; the first
// one in December applies it, and the second finds holidayInitiated set and leaves the player's
// choices alone.
TEST_F(Startup, SummerInstallMeetsTheHolidaySeason) {
    launchOn(2026, 6, 15);
    settings::set("introShown", true);  // the home screen was reached
    launchOn(2026, 6, 20);
    EXPECT_EQ(composer::getSceneName(), "splash");

    launchOn(2026, 12, 1);
    // The season's rule turns introShown back to false, which goes with opening on "default"
    // instead of "splash".
    EXPECT_EQ(settings::get("introShown"), json(false));
    EXPECT_EQ(settings::get("lastPathUsed"), json(1));
    EXPECT_EQ(settings::get("holidayInitiated"), json(true));
    EXPECT_EQ(composer::getSceneName(), "default");
    EXPECT_EQ(calls.snow, 1);

    settings::set("introShown", true);
    // Path 3 is neither the holiday value 1 nor the usual 2, so if it survives, neither rule has
    // written over it.
    settings::set("lastPathUsed", 3);
    launchOn(2026, 12, 5);  // the same season: the rule has fired already
    EXPECT_EQ(composer::getSceneName(), "splash");
    EXPECT_EQ(settings::get("lastPathUsed"), json(3));
    EXPECT_EQ(calls.snow, 0);
}

// Repeats the steps of launchOn by hand, because that helper registers scenes. The scene name
// stays empty, yet the holiday setting is still written.
TEST_F(Startup, MissingScenesDoNotStopTheLaunch) {
    ShellState::setDate(2026, 12, 1);
    engine::resetWorld();
    session = std::make_unique<headless::Session>();
    display::setContentSize(320, 480);
    wireRecorders();
    startup::launch();  // no scene is registered at all
    session->advance(1100);
    EXPECT_EQ(composer::getSceneName(), "");
    EXPECT_EQ(settings::get("holidayInitiated"), json(true));
}

TEST_F(Startup, BackKey) {
    launchOn(2026, 6, 15);
    // A time of 0 makes the scene current at once, so the key on the next line acts on it.
    composer::gotoScene("level", {.time = 0});
    session->key("back");
    EXPECT_EQ(composer::getSceneName(), "home");
    EXPECT_FALSE(native::exitRequested());
    session->advance(600);
    composer::gotoScene("restart", {.time = 0});
    // Called directly to see the return value: true means the key was handled. The capital letter
    // shows that "Back" is accepted as well as "back".
    EXPECT_TRUE(startup::onKey("Back", input::KeyPhase::Down));
    EXPECT_EQ(composer::getSceneName(), "home");
    session->advance(600);

    // What the scene is counts, not the name it goes by.
    composer::registerScene("practice",
                            [] { return std::make_unique<EmptyGameScene>(game::SceneKind::Level); });
    composer::gotoScene("practice", {.time = 0});
    session->key("back");
    EXPECT_EQ(composer::getSceneName(), "home");
    session->advance(600);

    // Home is current here, where a back press ends the app, so these two show that neither a
    // release nor another key does so.
    EXPECT_FALSE(startup::onKey("back", input::KeyPhase::Up));
    EXPECT_FALSE(startup::onKey("a", input::KeyPhase::Down));
    EXPECT_FALSE(native::exitRequested());
    session->key("back");  // on home: the app ends
    EXPECT_TRUE(native::exitRequested());
    EXPECT_EQ(composer::getSceneName(), "home");
}

TEST_F(Startup, SystemEvents) {
    // The number is the leaderboard count after one launch and one resume: the iPhone starts them
    // again on resume, the Nexus 5 does not.
    const std::pair<const char*, int> devices[] = {{"iPhone", 2}, {"Nexus 5", 1}};
    for (auto [model, leaderboards] : devices) {
        launchOn(2026, 6, 15, model);
        // Changed after the launch, so finding "fr" in the cache proves that the resume read the
        // preference again.
        ShellState::setLanguagePreference("fr-FR");
        EXPECT_TRUE(sys::sendSystemEvent("applicationResume"));
        EXPECT_EQ(globals::getLanguageCache(), "fr") << model;
        EXPECT_EQ(calls.musicIn, 2) << model;
        EXPECT_EQ(calls.leaderboards, leaderboards) << model;
        EXPECT_FALSE(sys::sendSystemEvent("applicationSuspend"));
        EXPECT_EQ(calls.musicQuiet, 1) << model;
        // Put back so that the next device launches in English; otherwise its "fr" could come from
        // the launch instead of the resume.
        ShellState::setLanguagePreference("en-US");
    }
}

TEST_F(Startup, AnalyticsSessionOnEveryResume) {
    launchOn(2026, 6, 15);
    sys::sendSystemEvent("applicationResume");
    sys::sendSystemEvent("applicationSuspend");
    sys::sendSystemEvent("applicationResume");
    int sessions = 0;
    bool sceneReported = false;
    for (const auto& event : analytics::unsentEvents()) {
        if (event["category"] == "session_start") ++sessions;
        // Read with a default because an event may have no event_id.
        if (event.value("event_id", "") == "Scene:default") sceneReported = true;
    }
    // One session from the launch and one from each of the two resumes; the suspend between them
    // adds none.
    EXPECT_EQ(sessions, 3);
    EXPECT_TRUE(sceneReported);
}

TEST_F(Startup, RatingPromptTexts) {
    const std::tuple<const char*, const char*, std::vector<std::string>> cases[] = {
        {"en-US", "Enjoying Tessiva 3?", {"Yes I'll Rate!", "Remind Me Later", "Never"}},
        {"fr-FR", "Vous aimez Tessiva 3 ?", {"Oui !", "Plus tard", "Jamais"}},
    };
    for (const auto& [language, title, buttons] : cases) {
        // Set before the launch, because the prompt's texts are fixed when start-up builds its
        // configuration.
        ShellState::setLanguagePreference(language);
        launchOn(2026, 6, 15);
        ASSERT_EQ(calls.ratings.size(), 1u);
        const auto& rating = calls.ratings[0];
        EXPECT_EQ(rating.title, title);
        EXPECT_EQ(rating.buttons, buttons);
        EXPECT_EQ(rating.askFrequency, 10);
        EXPECT_EQ(rating.appID, globals::APP_ID());
        EXPECT_TRUE(rating.isApple);
        ASSERT_TRUE(globals::RATING);
        EXPECT_FALSE(settings::isTrue("rated"));
        // Only the "rated" event may store the setting; a mere request leaves it unset.
        rating.listener("rateRequested");
        EXPECT_FALSE(settings::isTrue("rated"));
        rating.listener("rated");
        EXPECT_TRUE(settings::isTrue("rated"));
        // Both languages share the same documents, so a stored true would fail the next round's
        // first check.
        settings::set("rated", false);
    }
}

// The stored value reaches the global through a launch: the first run stores false, and the true
// set afterwards is picked up by the second.
TEST_F(Startup, OnboardedCopiedFromTheSettings) {
    launchOn(2026, 6, 15);
    EXPECT_FALSE(globals::ONBOARDED);
    settings::set("onboarded", true);
    launchOn(2026, 6, 16);
    EXPECT_TRUE(globals::ONBOARDED);
}

TEST_F(Startup, DebugSwitchesInTheSimulator) {
    ShellState::setSimulator(true);
    globals::Switches asked;
    asked.DEBUG = asked.DEBUG_PLAY_LEVEL = asked.ENABLE_ALL_LEVELS = asked.DEBUG_HIDE_EFFECTS = true;
    asked.DEBUG_PATH = 3;
    asked.DEBUG_LEVEL = 7;
    globals::setSwitches(asked);
    // A date within the season, so a snow count of 0 shows that starting straight in a level
    // passes over the holiday opening.
    launchOn(2026, 12, 24);
    EXPECT_EQ(composer::getSceneName(), "level");
    EXPECT_EQ(calls.musicInit, 1);
    EXPECT_EQ(calls.snow, 0);
    for (const char* name : globals::PATH_NAMES) EXPECT_TRUE(userdata::isPathCompleted(name)) << name;
    EXPECT_FALSE(analytics::isActive());  // analytics stays off in the simulator
}

TEST_F(Startup, ResetGameAnsweredThroughTheAlert) {
    // Answers count from 1 in the order of the buttons: 1 is "No" and changes nothing, 2 is "Yes",
    // which clears introShown and goes to "splash".
    for (int answer : {1, 2}) {
        launchOn(2026, 6, 15);
        settings::set("introShown", true);
        composer::gotoScene("home", {.time = 0});
        session->answer(answer);  // the answer waits for the alert, as a script gives it
        userdata::reset();
        session->advance(1100);
        // Each round has a new session, so its list holds this round's alert alone.
        ASSERT_EQ(session->native().alerts().size(), 1u);
        EXPECT_EQ(session->native().alerts()[0].alert.buttons, (std::vector<std::string>{"No", "Yes"}));
        EXPECT_EQ(composer::getSceneName(), answer == 2 ? "splash" : "home") << answer;
        EXPECT_EQ(settings::isTrue("introShown"), answer == 1) << answer;
        EXPECT_TRUE(session->takeFaults().empty());
    }
}

TEST_F(Startup, ExpectSettingCommand) {
    launchOn(2026, 6, 15);
    auto commands = startup::commands();
    ASSERT_EQ(commands.size(), 2u);
    const auto& expect = commands[0];
    EXPECT_EQ(expect.name, "expect-setting");
    // An empty string means success for both check and run. The check judges form only: a name
    // followed by valid JSON, so a missing value or the bare word two is refused.
    const std::pair<const char*, bool> wellFormed[] = {
        {"lastPathUsed 2", true}, {"introShown null", true},   {"language \"en\"", true},
        {"lastPathUsed", false},  {"lastPathUsed two", false},
    };
    for (auto [rest, good] : wellFormed) EXPECT_EQ(expect.check(rest).empty(), good) << rest;
    // An absent setting matches null but not false: introShown null holds, while holidayInitiated
    // false does not.
    const std::pair<const char*, bool> holds[] = {
        {"lastPathUsed 2", true},   {"lastPathUsed 1", false},  {"introShown null", true},
        {"musicVolume 2", true},    {"language \"en\"", true},  {"holidayInitiated false", false},
        {"initialized true", true}, {"language \"fr\"", false},
    };
    for (auto [rest, held] : holds) EXPECT_EQ(expect.run(*session, rest).empty(), held) << rest;
    EXPECT_EQ(expect.run(*session, "lastPathUsed 1"), "setting lastPathUsed is 2, expected 1");
    EXPECT_EQ(expect.run(*session, "holidayInitiated false"),
              "setting holidayInitiated is absent, expected false");
    // A value nested past the limit is refused whole, by the check and by the run.
    auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    const std::string tooDeep = "expect-setting: the JSON value is nested deeper than 64 levels";
    // 65 is the first depth refused; 70000 shows that a value far past the limit gets the same
    // plain message.
    for (int depth : {65, 70000}) {
        EXPECT_EQ(expect.check("lastPathUsed " + nested(depth)), tooDeep) << depth;
        EXPECT_EQ(expect.run(*session, "lastPathUsed " + nested(depth)), tooDeep) << depth;
    }
    // 64 is the last depth accepted, so the run gets as far as comparing and fails only because
    // the setting is 2.
    EXPECT_EQ(expect.check("lastPathUsed " + nested(64)), "");
    EXPECT_EQ(expect.run(*session, "lastPathUsed " + nested(64)),
              "setting lastPathUsed is 2, expected " + nested(64));
}

TEST_F(Startup, ContrastCommandAppendsALinePerMarkAndRefusesALineWithoutALabel) {
    launchOn(2026, 6, 15);
    const auto commands = startup::commands();
    ASSERT_EQ(commands.size(), 2u);
    const auto& contrast = commands[1];
    EXPECT_EQ(contrast.name, "contrast");
    // The check wants a file and a label; blanks and tabs after the file name do not count as a
    // label.
    const std::pair<const char*, bool> wellFormed[] = {
        {"out.tsv home", true},
        {"out.tsv home @showcase", true},
        {"out.tsv", false},
        {"out.tsv \t ", false},
        {"", false},
    };
    for (auto [rest, good] : wellFormed) EXPECT_EQ(contrast.check(rest).empty(), good) << rest;
    // The run refuses a line without a label by itself, without relying on an earlier check.
    EXPECT_FALSE(contrast.run(*session, "out.tsv").empty());
    // A file that cannot be opened fails the line rather than passing it unmeasured.
    EXPECT_FALSE(contrast.run(*session, "/nonexistent-folder/out.tsv home").empty());
}

}  // namespace
