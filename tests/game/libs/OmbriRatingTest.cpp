// The rating prompt: when it asks, what each answer does, and what "rate.dat" keeps.
#include "game/libs/OmbriRating.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "game/startup.hpp"
#include "game/wiring.hpp"
#include "services/analytics.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"
#include "tests/support/World.hpp"

namespace {

namespace fs = std::filesystem;

const OmbriRating::AlertTexts kTexts{
    "Enjoying Tessiva 3?", "Would you mind rating?", {"Yes I'll Rate!", "Remind Me Later", "Never"}};

void configureAnalytics() {
    analytics::configure({.gameKey = std::string(32, 'a'),
                          .secretKey = std::string(40, 'b'),
                          .build = "test",
                          .device = "test",
                          .active = true});
}

// The world is a member, so it stands before SetUp configures analytics. Prompts from make()
// report their phases into one shared vector, which outlives the fresh worlds some cases open for
// themselves.
class Rating : public testing::Test {
  protected:
    void SetUp() override { configureAnalytics(); }
    // A second make() in the same world acts as a restart of the app, since the new prompt takes
    // its state from the file the earlier one left. The listener captures the fixture, so the
    // prompt must not report after the test has ended.
    std::shared_ptr<OmbriRating> make(bool isApple = true, bool amazon = false) {
        return OmbriRating::create({.appID = "604821377",
                                    .isApple = isApple,
                                    .alert = kTexts,
                                    .listener = [this](const std::string& phase) { phases.push_back(phase); },
                                    .store = {.apple = "https://store.test/apple",
                                              .google = "https://store.test/google",
                                              .amazon = "https://store.test/amazon",
                                              .amazonDevice = amazon}});
    }
    // In the documents of the world in use.
    fs::path file() const { return files::pathFor(OmbriRating::kFile, files::Directory::Documents); }
    // Parsing throws when the file is missing or empty, so call this only after something has been
    // written.
    nlohmann::json stored() const {
        std::ifstream in(file());
        return nlohmann::json::parse(in);
    }
    // Alerts of the world in use (a case may run in a fresh world of its own).
    static size_t alertsShown() {
        // The backend is looked up at each call instead of being taken from the fixture's world,
        // so the count follows whichever world is in use. The cast throws if the backend is not a
        // recording one.
        return dynamic_cast<native::Recording&>(native::backend()).alerts().size();
    }
    // Counts occasions until the prompt shows; how many it took.
    int occasionsUntilPrompt(OmbriRating& rating, int limit = 30) {
        // Alerts already shown are taken as the starting point, so the helper can be used again
        // within one test. The result is 0 when no prompt came within the limit, and the default
        // of 30 leaves room for three rounds of ten.
        const size_t before = alertsShown();
        for (int n = 1; n <= limit; ++n) {
            rating.askToRate();
            if (alertsShown() > before) return n;
        }
        return 0;
    }
    std::vector<std::string> designEvents() {
        std::vector<std::string> ids;
        // The default values let an event without a category or an id through without an
        // exception.
        for (const auto& e : analytics::unsentEvents())
            if (e.value("category", "") == "design") ids.push_back(e.value("event_id", ""));
        return ids;
    }

    testsupport::World world;
    std::vector<std::string> phases;
};

TEST_F(Rating, AsksOnTheFirstOccasionThenOnEveryTenth) {
    auto rating = make();
    EXPECT_EQ(occasionsUntilPrompt(*rating), 1);
    const auto& alert = world.native().alerts().back().alert;
    EXPECT_EQ(alert.title, kTexts.title);
    EXPECT_EQ(alert.message, kTexts.caption);
    EXPECT_EQ(alert.buttons, kTexts.buttons);
    EXPECT_TRUE(settings::isTrue("ratingInitialized"));
    EXPECT_EQ(phases, std::vector<std::string>{"rateRequested"});
    // Showing the prompt writes the file at once, before any answer, with the count back at 0.
    EXPECT_EQ(stored(), (nlohmann::json{{"hasRated", false}, {"canRate", true}, {"currentCheckCount", 0}}));
    // Button 2 is "Remind Me Later". It leaves canRate as it was, so the next prompt comes after
    // ten more occasions.
    world.answer(2);
    world.frame();
    EXPECT_EQ(designEvents(), std::vector<std::string>{"Rate:NotNow"});
    EXPECT_EQ(occasionsUntilPrompt(*rating), 10);
    // The count survives a restart of the app.
    for (int i = 0; i < 4; ++i) rating->askToRate();
    EXPECT_EQ(stored()["currentCheckCount"], 4);
    // The new prompt starts from the stored 4, and 4 + 6 reaches the tenth occasion.
    EXPECT_EQ(occasionsUntilPrompt(*make()), 6);
}

TEST_F(Rating, RatingOpensTheStorePageOfTheDeviceAndEndsThePrompts) {
    struct Case {
        bool isApple, amazon;
        std::string link;
    };
    // The Amazon flag decides between the two links for devices that are not Apple's.
    for (const Case& c :
         {Case{true, false, "https://store.test/apple"}, Case{false, false, "https://store.test/google"},
          Case{false, true, "https://store.test/amazon"}}) {
        testsupport::World fresh;
        // SetUp ran once, before these worlds were opened, so analytics is configured again in
        // each for the design events checked below.
        configureAnalytics();
        auto rating = make(c.isApple, c.amazon);
        rating->askToRate();
        fresh.answer(1);
        fresh.frame();
        EXPECT_EQ(fresh.native().openedURLs(), std::vector<std::string>{c.link});
        EXPECT_TRUE(rating->state().hasRated);
        EXPECT_EQ(stored()["hasRated"], true);
        EXPECT_EQ(designEvents().back(), "Rate:Yes");
        EXPECT_EQ(phases.back(), "rated");
        // The vector belongs to the fixture and would otherwise carry this case's phases into the
        // next.
        phases.clear();
    }
}

TEST_F(Rating, NeverAndRatedWriteNothingMoreUntilReset) {
    for (int button : {1, 3}) {
        testsupport::World fresh;
        // With the flag set, the first-occasion prompt is skipped and three occasions are merely
        // counted. Clearing it makes the next occasion prompt at once, which shows the count going
        // from 3 back to 0.
        settings::set("ratingInitialized", true);
        auto rating = make();
        for (int i = 0; i < 3; ++i) rating->askToRate();
        settings::set("ratingInitialized", false);
        rating->askToRate();  // the prompt, which sets the count to 0
        fresh.answer(button);
        fresh.frame();
        const auto before = stored();
        // With the file gone, a write during the next 30 occasions would show as the file coming
        // back.
        fs::remove(file());
        EXPECT_EQ(occasionsUntilPrompt(*rating), 0);
        EXPECT_FALSE(fs::exists(file())) << "nothing written after " << button;
        // Button 1 must have stored hasRated as true and button 3 canRate as false; the comparison
        // covers both.
        EXPECT_EQ(before[button == 1 ? "hasRated" : "canRate"], button == 1);
    }
}

TEST_F(Rating, ResetForgetsTheAnswersButKeepsTheCount) {
    auto rating = make();
    rating->askToRate();  // first prompt
    world.answer(2);
    world.frame();
    for (int i = 0; i < 3; ++i) rating->askToRate();
    rating->neverRate();
    // Occasions refused after neverRate() are not counted: the count is still 3 after these 30.
    EXPECT_EQ(occasionsUntilPrompt(*rating), 0);
    rating->reset();
    EXPECT_EQ(phases.back(), "reset");
    EXPECT_EQ(stored(), (nlohmann::json{{"hasRated", false}, {"canRate", true}, {"currentCheckCount", 3}}));
    // The flag stays set, so a reset does not bring back the immediate first prompt. The count
    // goes on from 3, and seven more occasions make ten.
    EXPECT_TRUE(settings::isTrue("ratingInitialized"));
    EXPECT_EQ(occasionsUntilPrompt(*rating), 7);
}

TEST_F(Rating, ACorruptFileReadsAsFreshAndIsKeptAside) {
    const std::vector<std::string> corrupt{
        "{\"hasRated\": true, \"canRate\": false",                                     // cut short
        R"({"hasRated": "yes", "canRate": true, "currentCheckCount": 2})",             // wrong kind
        R"({"hasRated": true, "canRate": true, "currentCheckCount": -1})",             // no count
        R"({"hasRated": true, "canRate": true, "currentCheckCount": 2, "extra": 1})",  // other keys
        R"({"hasRated": true, "canRate": true})",                                      // a key missing
        R"([true, true, 2])",
    };
    for (const auto& text : corrupt) {
        testsupport::World fresh;
        std::ofstream(file()) << text;
        auto rating = make();
        // Nothing is salvaged from a bad file, not even fields that are valid on their own, such
        // as hasRated beside a count of -1.
        EXPECT_EQ(rating->state(), OmbriRating::State{}) << text;
        int aside = 0;
        // The search is pinned to position 0, so this counts names that begin with the prefix.
        for (const auto& entry : fs::directory_iterator(fresh.documents()))
            aside += entry.path().filename().string().rfind("rate.dat.broken-", 0) == 0;
        EXPECT_EQ(aside, 1) << text;
    }
    // The counterpart: the same three keys in another order are a good file and are read as they
    // stand.
    testsupport::World fresh;
    std::ofstream(file()) << R"({"currentCheckCount": 4, "canRate": false, "hasRated": false})";
    EXPECT_EQ(make()->state(),
              (OmbriRating::State{.hasRated = false, .canRate = false, .currentCheckCount = 4}));
}

TEST_F(Rating, AResetThatCannotBeWrittenLeavesTheFileAsItWas) {
    auto rating = make();
    rating->askToRate();
    rating->neverRate();
    const auto before = stored();
    // A child that can write no byte (a full disk, a kill before the new file is in place).
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit is set in a child because it holds for the whole process and would also stop the
    // test run's own files. Leaving through _exit skips the destructors, so the copied world does
    // not clean up what the parent still uses.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // A file size limit of zero makes a write of data fail. With the signal ignored, the write
        // returns an error instead of killing the child, so reset() lives to handle the failure.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        rating->reset();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(stored(), before);
}

TEST_F(Rating, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A directory under the file's name is something that exists but cannot be read as a file.
    // Asking and resetting must both leave it in place, and save() reports the refusal.
    fs::create_directory(file());
    auto rating = make();
    rating->askToRate();
    rating->reset();
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(rating->save());
}

TEST_F(Rating, ACallbackTakesThePlaceOfTheAlert) {
    int called = 0;
    // The alert option holds either texts or a callback. The callback runs inside askToRate(), so
    // the count can be checked without a frame.
    auto rating = OmbriRating::create({.alert = OmbriRating::AlertCallback([&called] { ++called; })});
    rating->askToRate();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(alertsShown(), 0u);
}

// Solved levels through the level scene, with the prompt start-up makes through its slot.
TEST(RatingFromPlay, TheFirstQualifyingCompletionAsksThreeQuartersOfASecondLater) {
    struct Case {
        int pathid, levelid;
        bool asks;
    };
    // Level 15 of chapter 2 asks; the level before it and a later level of chapter 3 do not.
    for (const Case c : {Case{2, 15, true}, Case{2, 14, false}, Case{3, 20, false}}) {
        testing_levels::LevelWorld world;
        const auto saved = game::wiring();
        startup::wire();
        // wire() fills the slots anew, so the level world's own menu is put back; the wait for
        // "complete" below counts on it.
        game::wiring().menu = saved.menu;
        game::wiring().levelInstructions = game::wiring().hintInstructions = nullptr;
        collaborators::RatingConfig config;
        config.title = "Enjoying Tessiva 3?";
        config.buttons = {"Yes I'll Rate!", "Remind Me Later", "Never"};
        globals::RATING = collaborators::slots().makeRatingPrompt(config);

        const std::string name = globals::PATH_NAMES[c.pathid - 1];
        // One small board serves the three cases under the chapter and level numbers of each.
        auto record = testing_levels::loadFixture(3, 1);
        record["pathid"] = c.pathid;
        record["id"] = c.levelid;
        world.addLevel(record);
        // Earlier levels stand at 100 and the one played at 0, so solving it is a first
        // completion. For level 15 that is fourteen solved levels and one open.
        nlohmann::json file = {{"levels", nlohmann::json::array()}};
        for (int i = 1; i <= c.levelid; ++i)
            file["levels"].push_back({{"id", i}, {"progress", i < c.levelid ? 100 : 0}});
        userdata::writeFile(name, file);
        world.open(c.pathid, c.levelid);
        // The recording backend outlives the worlds: only this case's alerts count.
        native::setBackend(std::make_unique<native::Recording>());
        // Taken after the new backend is in place, since a reference to the old one would dangle.
        auto& native = dynamic_cast<native::Recording&>(native::backend());
        while (!world.level()->isCompleted()) world.playNextSolutionSwap();
        ASSERT_TRUE(world.advanceUntil([&] { return world.menu()->count("complete") == 1; }));
        world.advance(740);
        EXPECT_TRUE(native.alerts().empty());
        world.advance(2 * runtime::kFrameMs);
        EXPECT_EQ(native.alerts().size(), c.asks ? 1u : 0u) << c.pathid << "/" << c.levelid;
        if (c.asks) {
            EXPECT_EQ(native.alerts()[0].alert.title, "Enjoying Tessiva 3?");
        }
        // A completion that does not qualify is not even counted as an occasion, so no file
        // appears.
        EXPECT_EQ(fs::exists(files::pathFor(OmbriRating::kFile, files::Directory::Documents)), c.asks);
    }
}

}  // namespace
