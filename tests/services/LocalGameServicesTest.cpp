// The desktop's game services: the store of boards and achievements in the documents folder, the
// sign-in that opens it, and the screens drawn over the game.
#include "services/local_game_services.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/Display.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/input/Touch.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ImageCompare.hpp"
#include "tests/support/World.hpp"

namespace {

using game_services::Answer;
using game_services::LocalGameServices;
namespace fs = std::filesystem;

// Two boards and two achievements, so that a screen can show one with a result beside one without.
// Their order here is the order of the rows on the screens.
const game_services::Options kOptions{
    .family = game_services::Family::Google,
    .boards = {{"board-embrace", "Embrace"}, {"board-enrapture", "Enrapture"}},
    .achievementList = {{"done-embrace", "Completed Embrace"}, {"master-5", "5x5 Master"}}};

// Collects the answers in order of arrival. The listener captures this object's address, so a
// Heard must stay in place and outlive each client that holds one of its listeners.
struct Heard {
    std::vector<Answer> answers;
    game_services::Listener listener() {
        return [this](const Answer& a) { answers.push_back(a); };
    }
};

// A file that cannot be opened gives an empty string, which parseLocalStore refuses, so a missing
// store cannot pass for an empty one.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the tree depth first and in child order, so the texts come out in the order the screen
// added them. A null object matches neither cast and adds nothing.
void collectTexts(const display::ObjectPtr& object, std::vector<std::string>& out) {
    if (auto text = std::dynamic_pointer_cast<display::Text>(object)) out.push_back(text->text());
    if (auto group = std::dynamic_pointer_cast<display::Group>(object))
        for (const auto& child : group->children()) collectTexts(child, out);
}

std::vector<std::string> textsOf(const display::ObjectPtr& object) {
    std::vector<std::string> out;
    collectTexts(object, out);
    return out;
}

// Members are destroyed in reverse order: the client goes first, while the answers it may still
// refer to and the world it runs in exist.
class LocalServices : public testing::Test {
  protected:
    fs::path storeFile() const { return world.documents() / game_services::kLocalStoreFile; }
    // Starts a fresh client on what the documents hold and lets its sign-in answer arrive.
    LocalGameServices& start() {
        // Replacing the client destroys the one before it, so a reference returned by an earlier
        // start() is no longer valid. The documents folder and the answers heard so far stay.
        client = std::make_unique<LocalGameServices>();
        client->init(kOptions, heard.listener());
        // Answers are delivered by a later frame, so without this one the client would not have
        // answered its sign-in yet.
        world.frame();
        return *client;
    }
    testsupport::World world;
    Heard heard;
    std::unique_ptr<LocalGameServices> client;
};

TEST_F(LocalServices, BestScoresAndUnlocksAreKeptInTheDocumentsFolder) {
    auto& services = start();
    ASSERT_EQ(heard.answers.size(), 1u);
    EXPECT_TRUE(heard.answers[0].signedIn);
    EXPECT_TRUE(services.isSignedIn());
    services.submitScore("board-embrace", 42);
    services.submitScore("board-embrace", 12);  // lower: the best stays
    services.submitScore("board-enrapture", 65);
    services.unlockAchievement("master-5", heard.listener());
    world.frame();
    EXPECT_EQ(heard.answers.back().achievementID, "master-5");

    // The second client has nothing but the stored file to go on. From here the test uses client,
    // because services still refers to the first one.
    start();
    EXPECT_EQ(client->store().boards,
              (std::map<std::string, int>{{"board-embrace", 42}, {"board-enrapture", 65}}));
    EXPECT_EQ(client->store().achievements, std::set<std::string>{"master-5"});
    auto stored = game_services::parseLocalStore(readAll(storeFile()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->boards.at("board-embrace"), 42);
    // Each entry left in the folder is checked, so a write that forgot its temporary file would
    // show up.
    for (const auto& entry : fs::directory_iterator(world.documents()))
        EXPECT_FALSE(files::isLeftoverTemporary(entry.path().filename().string())) << entry.path();
}

TEST_F(LocalServices, AnswersArriveOnALaterFrame) {
    client = std::make_unique<LocalGameServices>();
    client->init(kOptions, heard.listener());
    // Answering inside init would call back into the game before init has returned.
    EXPECT_TRUE(heard.answers.empty());
    client->signIn(true, heard.listener());
    EXPECT_TRUE(heard.answers.empty());
    world.frame();
    // One answer belongs to init and one to the explicit signIn; they are not merged.
    EXPECT_EQ(heard.answers.size(), 2u);
    client->unlockAchievement("done-embrace", heard.listener());
    client.reset();  // gone before its answer: nothing is heard
    world.frame();
    EXPECT_EQ(heard.answers.size(), 2u);
}

TEST_F(LocalServices, UnlocksAreConfirmedOnlyWhenRegisteredAndStored) {
    auto& services = start();
    // This id is not in kOptions, so the answer carries an error and no achievement id. A game
    // that waits for the id will not take the unlock as confirmed.
    services.unlockAchievement("no-such-thing", heard.listener());
    world.frame();
    EXPECT_TRUE(heard.answers.back().error);
    EXPECT_TRUE(heard.answers.back().achievementID.empty());
    services.unlockAchievement("done-embrace", heard.listener());
    world.frame();
    EXPECT_EQ(heard.answers.back().achievementID, "done-embrace");
}

TEST_F(LocalServices, AStoreThatCannotBeReadRefusesTheSignInAndIsNeverWrittenOver) {
    // A folder under the store's name can neither be read as a file nor taken for a missing one,
    // which sets this case apart from a first start.
    fs::create_directory(storeFile());  // exists, but is no file to read
    auto& services = start();
    ASSERT_EQ(heard.answers.size(), 1u);
    EXPECT_TRUE(heard.answers[0].error);
    EXPECT_FALSE(heard.answers[0].signedIn);
    EXPECT_FALSE(services.isSignedIn());
    // With the sign-in refused, a score is dropped from memory as well as from disk: boards is
    // still empty at the end.
    services.submitScore("board-embrace", 42);
    services.unlockAchievement("done-embrace", heard.listener());
    world.frame();
    EXPECT_TRUE(heard.answers.back().achievementID.empty());
    EXPECT_TRUE(fs::is_directory(storeFile()));
    EXPECT_TRUE(services.store().boards.empty());
}

TEST_F(LocalServices, ABrokenStoreIsKeptAsideAndAFreshOneStarted) {
    // The text stops in the middle of an object. Unlike the folder above, it can be read but not
    // parsed, so the sign-in goes ahead with an empty store.
    std::ofstream(storeFile()) << R"({"boards": {"board-embrace": 4)";
    auto& services = start();
    EXPECT_TRUE(services.isSignedIn());
    EXPECT_TRUE(services.store().boards.empty());
    services.submitScore("board-embrace", 7);
    // Read without a frame in between: a score is on disk as soon as submitScore returns.
    EXPECT_EQ(game_services::parseLocalStore(readAll(storeFile()))->boards.at("board-embrace"), 7);
    // The full name has a suffix this test does not fix, so files are counted by prefix; rfind
    // with position 0 matches only at the start.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(world.documents()))
        if (entry.path().filename().string().rfind("game-services.json.broken-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
}

// Damage is judged entry by entry. The string "4", the fraction 1.5 and 99999999999, which is too
// large for an int, are dropped, while the negative -2 is a valid score.
TEST(LocalStoreText, MalformedEntriesAreDroppedAndOtherTextsRefused) {
    auto store = game_services::parseLocalStore(
        R"({"boards": {"a": 3, "b": "4", "c": 1.5, "d": 99999999999, "e": -2},
            "achievements": ["x", 4, null, "y"]})");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->boards, (std::map<std::string, int>{{"a", 3}, {"e", -2}}));
    EXPECT_EQ(store->achievements, (std::set<std::string>{"x", "y"}));
    // Missing fields are no error, so an empty object reads as an empty store.
    EXPECT_TRUE(game_services::parseLocalStore("{}"));
    // The top level must be an object: arrays, a bare number, empty text and an unclosed brace are
    // refused through an empty result, not an exception.
    for (const std::string& bad :
         std::vector<std::string>{"[]", "3", "", "{", std::string(200, '[') + std::string(200, ']')})
        EXPECT_FALSE(game_services::parseLocalStore(bad)) << bad;
}

TEST_F(LocalServices, TheLeaderboardScreenListsEveryBoardAndClosesOnATap) {
    auto& services = start();
    services.submitScore("board-embrace", 42);
    services.showLeaderboards("board-embrace");
    ASSERT_TRUE(services.screen() && services.screen()->isOpen());
    // Holds its own pointer to the view, so its parent can still be checked after the screen has
    // closed.
    const auto view = services.screen()->view();
    EXPECT_EQ(view->parent(), display::overlayLayer().get());
    // The first "Embrace" is the heading for the board asked for, the second its row. A board
    // without a score still gets a row, with a dash.
    EXPECT_EQ(textsOf(view), (std::vector<std::string>{"Embrace", "Your best scores", "Embrace", "42",
                                                       "Enrapture", "-", "Tap to close"}));
    // Something the game puts on the overlay layer afterwards (snow) stays beneath it.
    display::newRect(display::overlayLayer(), 160, 240, 10, 10);
    // The new rectangle is added last and so lies on top at first; it takes a frame for the screen
    // to move back to the end of the children.
    world.frame();
    EXPECT_EQ(display::overlayLayer()->children().back(), view);
    world.tap(20, 20);  // anywhere, the letterbox too
    EXPECT_FALSE(services.screen()->isOpen());
    EXPECT_EQ(view->parent(), nullptr);
}

// Compares pixels with a stored picture, so a change to layout, font or colour needs a new
// reference even when the texts stay the same.
TEST_F(LocalServices, TheLeaderboardScreenAsDrawn) {
    auto& services = start();
    services.submitScore("board-embrace", 42);
    services.showLeaderboards("board-embrace");
    testsupport::Canvas canvas(750, 1334);
    canvas.render();
    EXPECT_TRUE(testsupport::matchesReference(canvas.surface(), "game-services-leaderboards.png"));
}

TEST_F(LocalServices, TheAchievementScreenClosesOnTheBackKeyAndKeepsItFromTheGame) {
    int gameHeard = 0;
    // Registered before the client exists, so the screen has to get the key ahead of a listener
    // that was there first. Counting Down alone makes one press count once.
    input::addKeyListener([&gameHeard](const std::string&, input::KeyPhase phase) {
        gameHeard += phase == input::KeyPhase::Down;
        return true;
    });
    auto& services = start();
    // The listener may be null when nobody waits for the answer, and the unlock shows on the
    // screen without a frame passing.
    services.unlockAchievement("master-5", nullptr);
    services.showAchievements();
    EXPECT_EQ(textsOf(services.screen()->view()),
              (std::vector<std::string>{"Achievements", "1 of 2 unlocked", "Completed Embrace", "-",
                                        "5x5 Master", "Unlocked", "Tap to close"}));
    // The first press closes the screen and goes no further, so the game does not also leave its
    // scene.
    world.key("back");
    EXPECT_FALSE(services.screen()->isOpen());
    EXPECT_EQ(gameHeard, 0);
    world.key("back");
    EXPECT_EQ(gameHeard, 1) << "once closed, the back key is the game's again";
}

TEST_F(LocalServices, TheServicesAppSignsInAgainAndTellsTheGame) {
    fs::create_directory(storeFile());
    auto& services = start();
    ASSERT_FALSE(services.isSignedIn());
    // Clears the cause of the refused sign-in, so that the next attempt can succeed.
    fs::remove(storeFile());
    services.openServiceApp();
    world.frame();
    EXPECT_TRUE(services.isSignedIn());
    // openServiceApp takes no listener: the second answer arrives through the one given to init.
    ASSERT_EQ(heard.answers.size(), 2u);
    EXPECT_TRUE(heard.answers[1].signedIn);
    EXPECT_TRUE(services.screen()->isOpen());
}

}  // namespace
