// The leaderboards over a scripted game-services client: what each device kind sends, when it
// signs in, and which alerts it shows.
#include "game/libs/leaderboards.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/startup.hpp"
#include "game/wiring.hpp"
#include "services/game_services.hpp"
#include "services/local_game_services.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/World.hpp"

namespace {

using game_services::Answer;
using game_services::Listener;
using testsupport::ServiceResources;
namespace fs = std::filesystem;

// Records every call as a line and keeps the listeners until the test answers them.
class ScriptedServices : public game_services::Client {
  public:
    // Tests compare this list as a whole, so an extra call, a missing one or a wrong order fails.
    std::vector<std::string> calls;
    // Answered oldest first. Init listeners wait here as well.
    std::vector<Listener> waiting;  // sign-in and unlock answers not given yet
    // A second hold on the listener given to init, so a test can call it again after its place in
    // the queue has been used up.
    Listener initListener;
    // init sets ready, but nothing here sets signedIn, not even a successful answer. A test that
    // needs a signed-in player must set it by hand.
    bool ready = false, signedIn = false;

    // The client counts as ready as soon as init is called, before the sign-in has been answered.
    void init(const game_services::Options& options, Listener listener) override {
        calls.push_back("init:" + familyName(options.family));
        initListener = listener;
        ready = true;
        if (listener) waiting.push_back(listener);
    }
    bool isReady() const override { return ready; }
    bool isSignedIn() const override { return signedIn; }
    void signIn(bool userInitiated, Listener listener) override {
        calls.push_back(userInitiated ? "signIn:player" : "signIn:silent");
        waiting.push_back(listener);
    }
    void submitScore(const std::string& board, int score) override {
        calls.push_back("score:" + board + "=" + std::to_string(score));
    }
    // The listener may be empty; then the call is recorded but nothing waits for an answer.
    void unlockAchievement(const std::string& id, Listener listener) override {
        calls.push_back("unlock:" + id);
        if (listener) waiting.push_back(listener);
    }
    void showLeaderboards(const std::string& board) override { calls.push_back("leaderboards:" + board); }
    void showAchievements() override { calls.push_back("achievements"); }
    void openServiceApp() override { calls.push_back("app"); }

    // Gives the oldest waiting listener its answer.
    void answer(const Answer& a) {
        // A failed assertion leaves only this method; the test that called it runs on.
        ASSERT_FALSE(waiting.empty()) << "nothing waits for an answer";
        // The listener is taken out of the queue before it runs, because it may call the client
        // again and add new listeners while it does.
        auto listener = waiting.front();
        waiting.erase(waiting.begin());
        listener(a);
    }

    // The switch has no default, so compilers can warn when a family is added without a name. The
    // return after it covers a value outside the enum.
    static std::string familyName(game_services::Family f) {
        switch (f) {
            case game_services::Family::GameCenter:
                return "gamecenter";
            case game_services::Family::Google:
                return "google";
            case game_services::Family::Amazon:
                return "amazon";
        }
        return "";
    }
};

const Answer kSignedIn{.signedIn = true};
// A failed answer with an error; the log test looks for its message text.
const Answer kRefused{.error = true, .message = "no player", .code = 7};

// A world on one device kind, with the built build settings and the scripted client.
struct ServicesWorld {
    // The overrides replace single build settings, such as the host of the network test, before
    // the test makes its first call.
    explicit ServicesWorld(const std::string& model,
                           const nlohmann::json& overrides = nlohmann::json::object())
        : world({.model = model}), resources(overrides) {
        // The client is handed over, and a plain pointer is kept to script it. That pointer is
        // good for as long as no other client is set.
        auto client = std::make_unique<ScriptedServices>();
        services = client.get();
        game_services::setClient(std::move(client));
    }
    // The id a build setting gives.
    std::string id(const std::string& key) const { return resources.settings().at(key).get<std::string>(); }
    const native::Alert* alertUp() { return world.native().alertUp(); }

    // Members are built in this order and destroyed in reverse, so the world exists before the
    // resources are set up and outlives them.
    testsupport::World world;
    ServiceResources resources;
    ScriptedServices* services = nullptr;
};

using Calls = std::vector<std::string>;

// Runs the same lookups on three device kinds: iOS joins a prefix and a board name, Google takes
// whole ids from the build settings, and Amazon has readable names. IDS() counts from 0 but
// getLeaderboardID from 1, so IDS()[3] is enrapture while getLeaderboardID(3) is Embrace.
TEST(Leaderboards, IdsComeFromTheBuildSettingsOfTheDeviceKind) {
    {
        ServicesWorld w("iPhone");
        const std::string prefix = w.id("GAME_CENTER_PREFIX");
        ASSERT_EQ(leaderboards::IDS().size(), 6u);  // the five chapters and the daily level
        EXPECT_EQ(leaderboards::IDS()[3].path, "enrapture");
        EXPECT_EQ(leaderboards::IDS()[5].path, leaderboards::DAILY_BOARD);
        EXPECT_EQ(leaderboards::getDailyLeaderboardID(), prefix + ".LeaderboardDaily");
        // The board name is spelled "Enapture" here, and the id must match it letter for letter.
        EXPECT_EQ(leaderboards::IDS()[3].id, prefix + ".LeaderboardEnapture");
        EXPECT_EQ(leaderboards::getLeaderboardID(3), prefix + ".LeaderboardEmbrace");
        EXPECT_TRUE(leaderboards::ACHIEVEMENTS().empty());
        EXPECT_FALSE(leaderboards::getLeaderboardID(0));
        // The daily board is the sixth entry in the list but not a chapter, so number 6 finds
        // nothing; it has its own getter.
        EXPECT_FALSE(leaderboards::getLeaderboardID(6));
    }
    {
        ServicesWorld w("Nexus 5");
        EXPECT_EQ(leaderboards::getLeaderboardID(1), w.id("LEADERBOARD_GOOGLE_HOLIDAY"));
        // The length is checked besides equality, because two empty settings would also be equal.
        EXPECT_EQ(leaderboards::getLeaderboardID(1)->size(), 18u);
        EXPECT_EQ(leaderboards::getDailyLeaderboardID(), w.id("LEADERBOARD_GOOGLE_DAILY"));
        EXPECT_EQ(leaderboards::getDailyLeaderboardID()->size(), 18u);
        ASSERT_EQ(leaderboards::ACHIEVEMENTS().size(), 10u);
        // The number is the side of the grid, as the Amazon id "3x3Master" for 3 shows. Sizes
        // without an achievement, such as 8, give an empty result.
        auto master = leaderboards::getMasterAchievement(5);
        ASSERT_TRUE(master);
        EXPECT_EQ(master->id, w.id("ACHIEVEMENT_GOOGLE_MASTER5"));
        EXPECT_TRUE(master->master);
        EXPECT_EQ(leaderboards::getPathAchievement("embrace")->id, w.id("ACHIEVEMENT_GOOGLE_EMBRACE"));
        EXPECT_FALSE(leaderboards::getMasterAchievement(8));
        EXPECT_FALSE(leaderboards::getPathAchievement("nowhere"));
    }
    {
        ServicesWorld w("KFTT");
        EXPECT_EQ(leaderboards::getLeaderboardID(4), "Enrapture");
        EXPECT_EQ(leaderboards::getPathAchievement("holiday")->id, "CompleteHoliday");
        EXPECT_EQ(leaderboards::getMasterAchievement(3)->id, "3x3Master");
    }
}

// show() cannot open the boards yet, so it starts the sign-in and leaves SHOW_UPON_INIT set. The
// init listener reads that flag on success, clears it and opens the boards after a delay.
TEST(LeaderboardsOnIOS, TheLeaderboardControlSignsInFirstAndOpensTheBoards100MsAfterSuccess) {
    ServicesWorld w("iPhone");
    leaderboards::show();
    EXPECT_EQ(w.services->calls, Calls{"init:gamecenter"});
    EXPECT_TRUE(leaderboards::flags().SHOW_UPON_INIT);
    w.services->answer(kSignedIn);
    EXPECT_TRUE(settings::isTrue("gamecenter"));
    EXPECT_FALSE(leaderboards::flags().SHOW_UPON_INIT);
    // Brackets the 100 ms delay: nothing has opened after 90 ms, and the boards are open after 120
    // ms in total.
    w.world.advance(90);
    EXPECT_EQ(w.services->calls.size(), 1u);
    w.world.advance(30);
    EXPECT_EQ(w.services->calls, (Calls{"init:gamecenter", "leaderboards:"}));
}

// Once a sign-in has failed, show() no longer starts another one but offers the way to the
// service's app. Both buttons are tried, numbered from 1: Cancel sends nothing more and OK adds
// "app".
TEST(LeaderboardsOnIOS, AfterAFailedSignInTheControlRedirectsToTheServicesApp) {
    for (int button : {1, 2}) {
        ServicesWorld w("iPhone");
        leaderboards::init();
        w.services->answer({.signedIn = false});
        EXPECT_TRUE(leaderboards::flags().ATTEMPTED);
        // A refusal is stored as false and not left absent, which differs from the Google listener
        // below.
        EXPECT_EQ(settings::get("gamecenter"), false);
        leaderboards::show(3, 12);
        const auto* alert = w.alertUp();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Redirecting");
        EXPECT_EQ(
            alert->message,
            "Press OK to visit the Game Center app to login. After logging in simply return to the game.");
        EXPECT_EQ(alert->buttons, (Calls{"Cancel", "OK"}));
        w.world.answer(button);
        w.world.advance(20);
        Calls expected{"init:gamecenter"};
        if (button == 2) expected.push_back("app");
        EXPECT_EQ(w.services->calls, expected) << "button " << button;
    }
}

// Calling init again is allowed and signs in afresh. Its success clears ATTEMPTED, so show() opens
// the boards directly instead of showing the redirect alert.
TEST(LeaderboardsOnIOS, ASignInOnResumeEndsTheFailedState) {
    ServicesWorld w("iPhone");
    leaderboards::init();
    w.services->answer({.signedIn = false});
    leaderboards::init();
    w.services->answer(kSignedIn);
    EXPECT_FALSE(leaderboards::flags().ATTEMPTED);
    EXPECT_TRUE(settings::isTrue("gamecenter"));
    leaderboards::show(3, 0);  // a score of 0 counts as given
    // Without a score the chapter is not used and the general list opens, recorded as
    // "leaderboards:" with no board name.
    leaderboards::show(3);
    EXPECT_EQ(w.services->calls,
              (Calls{"init:gamecenter", "init:gamecenter",
                     "leaderboards:" + w.id("GAME_CENTER_PREFIX") + ".LeaderboardEmbrace", "leaderboards:"}));
}

// On iOS the stored "gamecenter" setting decides whether a score goes out. The 42 posted before it
// was true is dropped and not kept for later, so the 65 is the single call.
TEST(LeaderboardsOnIOS, ScoresGoOnlyWhenSignedInAndAchievementsNever) {
    ServicesWorld w("iPhone");
    leaderboards::post(3, 42);
    settings::set("gamecenter", true);
    leaderboards::post(4, 65);
    leaderboards::postPathAchievement("embrace");
    leaderboards::postMasterAchievement(5);
    leaderboards::showAchievements();
    // Gives delayed work time to run, so that a late call or alert from the achievement functions
    // would be caught.
    w.world.advance(200);
    EXPECT_EQ(w.services->calls, Calls{"score:" + w.id("GAME_CENTER_PREFIX") + ".LeaderboardEnapture=65"});
    EXPECT_EQ(w.alertUp(), nullptr);
}

// The sign-in is a try, not a condition: the score goes out after a refusal too. It follows a
// short delay, so it is missing 5 ms after the answer and present after 25 ms.
TEST(LeaderboardsOnGoogle, ScoresWaitForASilentSignInWhateverItAnswers) {
    for (const Answer& answer : {kSignedIn, kRefused}) {
        ServicesWorld w("Nexus 5");
        const std::string board = w.id("LEADERBOARD_GOOGLE_EMBRACE");
        leaderboards::post(3, 42);
        EXPECT_EQ(w.services->calls, Calls{"signIn:silent"});
        w.services->answer(answer);
        w.world.advance(5);
        EXPECT_EQ(w.services->calls.size(), 1u);
        w.world.advance(20);
        EXPECT_EQ(w.services->calls, (Calls{"signIn:silent", "score:" + board + "=42"}));
        // With the player signed in, the next score goes out within the call itself, with no
        // sign-in and no delay.
        w.services->signedIn = true;
        leaderboards::post(3, 43);
        EXPECT_EQ(w.services->calls.back(), "score:" + board + "=43");
    }
}

TEST(LeaderboardsOnGoogle, TheSignInListenerRecordsSuccessAndLogsErrors) {
    ServicesWorld w("Nexus 5");
    leaderboards::init();
    EXPECT_EQ(w.services->calls, Calls{"init:google"});
    // Printing must be on before the capture starts, and it is turned off again before the checks
    // so that later tests stay quiet.
    logging::setPrinting(true);
    testing::internal::CaptureStderr();
    w.services->answer(kRefused);
    std::string log = testing::internal::GetCapturedStderr();
    logging::setPrinting(false);
    EXPECT_NE(log.find("Game Services Error: no player"), std::string::npos) << log;
    // The error is logged but not stored, so the setting stays absent.
    EXPECT_FALSE(settings::get("gamecenter"));
    // Calls the same listener a second time, as when a sign-in succeeds later on.
    w.services->initListener(kSignedIn);
    EXPECT_TRUE(settings::isTrue("gamecenter"));
}

// Both screens go through the same steps, so each is tried with success and with failure. The
// sign-in is marked as started by the player, unlike the silent one used for scores.
TEST(LeaderboardsOnGoogle, ScreensOpenAfterAPlayerSignInOrShowTheErrorAlert) {
    struct Case {
        bool achievements;
        bool fails;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        ServicesWorld w("Nexus 5");
        c.achievements ? leaderboards::showAchievements() : leaderboards::show(3, 12);
        EXPECT_EQ(w.services->calls, Calls{"signIn:player"});
        w.services->answer(c.fails ? kRefused : kSignedIn);
        // Long enough for either outcome, the delayed screen or the alert, to appear.
        w.world.advance(120);
        // Google opens the general list even though show(3, 12) names a chapter and a score, so no
        // board id follows the colon.
        const std::string screen = c.achievements ? "achievements" : "leaderboards:";
        if (c.fails) {
            ASSERT_TRUE(w.alertUp());
            EXPECT_EQ(w.alertUp()->title, "Oops!");
            EXPECT_EQ(
                w.alertUp()->message,
                "Sorry, but there has been an error connecting to Google Play Game Services.  Please try "
                "again.");
            EXPECT_EQ(w.alertUp()->buttons, Calls{"OK"});
            EXPECT_EQ(w.services->calls.size(), 1u);
        } else {
            EXPECT_EQ(w.services->calls, (Calls{"signIn:player", screen}));
        }
        // A signed-in player gets the screen at once, also after an earlier failure.
        w.services->signedIn = true;
        c.achievements ? leaderboards::showAchievements() : leaderboards::show();
        EXPECT_EQ(w.services->calls.back(), screen);
    }
}

// An unlock is stored as completed when the answer carries its id. The first answer has none, so
// the chapter is sent twice; after the second answer it is stored and the third post sends
// nothing. The grid achievement is confirmed at the first try, which makes three unlock calls in
// total.
TEST(LeaderboardsOnGoogle, AchievementsAreConfirmedOnlyByTheAnswerAndNeverSentAgain) {
    ServicesWorld w("Nexus 5");
    w.services->signedIn = true;
    const std::string chapter = w.id("ACHIEVEMENT_GOOGLE_EMBRACE"), grid = w.id("ACHIEVEMENT_GOOGLE_MASTER5");
    leaderboards::postPathAchievement("embrace");
    w.services->answer({.signedIn = true});  // no id: not confirmed
    EXPECT_FALSE(settings::isTrue("embraceCompleted"));
    leaderboards::postPathAchievement("embrace");  // tried again at the next completion
    w.services->answer({.signedIn = true, .achievementID = chapter});
    EXPECT_TRUE(settings::isTrue("embraceCompleted"));
    leaderboards::postPathAchievement("embrace");
    leaderboards::postMasterAchievement(5);
    w.services->answer({.signedIn = true, .achievementID = grid});
    EXPECT_TRUE(settings::isTrue("master5Completed"));
    leaderboards::postMasterAchievement(5);
    EXPECT_EQ(w.services->calls, (Calls{"unlock:" + chapter, "unlock:" + chapter, "unlock:" + grid}));
}

// Unlocks follow the same path as scores: a silent sign-in first, then the unlock after a short
// delay, even when the sign-in was refused.
TEST(LeaderboardsOnGoogle, AnUnlockWhileSignedOutWaitsForASilentSignIn) {
    ServicesWorld w("Nexus 5");
    leaderboards::postMasterAchievement(3);
    EXPECT_EQ(w.services->calls, Calls{"signIn:silent"});
    w.services->answer(kRefused);
    w.world.advance(20);
    EXPECT_EQ(w.services->calls, (Calls{"signIn:silent", "unlock:" + w.id("ACHIEVEMENT_GOOGLE_MASTER3")}));
}

// On Amazon the score travels with show() and not with post(). show(4, 7) submits the 7 at once,
// and the overlay for the same board opens about 100 ms later, so the score is sent first.
TEST(LeaderboardsOnAmazon, TheChapterSelectorSubmitsItsScoreBeforeTheOverlayOpens) {
    ServicesWorld w("KFTT");
    leaderboards::init();
    EXPECT_EQ(w.services->calls, Calls{"init:amazon"});
    w.services->signedIn = true;
    leaderboards::post(4, 65);  // completing levels submits nothing
    leaderboards::show(4, 7);
    EXPECT_EQ(w.services->calls, (Calls{"init:amazon", "score:Enrapture=7"}));
    w.world.advance(120);
    EXPECT_EQ(w.services->calls.back(), "leaderboards:Enrapture");
    leaderboards::show();
    w.world.advance(120);
    EXPECT_EQ(w.services->calls.back(), "leaderboards:");
}

// Goes through three states: not ready, where calls do nothing and stay silent; ready but signed
// out, where the player sees the offline alert; and signed in, where the calls go through.
TEST(LeaderboardsOnAmazon, SignedOutShowsTheOfflineAlertAndNotReadyShowsNothing) {
    ServicesWorld w("Kindle Fire");
    leaderboards::show(2, 3);
    leaderboards::showAchievements();
    leaderboards::postPathAchievement("enlighten");
    EXPECT_EQ(w.alertUp(), nullptr);
    leaderboards::init();
    leaderboards::showAchievements();
    ASSERT_TRUE(w.alertUp());
    EXPECT_EQ(w.alertUp()->title, "Offline?");
    w.services->signedIn = true;
    leaderboards::postPathAchievement("enlighten");
    leaderboards::showAchievements();
    EXPECT_EQ(w.services->calls, (Calls{"init:amazon", "unlock:CompleteEnlighten", "achievements"}));
    // The unlock was sent but no answer was given, so nothing is stored as completed.
    EXPECT_FALSE(settings::get("enlightenCompleted"));
}

// Runs frames until the network test's worker has answered (it connects in real time).
template <typename Done>
void framesUntil(testsupport::World& world, Done done) {
    // Gives up after 20000 rounds of at least 1 ms each, so a lost answer ends the loop instead of
    // hanging the run. It does not report this, so callers must check the result themselves.
    for (int i = 0; i < 20000 && !done(); ++i) {
        world.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The network test's answer, once it has come.
std::optional<bool> networkAnswer(testsupport::World& world) {
    // The slot is shared with the callback because an answer may come after this function has
    // given up and returned. In that case the result is empty, which equals neither true nor
    // false, so the caller's check fails.
    auto answer = std::make_shared<std::optional<bool>>();
    leaderboards::testNetwork([answer](bool online) { *answer = online; });
    framesUntil(world, [&] { return answer->has_value(); });
    return *answer;
}

// Starts with a port where nothing listens, then moves to an open one in the same world. A failed
// test is not remembered, so the next call tries again and finds the connection; a passed one is
// remembered in ONLINE.
TEST(LeaderboardsNetwork, TheOfflineAlertFollowsARealConnectionToTheConfiguredHost) {
    testsupport::LoopbackListener open;
    ServicesWorld w("iPhone", {{"REACHABILITY_HOST", "127.0.0.1"},
                               {"REACHABILITY_PORT", testsupport::closedLoopbackPort()}});
    EXPECT_EQ(networkAnswer(w.world), false);
    leaderboards::show();
    EXPECT_EQ(w.alertUp(), nullptr) << "the answer comes in a later frame";
    framesUntil(w.world, [&] { return w.alertUp() != nullptr; });
    ASSERT_TRUE(w.alertUp());
    EXPECT_EQ(w.alertUp()->title, "Offline?");
    EXPECT_EQ(w.alertUp()->message, "Please check your network connection and try again.");
    EXPECT_EQ(w.alertUp()->buttons, Calls{"Ok, thanks!"});
    // The alert replaces the sign-in: without a network the client is not called.
    EXPECT_TRUE(w.services->calls.empty());

    w.resources.set({{"REACHABILITY_PORT", open.port()}});
    EXPECT_EQ(networkAnswer(w.world), true);
    EXPECT_TRUE(leaderboards::flags().ONLINE);
    // Closing the port makes a new connection impossible, so the true that follows must come from
    // the remembered result. It also has to arrive during the call, as no frame runs in between.
    open.close();
    bool atOnce = false;
    leaderboards::testNetwork([&atOnce](bool online) { atOnce = online; });
    EXPECT_TRUE(atOnce) << "once online, the test is not repeated";
}

// The second call arrives while the first test is still under way. Neither request may be lost or
// merged with the other, so both continue and ask for their own sign-in.
TEST(LeaderboardsNetwork, CallsMadeWhileTheTestRunsAllHearItsAnswer) {
    testsupport::LoopbackListener open;
    ServicesWorld w("Nexus 5", {{"REACHABILITY_HOST", "127.0.0.1"}, {"REACHABILITY_PORT", open.port()}});
    leaderboards::show();
    leaderboards::showAchievements();
    EXPECT_TRUE(w.services->calls.empty()) << "nothing opens before the network has answered";
    framesUntil(w.world, [&] { return w.services->calls.size() == 2; });
    EXPECT_EQ(w.services->calls, (Calls{"signIn:player", "signIn:player"}));
    EXPECT_TRUE(leaderboards::flags().ONLINE);
}

// With the connection refused, init stops before it reaches the client, and waiting another 100 ms
// brings no late call.
TEST(LeaderboardsNetwork, AmazonSignsInOnlyWhenTheNetworkTestPasses) {
    ServicesWorld w("KFTT", {{"REACHABILITY_HOST", "127.0.0.1"},
                             {"REACHABILITY_PORT", testsupport::closedLoopbackPort()}});
    leaderboards::init();
    EXPECT_EQ(networkAnswer(w.world), false);
    w.world.advance(100);
    EXPECT_TRUE(w.services->calls.empty());
    w.resources.set({{"REACHABILITY_HOST", ""}});
    leaderboards::init();
    EXPECT_EQ(w.services->calls, Calls{"init:amazon"});
}

}  // namespace

namespace {

// Levels played to the end with the game's own wiring, the scores landing in the desktop's store.
TEST(LeaderboardsFromPlay, LevelsPostTheirScoresAndAchievementsToTheServicesStore) {
    struct Case {
        std::string model;
        int pathid, levelid, solvedBefore;
        std::map<std::string, int> boards;      // build setting of the board, score
        std::vector<std::string> achievements;  // build settings of the achievements confirmed
    };
    // The iPhone rows join this with the chapter to name a build setting; it is not the board id
    // itself.
    const std::string ios = "LEADERBOARD_GAME_CENTER_";
    const Case cases[] = {
        {"Nexus 5", 3, 12, 11, {{"LEADERBOARD_GOOGLE_EMBRACE", 42}}, {"ACHIEVEMENT_GOOGLE_MASTER3"}},
        {"iPhone", 4, 5, 4, {{ios + "ENRAPTURE", 65}}, {}},
        {"iPhone", 4, 3, 5, {}, {}},  // replaying a solved level posts nothing
        {"Nexus 5",
         3,
         30,
         29,
         {{"LEADERBOARD_GOOGLE_EMBRACE", 60}},
         {"ACHIEVEMENT_GOOGLE_EMBRACE", "ACHIEVEMENT_GOOGLE_MASTER3"}},
    };
    for (const auto& c : cases) {
        testing_levels::LevelWorld world;
        // The model has to be in the facts before the device module is reloaded, and the build
        // settings file has to be copied before its own reload, since wiring and sign-in come
        // after both.
        sys::Facts facts = sys::facts();
        facts.model = c.model;
        sys::setFacts(facts);
        device::reload();
        fs::copy_file(fs::path(TESSIVA_RESOURCES_DIR) / "build-settings.json",
                      world.resources() / "build-settings.json");
        build_settings::reload();
        // A copy, taken before wire() replaces the entries. The test then puts back the menu it
        // had and clears the two instruction entries, keeping the rest of the game's own wiring.
        const auto saved = game::wiring();
        startup::wire();
        game::wiring().menu = saved.menu;
        game::wiring().levelInstructions = game::wiring().hintInstructions = nullptr;
        leaderboards::init();
        // Lets the sign-in finish before play begins, so that scores do not meet a client that is
        // still starting.
        world.advance(50);

        const std::string name = globals::PATH_NAMES[c.pathid - 1];
        // Every case plays the same fixture under another chapter and level number, so the
        // differences come from the numbers and not from the puzzle.
        auto record = testing_levels::loadFixture(3, 1);
        record["pathid"] = c.pathid;
        record["id"] = c.levelid;
        world.addLevel(record);
        nlohmann::json file = {{"levels", nlohmann::json::array()}};
        // Writes enough levels for the one played and the one after the last solved: 11 solved and
        // level 12 gives 12 entries, while 5 solved and level 3 gives 6. The solved ones have
        // progress 100, which makes level 3 a replay.
        for (int i = 1; i <= std::max(c.solvedBefore + 1, c.levelid); ++i)
            file["levels"].push_back({{"id", i}, {"progress", i <= c.solvedBefore ? 100 : 0}});
        userdata::writeFile(name, file);
        world.open(c.pathid, c.levelid);
        while (!world.level()->isCompleted()) world.playNextSolutionSwap();
        // Time for everything that follows a completion, including the delayed posts.
        world.advance(3000);

        // The cast to a reference throws if another kind of client is in place, so the test cannot
        // pass against the wrong store.
        auto& local = dynamic_cast<game_services::LocalGameServices&>(game_services::client());
        std::map<std::string, int> expected;
        const std::string prefix = c.model == "iPhone" ? build_settings::get("GAME_CENTER_PREFIX") : "";
        // On the iPhone the setting holds the end of the id and needs the prefix in front; on
        // Android the prefix is empty and the setting is the whole id.
        for (const auto& [key, score] : c.boards) expected[prefix + build_settings::get(key)] = score;
        // The whole store is compared, so a score on an unexpected board fails too, and the replay
        // must leave it empty.
        EXPECT_EQ(local.store().boards, expected) << c.pathid << "/" << c.levelid;
        std::set<std::string> unlocked;
        for (const auto& key : c.achievements) unlocked.insert(build_settings::get(key));
        EXPECT_EQ(local.store().achievements, unlocked) << c.pathid << "/" << c.levelid;
        // Of these cases, just the one with level 30 completes its chapter, and the local flag
        // must agree with the store.
        EXPECT_EQ(settings::isTrue("embraceCompleted"), c.levelid == 30) << c.pathid << "/" << c.levelid;
    }
}

}  // namespace

namespace {

// Daily scores obey the rules of chapter scores on each device: on iOS the 19 posted before
// sign-in is dropped for good, and on Google a signed-in player's score goes out directly.
TEST(Leaderboards, TheDailyScoreGoesToTheDailyBoardAsAChaptersScoreGoesToItsOwn) {
    {
        ServicesWorld w("iPhone");
        leaderboards::postDaily(19);  // not signed in: nothing goes
        settings::set("gamecenter", true);
        leaderboards::postDaily(21);
        EXPECT_EQ(w.services->calls, Calls{"score:" + w.id("GAME_CENTER_PREFIX") + ".LeaderboardDaily=21"});
    }
    {
        ServicesWorld w("Nexus 5");
        w.services->signedIn = true;
        leaderboards::postDaily(7);
        EXPECT_EQ(w.services->calls, Calls{"score:" + w.id("LEADERBOARD_GOOGLE_DAILY") + "=7"});
    }
}

}  // namespace
