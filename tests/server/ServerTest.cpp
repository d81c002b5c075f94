// The score server through real HTTP on 127.0.0.1: every forged submission is refused with the
// status the game is told and stores nothing; real solves are kept as one best per player and
// date, with the board's top ten, ranks and percentiles; play ids bind a solve to its token;
// requests are rate limited per token and per address; the log keeps no token. The suite runs
// on any score store (the factories at the end).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/api/PlayIds.hpp"
#include "server/api/Requests.hpp"
#include "tests/server/MemoryStore.hpp"
#include "tests/server/ReplaySolutions.hpp"
#include "tests/server/RunningServer.hpp"
#if __has_include("tests/support/PostgresCluster.hpp")
#include "tests/support/PostgresCluster.hpp"
#define TESSIVA_WITH_REAL_STORES 1
#endif

namespace servertest {
namespace {

using nlohmann::json;

const std::string TODAY = "2027-03-10";
const std::string TOKEN_A = "0123456789abcdef0123456789abcdef";
const std::string TOKEN_B = "fedcba9876543210fedcba9876543210";

std::string tokenNumber(int n) {
    char text[33];
    std::snprintf(text, sizeof text, "%032x", n + 1000);
    return text;
}

httplib::Headers bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

// A request written as it is on a connection of its own; the whole answer, as received.
std::string rawExchange(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

class ScoreServerTest : public testing::TestWithParam<StoreFactory> {
  protected:
    void SetUp() override { store = GetParam().make(storeFolder.path()); }
    void start(Limits limits = {}) { server = std::make_unique<RunningServer>(*store, data.path(), limits); }
    void TearDown() override { server.reset(); }

    // The play id the server gives a token for a date (read from its key, so dates the server
    // refuses to hand out can be forged with a real id).
    std::string playOf(const std::string& token, const std::string& date) const {
        return scoreapi::PlayIds::fromFolder(data.path()).play(date, scoreapi::sha256Hex(token));
    }
    httplib::Result post(const std::string& path, const httplib::Headers& headers, const std::string& body) {
        auto client = server->client();
        return client.Post(path.c_str(), headers, body, "application/json");
    }
    // A submission of `moves` for the date by the token, with its own play id.
    httplib::Result submit(const std::string& token, const std::string& date, const json& moves,
                           std::optional<std::string> name = std::nullopt) {
        json body = {{"play", playOf(token, date)}, {"moves", moves}};
        if (name) body["name"] = *name;
        return post("/api/daily/" + date + "/scores", bearer(token), body.dump());
    }
    json boardOf(const std::string& date, const std::optional<std::string>& token = std::nullopt) {
        auto client = server->client();
        auto res = token ? client.Get(("/api/daily/" + date + "/board").c_str(), bearer(*token))
                         : client.Get(("/api/daily/" + date + "/board").c_str());
        EXPECT_TRUE(res);
        if (!res) return {};
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body);
    }

    testsupport::TempFolder storeFolder{"scorestore"}, data{"serverdata"};
    std::unique_ptr<scores::ScoreStore> store;
    std::unique_ptr<RunningServer> server;
};

TEST_P(ScoreServerTest, ForgedSubmissionsAreRefusedWithTheProtocolsStatusAndStoreNothing) {
    start();
    const json record = replaytest::dailyRecord(TODAY);
    const json solution = replaytest::solutionMoves(record);
    json unfinished = solution;
    unfinished.erase(unfinished.end() - 1);
    const json tomorrows = replaytest::solutionMoves(replaytest::dailyRecord("2027-03-11"));
    const std::string play = playOf(TOKEN_A, TODAY);
    auto body = [&](json fields) {
        json all = {{"play", play}, {"moves", solution}};
        for (auto& [key, value] : fields.items()) {
            if (value.is_null() && key != "play")
                all.erase(key);
            else
                all[key] = value;
        }
        return all.dump();
    };
    const auto A = bearer(TOKEN_A);
    const std::string path = "/api/daily/" + TODAY + "/scores";
    struct Case {
        const char* name;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        // What the replay refuses.
        {"another date's level", path, A, body({{"moves", tomorrows}}), 422},
        {"an illegal swap", path, A, body({{"moves", json::array({json::array({1, 1, 2, 2})})}}), 422},
        {"an unfinished board", path, A, body({{"moves", unfinished}}), 422},
        {"a swap after the solve", path, A,
         body({{"moves",
                [&] {
                    json more = solution;
                    more.push_back(solution[0]);
                    return more;
                }()}}),
         422},
        {"a cell far outside the board", path, A,
         body({{"moves", json::array({json::array({1, 1, 1, 999})})}}), 422},
        // Play ids.
        {"the other token's play id", path, bearer(TOKEN_B), body({}), 403},
        {"another date's play id", path, A, body({{"play", playOf(TOKEN_A, "2027-03-11")}}), 403},
        {"no play id", path, A, body({{"play", nullptr}}), 403},
        {"a play id of SQL", path, A, body({{"play", "' OR '1'='1' --"}}), 403},
        {"a play id in capitals", path, A,
         body({{"play",
                [&] {
                    std::string upper = play;
                    for (auto& c : upper) c = static_cast<char>(std::toupper(c));
                    return upper;
                }()}}),
         403},
        {"a play id that is not text", path, A, body({{"play", 7}}), 400},
        // Size.
        {"a body over 16 KB", path, A, body({{"pad", std::string(17 * 1024, 'x')}}), 413},
        // Names.
        {"an empty name", path, A, body({{"name", ""}}), 400},
        {"a 17-character name", path, A, body({{"name", std::string(17, 'a')}}), 400},
        {"a name of markup", path, A, body({{"name", "<script>"}}), 400},
        {"a name of SQL", path, A, body({{"name", "Robert'); DROP TABLE scores;--"}}), 400},
        {"a name with a NUL byte", path, A, body({{"name", std::string("Ana\0x", 5)}}), 400},
        {"a name not in ASCII", path, A, body({{"name", "Zo\xc3\xab"}}), 400},
        {"a name that is a number", path, A, body({{"name", 5}}), 400},
        // Moves that are not moves.
        {"moves of SQL", path, A, body({{"moves", json::array({"'; DROP TABLE scores;--"})}}), 400},
        {"moves that are text", path, A, body({{"moves", "undo"}}), 400},
        {"no moves", path, A, body({{"moves", nullptr}}), 400},
        {"a swap of fractions", path, A, body({{"moves", json::array({json::array({1.5, 1, 1, 2})})}}), 400},
        // Tokens and the header.
        {"no Authorization header", path, {}, body({}), 401},
        {"another scheme", path, {{"Authorization", "Basic " + TOKEN_A}}, body({}), 401},
        {"a bearer without its token", path, {{"Authorization", "Bearer"}}, body({}), 401},
        {"a short token", path, bearer(TOKEN_A.substr(1)), body({}), 400},
        {"a long token", path, bearer(TOKEN_A + "0"), body({}), 400},
        {"a token in capitals", path, bearer("0123456789ABCDEF0123456789ABCDEF"), body({}), 400},
        {"a token of SQL", path, bearer("' OR 1=1; DROP TABLE scores;--xx"), body({}), 400},
        // Dates.
        {"two days ago", "/api/daily/2027-03-08/scores", A,
         json({{"play", playOf(TOKEN_A, "2027-03-08")},
               {"moves", replaytest::solutionMoves(replaytest::dailyRecord("2027-03-08"))}})
             .dump(),
         404},
        {"three days ahead", "/api/daily/2027-03-13/scores", A,
         json({{"play", playOf(TOKEN_A, "2027-03-13")},
               {"moves", replaytest::solutionMoves(replaytest::dailyRecord("2027-03-13"))}})
             .dump(),
         404},
        {"a date of SQL", "/api/daily/2027-03-10%27%20OR%20%271%27%3D%271/scores", A, body({}), 400},
        {"a date without its zeros", "/api/daily/2027-3-10/scores", A, body({}), 400},
        {"a day that does not exist", "/api/daily/2027-02-30/scores", A, body({}), 400},
        // Bodies that are not JSON objects.
        {"an unclosed object", path, A, "{\"play\": \"" + play + "\"", 400},
        {"a trailing comma", path, A, "{\"play\": \"" + play + "\", \"moves\": [],}", 400},
        {"a list", path, A, "[]", 400},
        {"nothing", path, A, "", 400},
        {"bytes that are not UTF-8", path, A,
         "{\"play\": \"" + play + "\", \"name\": \"\xff\xfe\", \"moves\": []}", 400},
        {"a comment", path, A, "/* hi */ " + body({}), 400},
    };
    for (const auto& c : cases) {
        auto res = post(c.path, c.headers, c.body);
        ASSERT_TRUE(res) << c.name << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
        const json answer = json::parse(res->body, nullptr, false);
        EXPECT_TRUE(answer.is_object() && answer.contains("error") && answer["error"].is_string())
            << c.name << ": " << res->body;
    }
    // Nothing was kept, on any date, and the store still takes a real solve.
    for (const char* date : {"2027-03-08", "2027-03-10", "2027-03-11", "2027-03-13"})
        EXPECT_EQ(boardOf(date)["players"], 0) << date;
    auto real = submit(TOKEN_A, TODAY, solution, "Ana");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->status, 200) << real->body;
}

TEST_P(ScoreServerTest, BodiesOverTheBoundAreRefusedHoweverTheyAreSent) {
    start();
    const std::string big = "{\"pad\": \"" + std::string(64 * 1024, ' ') + "\"}";
    // Sent in chunks, with no length declared.
    {
        auto client = server->client();
        auto res = client.Post(("/api/daily/" + TODAY + "/scores").c_str(), bearer(TOKEN_A),
                               [&](size_t offset, httplib::DataSink& sink) {
                                   if (offset >= big.size()) {
                                       sink.done();
                                       return true;
                                   }
                                   return sink.write(big.data() + offset,
                                                     std::min<size_t>(4096, big.size() - offset));
                               },
                               "application/json");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 413);
    }
    // Compressed small, over the bound once read.
    {
        auto client = server->client();
        client.set_compress(true);
        auto res = client.Post(("/api/daily/" + TODAY + "/scores").c_str(), bearer(TOKEN_A), big,
                               "application/json");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 413);
    }
    EXPECT_EQ(boardOf(TODAY)["players"], 0);
}

TEST_P(ScoreServerTest, APostThatDeclaresNoBodyHasNoneAndIsAnsweredForWhatItIs) {
    start();
    // No Content-Length and no chunks: an empty body, as HTTP/1.1 has it, not one that runs to
    // the connection's end.
    const std::string head =
        "Host: 127.0.0.1\r\nAuthorization: Bearer " + TOKEN_A + "\r\nConnection: close\r\n\r\n";
    const std::string plays =
        rawExchange(server->port(), "POST /api/daily/" + TODAY + "/plays HTTP/1.1\r\n" + head);
    EXPECT_EQ(plays.rfind("HTTP/1.1 200", 0), 0u) << plays;
    EXPECT_NE(plays.find(playOf(TOKEN_A, TODAY)), std::string::npos) << plays;
    const std::string scores =
        rawExchange(server->port(), "POST /api/daily/" + TODAY + "/scores HTTP/1.1\r\n" + head);
    EXPECT_EQ(scores.rfind("HTTP/1.1 400", 0), 0u) << scores;
    EXPECT_NE(scores.find("not JSON"), std::string::npos) << scores;
}

TEST_P(ScoreServerTest, SolvesAreKeptAsOneBestPerPlayerWithTheBoardsStandings) {
    start();
    const json record = replaytest::dailyRecord(TODAY);
    const json solution = replaytest::solutionMoves(record);
    const int swaps = replaytest::levelSwaps(record);
    json withUndo = json::array({solution[0], "undo"});
    withUndo.insert(withUndo.end(), solution.begin(), solution.end());
    json withRestart = json::array({solution[0], solution[1], "restart"});
    withRestart.insert(withRestart.end(), solution.begin(), solution.end());
    auto answerOf = [](const httplib::Result& res) {
        EXPECT_TRUE(res);
        if (!res) return json();
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body);
    };
    const json first = {{"score", swaps}, {"best", swaps}, {"rank", 1}, {"players", 1}, {"top", 100}};
    // First solve.
    EXPECT_EQ(answerOf(submit(TOKEN_A, TODAY, solution, "Ana")), first);
    // A resend is idempotent (with no name or a null one, the name stays); a worse solve keeps the best.
    EXPECT_EQ(answerOf(submit(TOKEN_A, TODAY, solution)), first);
    EXPECT_EQ(answerOf(post(
                  "/api/daily/" + TODAY + "/scores", bearer(TOKEN_A),
                  json({{"play", playOf(TOKEN_A, TODAY)}, {"name", nullptr}, {"moves", solution}}).dump())),
              first);
    EXPECT_EQ(answerOf(submit(TOKEN_A, TODAY, withUndo)),
              json({{"score", swaps - 1}, {"best", swaps}, {"rank", 1}, {"players", 1}, {"top", 100}}));
    // A second player: worse, then better (replacing), then level with the first.
    EXPECT_EQ(answerOf(submit(TOKEN_B, TODAY, withRestart, "Bo")),
              json({{"score", swaps - 2}, {"best", swaps - 2}, {"rank", 2}, {"players", 2}, {"top", 100}}));
    EXPECT_EQ(answerOf(submit(TOKEN_B, TODAY, solution)),
              json({{"score", swaps}, {"best", swaps}, {"rank", 1}, {"players", 2}, {"top", 50}}));
    // Eleven more, each spending one more swap than the last, ten of them behind the leaders.
    for (int i = 0; i < 11; ++i) {
        json moves = json::array();
        for (int k = 0; k <= i / 2; ++k) moves.insert(moves.end(), {solution[0], "undo"});
        if (i % 2 == 1) moves.insert(moves.end(), {solution[0], "undo"});
        moves.insert(moves.end(), solution.begin(), solution.end());
        auto res = submit(tokenNumber(i), TODAY, moves, "P" + std::to_string(i));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }
    const json board = boardOf(TODAY, tokenNumber(10));
    EXPECT_EQ(board["date"], TODAY);
    EXPECT_EQ(board["players"], 13);
    ASSERT_EQ(board["top"].size(), 10u);
    // The leaders share rank 1, the first to have stored that score first.
    EXPECT_EQ(board["top"][0], json({{"rank", 1}, {"name", "Ana"}, {"score", swaps}}));
    EXPECT_EQ(board["top"][1], json({{"rank", 1}, {"name", "Bo"}, {"score", swaps}}));
    int previous = swaps;
    for (size_t i = 1; i < board["top"].size(); ++i) {
        EXPECT_LE(board["top"][i]["score"].get<int>(), previous);
        previous = board["top"][i]["score"].get<int>();
    }
    // Player 10 took back six swaps: a score of swaps - 6, shared with player 9.
    const json you = board["you"];
    ASSERT_TRUE(you.is_object()) << board.dump();
    const int rank = you["rank"].get<int>();
    EXPECT_EQ(you["score"], std::max(0, swaps - 6));
    EXPECT_EQ(you["players"], 13);
    EXPECT_EQ(you["top"], (100 * rank + 12) / 13);
    EXPECT_GT(rank, 10);
    // Without a token there is no "you"; a token with no score has none either.
    EXPECT_TRUE(boardOf(TODAY)["you"].is_null());
    EXPECT_TRUE(boardOf(TODAY, "00000000000000000000000000000000")["you"].is_null());
    // The edges of the window are taken: a day behind the earliest time zone, a day ahead of the latest.
    for (const char* date : {"2027-03-09", "2027-03-12"}) {
        auto res = submit(TOKEN_A, date, replaytest::solutionMoves(replaytest::dailyRecord(date)));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << date << ": " << res->body;
    }
}

TEST_P(ScoreServerTest, PlayIdsAreTheSameForATokenAndDateAndNoOneElses) {
    start();
    auto playFor = [&](const std::string& token, const std::string& date) {
        auto res = post("/api/daily/" + date + "/plays", bearer(token), "");
        EXPECT_TRUE(res);
        if (!res) return std::string();
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body)["play"].get<std::string>();
    };
    const std::string a = playFor(TOKEN_A, TODAY);
    EXPECT_TRUE(scoreapi::isLowerHex(a, 64)) << a;
    EXPECT_EQ(playFor(TOKEN_A, TODAY), a);
    EXPECT_EQ(a, playOf(TOKEN_A, TODAY));
    EXPECT_NE(playFor(TOKEN_B, TODAY), a);
    EXPECT_NE(playFor(TOKEN_A, "2027-03-11"), a);
    // Refused as a submission would be.
    auto res = post("/api/daily/" + TODAY + "/plays", {}, "");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    res = post("/api/daily/2027-03-13/plays", bearer(TOKEN_A), "");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The key is the owner's alone and outlives the server.
    struct stat info {};
    ASSERT_EQ(::stat((data.path() / "server.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(info.st_size, 32);
    server.reset();
    start();
    EXPECT_EQ(playFor(TOKEN_A, TODAY), a);
}

TEST_P(ScoreServerTest, RequestsAreLimitedPerTokenAndPerAddressUntilTheirTimeComes) {
    start({.tokenPerMinute = 3, .addressPerMinute = 5});
    auto boardStatus = [&](const std::optional<std::string>& token, std::string* retry = nullptr) {
        auto client = server->client();
        const std::string path = "/api/daily/" + TODAY + "/board";
        auto res = token ? client.Get(path.c_str(), bearer(*token)) : client.Get(path.c_str());
        EXPECT_TRUE(res);
        if (!res) return 0;
        if (retry) *retry = res->get_header_value("Retry-After");
        return res->status;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boardStatus(TOKEN_A), 200) << i;
    std::string retry;
    EXPECT_EQ(boardStatus(TOKEN_A, &retry), 429);
    EXPECT_GE(std::atoi(retry.c_str()), 1) << retry;
    EXPECT_LE(std::atoi(retry.c_str()), 60) << retry;
    // Another token goes ahead until the address has had its five.
    EXPECT_EQ(boardStatus(TOKEN_B), 200);
    EXPECT_EQ(boardStatus(std::nullopt, &retry), 429);
    EXPECT_GE(std::atoi(retry.c_str()), 1) << retry;
    // A submission is limited the same way.
    auto res = submit(TOKEN_B, TODAY, json::array());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429);
    EXPECT_TRUE(res->has_header("Retry-After"));
    // A minute later each may go again.
    server->advance(std::chrono::seconds(60));
    EXPECT_EQ(boardStatus(TOKEN_A), 200);
}

TEST_P(ScoreServerTest, TheLogKeepsMethodPathStatusAndTimeButNoTokenOrQuery) {
    start();
    const json solution = replaytest::solutionMoves(replaytest::dailyRecord(TODAY));
    ASSERT_EQ(submit(TOKEN_A, TODAY, solution)->status, 200);
    auto client = server->client();
    auto res = client.Get(("/api/daily/" + TODAY + "/board?token=" + TOKEN_B).c_str(), bearer(TOKEN_A));
    ASSERT_TRUE(res);
    res = client.Get("/api/daily/%0a2027-03-10%1b[31m/board");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    server->stop();
    const auto lines = server->logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("POST /api/daily/2027-03-10/scores 200 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("GET /api/daily/2027-03-10/board 200 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("GET /api/daily/?2027-03-10?[31m/board 400 ", 0), 0u) << lines[2];
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(TOKEN_A), std::string::npos) << line;
        EXPECT_EQ(line.find(TOKEN_B), std::string::npos) << line;
        EXPECT_EQ(line.find(scoreapi::sha256Hex(TOKEN_A)), std::string::npos) << line;
        EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
        EXPECT_NE(line.find("ms"), std::string::npos) << line;
    }
}

// The stores the suite runs on: the memory one everywhere, and the real ones where the store's
// library and its PostgreSQL cluster are in the tree.
std::vector<StoreFactory> stores() {
    std::vector<StoreFactory> all{
        {"Memory", [](const std::filesystem::path&) -> std::unique_ptr<scores::ScoreStore> {
             return std::make_unique<MemoryStore>();
         }}};
#ifdef TESSIVA_WITH_REAL_STORES
    all.push_back({"Sqlite", [](const std::filesystem::path& folder) {
                       return scores::openStore("sqlite:" + (folder / "scores.db").string());
                   }});
    all.push_back({"Postgres", [](const std::filesystem::path&) {
                       return scores::openStore(testsupport::postgresCluster().freshDatabase());
                   }});
#endif
    return all;
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServerTest, testing::ValuesIn(stores()),
                         [](const testing::TestParamInfo<StoreFactory>& param) { return param.param.name; });

}  // namespace
}  // namespace servertest
