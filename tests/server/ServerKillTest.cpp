// The score server killed outright while players post, then started again on the same data:
// every score it acknowledged is on the board, and the database is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/Files.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/libs/calendar.hpp"
#include "tests/server/ReplaySolutions.hpp"
#include "tests/server/SqliteFile.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// A running tessiva-server on a port of its own; gone (SIGKILL) with the object.
class ServerProcess {
  public:
    ServerProcess(const std::filesystem::path& data, int run) {
        log_ = data / ("server-" + std::to_string(run) + ".log");
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            const std::string db = "sqlite:" + (data / "scores.sqlite").string();
            ::execl(TESSIVA_SERVER_EXE, TESSIVA_SERVER_EXE, "--db", db.c_str(), "--port", "0", "--data",
                    data.c_str(), "--resources", TESSIVA_RESOURCES_DIR, "--address-rate", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ServerProcess() { kill(); }

    // Waits for its "listening" line and takes its port from it; false when it stopped or never
    // said it.
    bool ready() {
        const std::string mark = "listening on http://127.0.0.1:";
        for (int i = 0; i < 300; ++i) {
            const auto text = log();
            if (const auto at = text.find(mark); at != std::string::npos) {
                port_ = std::atoi(text.c_str() + at + mark.size());
                return port_ > 0;
            }
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int port() const { return port_; }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    int port_ = 0;
    pid_t pid_ = -1;
    std::filesystem::path log_;
};

// The level's solution after `detours` swaps taken back, each of which costs a move of the score.
nlohmann::json solve(const nlohmann::json& level, int detours) {
    const auto solution = replaytest::solutionMoves(level);
    nlohmann::json moves = nlohmann::json::array();
    for (int i = 0; i < detours; ++i) {
        moves.push_back(solution.front());
        moves.push_back("undo");
    }
    for (const auto& swap : solution) moves.push_back(swap);
    return moves;
}

std::string token(std::mt19937_64& random) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// One player's post: its play id, then its solve. The score when the server acknowledged it.
std::optional<int> post(int port, const std::string& date, const std::string& who, const std::string& moves) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    const httplib::Headers headers{{"Authorization", "Bearer " + who}};
    const auto play = client.Post(("/api/daily/" + date + "/plays").c_str(), headers, "", "application/json");
    if (!play || play->status != 200) return std::nullopt;
    const auto id = nlohmann::json::parse(play->body, nullptr, false).value("play", "");
    const auto answer = client.Post(("/api/daily/" + date + "/scores").c_str(), headers,
                                    R"({"play":")" + id + R"(","moves":)" + moves + "}", "application/json");
    if (!answer || answer->status != 200) return std::nullopt;
    return nlohmann::json::parse(answer->body, nullptr, false).value("score", -1);
}

TEST(ServerKill, EveryAcknowledgedScoreOutlivesAKillUnderLoad) {
    testsupport::TempFolder data("server-kill");
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    const auto date = calendar::formatDate(calendar::today());
    const auto level = generation::dailyLevel(calendar::today());
    ASSERT_TRUE(level.has_value());
    std::vector<std::string> bodies;
    for (int detours = 0; detours < 3; ++detours) bodies.push_back(solve(*level, detours).dump());

    std::mt19937_64 random(20270104);
    std::map<std::string, int> acknowledged;  // token → score
    std::mutex lock;
    int kills = 0;
    for (int round = 0; round < 6; ++round) {
        ServerProcess server(data.path(), round);
        ASSERT_TRUE(server.ready()) << server.log();
        // The server makes the date's level at its first solve; the kill is to land among posts.
        const auto first = token(random);
        const auto warm = post(server.port(), date, first, bodies.front());
        ASSERT_TRUE(warm.has_value()) << server.log();
        acknowledged[first] = *warm;
        std::atomic<bool> stop = false;
        std::vector<std::thread> players;
        for (int p = 0; p < 8; ++p)
            players.emplace_back([&, seed = random()] {
                std::mt19937_64 mine(seed);
                while (!stop) {
                    const auto who = token(mine);
                    const auto& moves = bodies[mine() % bodies.size()];
                    const auto score = post(server.port(), date, who, moves);
                    if (!score) break;  // the server is gone
                    std::lock_guard guard(lock);
                    acknowledged[who] = *score;
                }
            });
        // The kill lands somewhere in the posting, never at a moment chosen by the server.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 400));
        server.kill();
        ++kills;
        stop = true;
        for (auto& player : players) player.join();
    }
    ASSERT_GT(acknowledged.size(), 20u) << "too few posts landed to test anything";
    EXPECT_EQ(storetests::askFile(data.file("scores.sqlite"), "PRAGMA integrity_check"), "ok");

    ServerProcess server(data.path(), 99);
    ASSERT_TRUE(server.ready()) << server.log();
    httplib::Client client("127.0.0.1", server.port());
    int players = 0;
    for (const auto& [who, score] : acknowledged) {
        const auto board = client.Get(("/api/daily/" + date + "/board").c_str(),
                                      httplib::Headers{{"Authorization", "Bearer " + who}});
        ASSERT_TRUE(board && board->status == 200);
        const auto answer = nlohmann::json::parse(board->body);
        ASSERT_TRUE(answer["you"].is_object())
            << "an acknowledged score is missing after " << kills << " kills";
        EXPECT_EQ(answer["you"]["score"], score);
        players = answer["players"];
    }
    // Posts cut off before their answer may or may not have landed; none may be counted twice.
    EXPECT_GE(players, static_cast<int>(acknowledged.size()));
}

}  // namespace
