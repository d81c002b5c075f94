#pragma once
// A stand-in for the daily score server on 127.0.0.1 (a free port), for the game's side of the
// protocol: it keeps every request it is sent and answers each path from what the test set, so a
// test can check what the game sent and how it takes each answer.
//   testsupport::FakeScoreServer server;
//   server.answer("/scores", 200, R"({"score": 9, "best": 9, "rank": 12, "players": 340, "top": 4})");
//   ... server.requests()[0].path, .authorization, .body
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class FakeScoreServer {
  public:
    struct Seen {
        std::string method, path, authorization, body;
    };

    FakeScoreServer() {
        server_.Post(R"(/api/daily/([^/]+)/(plays|scores))",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         std::lock_guard<std::mutex> hold(lock_);
                         seen_.push_back({request.method, request.path,
                                          request.get_header_value("Authorization"), request.body});
                         const std::string kind = "/" + request.matches[2].str();
                         Answer a = kind == "/plays" ? plays_ : scores_;
                         if (kind == "/scores" && failures_ > 0) {
                             --failures_;
                             a = {503, R"({"error": "busy"})", ""};
                         }
                         response.status = a.status;
                         if (!a.retryAfter.empty()) response.set_header("Retry-After", a.retryAfter);
                         response.set_content(a.body, "application/json");
                     });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound and listening already; the loop is waited for all the same, since a stop that comes
        // before the loop runs would be lost and the loop would never end.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~FakeScoreServer() {
        server_.stop();
        thread_.join();
    }
    FakeScoreServer(const FakeScoreServer&) = delete;
    FakeScoreServer& operator=(const FakeScoreServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // What "/plays" or "/scores" answers from now on.
    void answer(const std::string& kind, int status, std::string body, std::string retryAfter = "") {
        std::lock_guard<std::mutex> hold(lock_);
        (kind == "/plays" ? plays_ : scores_) = {status, std::move(body), std::move(retryAfter)};
    }
    // The next `count` score requests are answered 503 first.
    void failScores(int count) {
        std::lock_guard<std::mutex> hold(lock_);
        failures_ = count;
    }
    std::vector<Seen> requests() const {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_;
    }

    static constexpr const char* kPlay = "5d2c4b1a9f8e7d6c5b4a39281706f5e4d3c2b1a0998877665544332211000fed";

  private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string retryAfter;
    };
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::vector<Seen> seen_;
    int failures_ = 0;
    Answer plays_{200, std::string(R"({"play": ")") + kPlay + "\"}", ""};
    Answer scores_{200, R"({"score": 9, "best": 9, "rank": 12, "players": 340, "top": 4})", ""};
};

}  // namespace testsupport
