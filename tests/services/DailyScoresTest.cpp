// The daily scores client against a stand-in server on 127.0.0.1: a solve is in the queue file
// before anything is sent, the request carries the token in its header and the moves in its
// body, a 200 leaves the player's standing, no answer / a 5xx / a 429 keep the solve for a later
// try, any other refusal drops it, and a queue left by an earlier run goes out when the next
// one starts. The queue and token files are read strictly.
#include "services/daily_scores.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "services/daily_queue.hpp"
#include "services/daily_token.hpp"
#include "tests/support/FakeScoreServer.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/World.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Used for the solve, the request paths and the lookup of the standing alike. Month and day are
// zero-padded because the queue refuses a date such as 2027-1-04.
constexpr const char* kDate = "2027-01-04";

// Mixes four-number moves with both words the queue accepts, so one solve covers each kind of
// entry. Being rebuilt on each call, it serves as the value sent and as the value expected.
json sitting() {
    return json::array(
        {json::array({1, 2, 1, 4}), "undo", json::array({3, 1, 2, 1}), "restart", json::array({2, 2, 2, 3})});
}

// A missing file reads as JSON null and broken text as a discarded value, since exceptions are
// turned off in the parse.
json readJson(const fs::path& file) {
    return json::parse(files::readFile(file).value_or("null"), nullptr, false);
}

// The client is reached through free functions, so its state outlasts a test and is reset on both
// sides of each one. TearDown runs while world and server still exist. After it the server goes
// first and the world last, in reverse order of declaration.
class DailyScores : public testing::Test {
  protected:
    void SetUp() override { daily_scores::configure(""); }
    void TearDown() override { daily_scores::configure(""); }
    fs::path queueFile() const { return world.documents() / daily_queue::kFileName; }
    // The file must exist and hold an object: value() throws on JSON null. Comparing the result
    // with an empty array therefore also proves that the queue file is still there.
    json pending() const { return readJson(queueFile()).value("pending", json()); }
    // A missing file and a refused one both come back as empty text, so a test checks isToken()
    // before it relies on the result.
    std::string token() const {
        return daily_token::parse(files::readFile(world.documents() / daily_token::kFileName).value_or(""))
            .value_or("");
    }
    // The server records the plays requests too, so counting them all would count a solve twice.
    // requests() hands back a copy taken under its lock, which can be walked while the server
    // thread goes on recording.
    std::vector<testsupport::FakeScoreServer::Seen> scoreRequests() const {
        std::vector<testsupport::FakeScoreServer::Seen> found;
        for (const auto& seen : server.requests())
            if (seen.path.ends_with("/scores")) found.push_back(seen);
        return found;
    }
    testsupport::World world;
    testsupport::FakeScoreServer server;
};

// Follows one solve through both requests: the first asks for a play, and the second sends the
// moves under the play it was given.
TEST_F(DailyScores, ASolveIsWrittenBeforeItIsSentAndLeavesWithItsStanding) {
    ASSERT_TRUE(daily_scores::configure(server.url()));
    daily_scores::submit(kDate, sitting());
    // Before a single frame: the solve is on disk, so a crash now still sends it next time.
    EXPECT_EQ(pending(), (json::array({{{"date", kDate}, {"moves", sitting()}}})));
    EXPECT_FALSE(daily_scores::standing(kDate));
    world.advance(200);

    const auto seen = server.requests();
    // Stops the test here if a request is missing, since the lines below index both of them.
    ASSERT_EQ(seen.size(), 2u);
    const std::string bearer = "Bearer " + token();
    ASSERT_TRUE(daily_token::isToken(token()));
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, std::string("/api/daily/") + kDate + "/plays");
    EXPECT_EQ(seen[0].authorization, bearer);
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].path, std::string("/api/daily/") + kDate + "/scores");
    EXPECT_EQ(seen[1].authorization, bearer);
    // Compared as parsed JSON, so key order doesn't matter. The play value is the one the server
    // gave in its first answer, which shows that the client carries it over.
    EXPECT_EQ(json::parse(seen[1].body),
              (json{{"play", testsupport::FakeScoreServer::kPlay}, {"moves", sitting()}}));
    // The token travels in the header alone.
    EXPECT_EQ(seen[1].body.find(token()), std::string::npos);
    EXPECT_EQ(seen[1].path.find(token()), std::string::npos);

    EXPECT_EQ(pending(), json::array());
    // These are the fields of the server's default scores answer, in the order score, best, rank,
    // players, top.
    EXPECT_EQ(daily_scores::standing(kDate), (daily_scores::Standing{9, 9, 12, 340, 4}));
}

// One refusal or failure and what it must do to the queue. An empty retryAfter makes the server
// leave the Retry-After header out.
struct Answer {
    const char* name;
    int status;
    const char* retryAfter;
    bool kept;  // stays in the queue for a later try
};

class DailyScoreAnswers : public DailyScores, public testing::WithParamInterface<Answer> {};

// Runs in two stages: the server first gives the status under test, then a good answer. Only the
// second stage can tell a solve waiting for its next try from one that was dropped.
TEST_P(DailyScoreAnswers, ARefusalIsFinalAndAFailureIsTriedAgain) {
    const Answer a = GetParam();
    server.answer("/scores", a.status, R"({"error": "no such thing"})", a.retryAfter);
    ASSERT_TRUE(daily_scores::configure(server.url()));
    daily_scores::submit(kDate, sitting());
    world.advance(300);
    EXPECT_EQ(pending().size(), a.kept ? 1u : 0u);
    EXPECT_FALSE(daily_scores::standing(kDate));
    // Taken as a starting point, so the check below counts only what is sent after the server
    // mends.
    const size_t before = scoreRequests().size();
    // The server mends; a kept solve goes out at its next try, a dropped one never again.
    server.answer("/scores", 200, R"({"score": 7, "best": 9, "rank": 3, "players": 5, "top": 60})");
    // Has to be long enough to cover the client's wait before its next try, including the
    // RateLimited case, whose Retry-After asks for 2 seconds.
    world.advance(6000);
    if (a.kept) {
        // Exactly one more request: the solve must also leave the queue once it is answered, or it
        // would be sent again within the same stretch.
        EXPECT_EQ(scoreRequests().size(), before + 1);
        EXPECT_EQ(pending(), json::array());
        // These numbers differ from the server's default answer, so the standing can only come
        // from the retry.
        EXPECT_EQ(daily_scores::standing(kDate), (daily_scores::Standing{7, 9, 3, 5, 60}));
    } else {
        EXPECT_EQ(scoreRequests().size(), before);
        EXPECT_FALSE(daily_scores::standing(kDate));
    }
}

// Of the 4xx statuses listed, 429 alone keeps the solve. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DailyScoreAnswers,
    testing::Values(Answer{"ServerError", 500, "", true}, Answer{"Unavailable", 503, "", true},
                    Answer{"RateLimited", 429, "2", true}, Answer{"BadRequest", 400, "", false},
                    Answer{"Unauthorised", 401, "", false}, Answer{"NotThisPlay", 403, "", false},
                    Answer{"OutOfWindow", 404, "", false}, Answer{"TooLarge", 413, "", false},
                    Answer{"IllegalMove", 422, "", false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Nothing listens on the first address. Configuring again within the same process stands for the
// next launch, and the solve goes to the new address, so it isn't tied to the server it was
// submitted under.
TEST_F(DailyScores, ASolveMadeOfflineIsSentAtTheNextLaunch) {
    ASSERT_TRUE(
        daily_scores::configure("http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort())));
    daily_scores::submit(kDate, sitting());
    world.advance(60000);  // a few tries, none answered
    EXPECT_EQ(pending().size(), 1u);
    // The next launch reads the queue and sends it.
    ASSERT_TRUE(daily_scores::configure(server.url()));
    world.advance(200);
    ASSERT_EQ(scoreRequests().size(), 1u);
    EXPECT_EQ(json::parse(scoreRequests()[0].body)["moves"], sitting());
    EXPECT_EQ(pending(), json::array());
}

// No address is set beyond the one in SetUp. The token file must be absent as well: a player
// without a server gets no token written.
TEST_F(DailyScores, NothingIsQueuedOrSentWithoutAServer) {
    daily_scores::submit(kDate, sitting());
    world.advance(200);
    EXPECT_FALSE(fs::exists(queueFile()));
    EXPECT_FALSE(fs::exists(world.documents() / daily_token::kFileName));
    EXPECT_TRUE(server.requests().empty());
    // In order: another scheme, no host, a space in the host, port 0, a port above 65535, a query,
    // and no scheme at all.
    for (const char* url : {"ftp://127.0.0.1", "http://", "http://host name", "http://h:0", "http://h:99999",
                            "http://h/a?token=1", "/"})
        EXPECT_FALSE(daily_scores::isServerUrl(url)) << url;
}

TEST_F(DailyScores, ABrokenQueueIsKeptAsideAndAnUnreadableOneIsNeverWrittenOver) {
    // The move has three numbers where four are needed, which is enough to refuse the file. It is
    // written before configure(), which is when the queue is read.
    std::ofstream(queueFile()) << R"({"pending": [{"date": "2027-01-04", "moves": [[1, 2, 1]]}]})";
    ASSERT_TRUE(daily_scores::configure(server.url()));
    world.advance(200);
    EXPECT_TRUE(server.requests().empty());
    // Searched by prefix, as the test doesn't fix what follows "broken-" in the name.
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(world.documents()))
        aside = aside || entry.path().filename().string().starts_with("daily-queue.json.broken-");
    EXPECT_TRUE(aside);
    daily_scores::submit(kDate, sitting());
    world.advance(200);
    EXPECT_EQ(scoreRequests().size(), 1u);

    // A folder where the file should be cannot be read: the solve is still sent from memory.
    daily_scores::configure("");
    fs::remove(queueFile());
    // The folder takes the very path of the queue file, so the file has to be removed first.
    fs::create_directory(queueFile());
    ASSERT_TRUE(daily_scores::configure(server.url()));
    daily_scores::submit(kDate, sitting());
    world.advance(200);
    // The server still holds the request from the first half, so two in all means one new one.
    EXPECT_EQ(scoreRequests().size(), 2u);
    EXPECT_TRUE(fs::is_directory(queueFile()));
}

TEST(DailyQueue, OnlyDatesAndTheirMovesAreRead) {
    struct Case {
        const char* text;
        bool read;
    };
    // One bad entry refuses the whole text. Key order is free and an empty list of moves is
    // accepted, but an unknown key is refused at either level, as are the positions 0 and 65, a
    // fraction, and a move with five numbers.
    const Case cases[] = {
        {R"({"pending": []})", true},
        {R"({"pending": [{"date": "2027-01-04", "moves": [[1, 2, 1, 4], "undo", "restart"]}]})", true},
        {R"({"pending": [{"moves": [], "date": "1970-01-01"}, {"date": "9999-12-31", "moves": [[7, 7, 1, 7]]}]})",
         true},
        {R"({"pending": [], "version": 1})", false},
        {R"({"pending": {}})", false},
        {R"([])", false},
        {R"({"pending": [{"date": "2027-1-04", "moves": []}]})", false},
        {R"({"pending": [{"date": "2027-13-04", "moves": []}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": [], "name": "Ana"}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": [[0, 2, 1, 4]]}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": [[1, 2, 1, 4, 5]]}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": [[1, 2, 1.5, 4]]}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": ["redo"]}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": "undo"}]})", false},
        {R"({"pending": [{"date": "2027-01-04", "moves": [[1, 2, 1, 65]]}]})", false},
        {R"({"pending": [)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto queue = daily_queue::parse(c.text);
        EXPECT_EQ(queue.has_value(), c.read) << c.text;
        if (queue) {
            // The round trip compares parsed queues and not texts, since encode() need not repeat
            // the key order or spacing of the input.
            EXPECT_EQ(daily_queue::parse(daily_queue::encode(*queue)), queue) << c.text;
        }
    }
    // Deep nesting is refused before it is parsed.
    EXPECT_FALSE(
        daily_queue::parse(R"({"pending": [{"date": "2027-01-04", "moves": [[[[[[[[[[1]]]]]]]]]]}]})"));
}

TEST(DailyAnswers, OnlyWellFormedPlaysAndStandingsAreTaken) {
    // A play is 64 characters long: 63 are refused, and so are 64 capitals.
    const std::string play(64, 'a');
    EXPECT_EQ(daily_scores::parsePlay(R"({"play": ")" + play + "\"}"), play);
    for (const std::string& bad :
         {R"({"play": ")" + std::string(63, 'a') + "\"}", R"({"play": ")" + std::string(64, 'A') + "\"}",
          std::string(R"({"play": 7})"), std::string("[]"), std::string("")})
        EXPECT_FALSE(daily_scores::parsePlay(bad)) << bad;
    // Sits on the accepted edges: score 0, a rank equal to the number of players, and top at 100.
    // The refused list steps just past them with rank 341 of 340, and top at 0 and 101. Its
    // players value of 4294967296 is 2^32, one more than 32 unsigned bits can hold.
    EXPECT_EQ(
        daily_scores::parseStanding(R"({"score": 0, "best": 9, "rank": 340, "players": 340, "top": 100})"),
        (daily_scores::Standing{0, 9, 340, 340, 100}));
    for (const char* bad : {R"({"score": 9, "best": 9, "rank": 0, "players": 340, "top": 4})",
                            R"({"score": 9, "best": 9, "rank": 341, "players": 340, "top": 4})",
                            R"({"score": 9, "best": 9, "rank": 12, "players": 340, "top": 0})",
                            R"({"score": 9, "best": 9, "rank": 12, "players": 340, "top": 101})",
                            R"({"score": -1, "best": 9, "rank": 12, "players": 340, "top": 4})",
                            R"({"score": 9, "best": 9, "rank": 12.5, "players": 340, "top": 4})",
                            R"({"score": 9, "best": 9, "rank": 12, "players": 4294967296, "top": 4})",
                            R"({"score": 9, "rank": 12, "players": 340, "top": 4})", "null"})
        EXPECT_FALSE(daily_scores::parseStanding(bad)) << bad;
}

// Calls the token functions directly on a file in the world's documents, without the scores
// client.
class DailyToken : public testing::Test {
  protected:
    fs::path file() const { return world.documents() / daily_token::kFileName; }
    testsupport::World world;
};

TEST_F(DailyToken, IsMadeOnceAndKeptForThePlayerAlone) {
    const auto first = daily_token::load(file());
    ASSERT_TRUE(first);
    EXPECT_TRUE(daily_token::isToken(*first));
    struct stat info {};
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second load must read the stored token back, whereas make() gives a new one each time.
    EXPECT_EQ(daily_token::load(file()), first);
    EXPECT_NE(daily_token::make(), first);
}

TEST_F(DailyToken, ABadFileIsReplacedAndTheLogNeverShowsWhatItHeld) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        bool kept;
    };
    // A single line end, \n or \r\n, is tolerated after the 32 characters. Capitals, 31 or 33
    // characters, a second line end and a leading space each cost the file its token.
    const Case cases[] = {
        {kept, true},
        {kept + "\n", true},
        {kept + "\r\n", true},
        {"0123456789ABCDEF0123456789abcdef", false},
        {kept.substr(1), false},
        {kept + "0", false},
        {kept + "\n\n", false},
        {" " + kept, false},
        {"", false},
    };
    const bool printing = logging::isPrinting();
    // With printing off the captured text would be empty, and the searches for leaked text would
    // prove nothing.
    logging::setPrinting(true);
    for (const auto& c : cases) {
        std::ofstream(file(), std::ios::trunc) << c.text;
        testing::internal::CaptureStderr();
        const auto token = daily_token::load(file());
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(token) << c.text;
        EXPECT_EQ(*token == kept, c.kept) << c.text;
        EXPECT_TRUE(daily_token::isToken(*token));
        // Something is logged exactly when the file's content was replaced; a kept token loads
        // silently.
        EXPECT_EQ(log.empty(), c.kept) << c.text;
        EXPECT_EQ(log.find(*token), std::string::npos);
        // Looks for eight characters from inside the old text, so a partly quoted token is caught
        // too. The size check skips the empty case, where substr(1, 8) would throw.
        if (c.text.size() >= 8) {
            EXPECT_EQ(log.find(c.text.substr(1, 8)), std::string::npos) << log;
        }
        // The file must now hold the token that was returned, or the next load would give another.
        EXPECT_EQ(daily_token::parse(files::readFile(file()).value_or("")), token);
    }
    logging::setPrinting(printing);
}

}  // namespace
