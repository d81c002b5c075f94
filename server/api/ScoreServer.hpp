#pragma once
// The daily score server: the routes under /api/daily/ over one score store, on cpp-httplib's
// server and thread pool. Every solve is replayed on the date's level before it is kept; the
// token is read from its header only, and only its hash goes further. What a request may do is
// decided here; the store keeps what it is handed.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/libs/calendar.hpp"
#include "server/store/ScoreStore.hpp"

namespace httplib {
class Server;
class Request;
class Response;
class ContentReader;
}  // namespace httplib

namespace scoreapi {

class DailyLevels;
class PlayIds;
class RateLimiter;

struct ServerOptions {
    std::filesystem::path data;       // the server's folder: its key
    std::filesystem::path resources;  // the game's resources: the palette design of the daily levels
    int tokenPerMinute = 30;          // requests per token and minute; 0: no limit
    int addressPerMinute = 600;       // requests per address and minute; 0: no limit
    // "Now": the system clock unless a test sets its own.
    std::function<std::chrono::system_clock::time_point()> clock;
    // Where each request's line goes (method, path, status, milliseconds): standard error unless set.
    std::function<void(const std::string&)> log;
};

class ScoreServer {
  public:
    // Throws std::runtime_error when the key or the design cannot be had.
    ScoreServer(scores::ScoreStore& store, ServerOptions options);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Binds the address; port 0 takes a free one. The port bound; throws std::runtime_error.
    int bind(const std::string& host, int port);
    // Answers requests until stop(); returns false when it could not listen.
    bool serve();
    // Ends serve() from any thread (a signal's watcher, a test).
    void stop();
    bool isRunning() const;

  private:
    struct Timing;
    void routes();
    void plays(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void submit(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void board(const httplib::Request& req, httplib::Response& res);
    // Reads the body, at most kMaxBodyBytes of it; false after answering 413 or 400.
    bool readBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
                  std::string& body);
    // Whether the address may go ahead; answers 429 when not.
    bool admitAddress(const httplib::Request& req, httplib::Response& res);
    bool admitToken(const std::string& tokenHash, httplib::Response& res);
    // A player's post as far as its body: the date it is for and the hash of its token.
    struct Caller {
        calendar::Date date;
        std::string tokenHash;
    };
    // The checks every post of a player passes first, in this order: its body read within the
    // bound, the address's rate, the token, the date and its window, the token's rate. Absent
    // once one of them has answered.
    std::optional<Caller> admitPost(const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader, std::string& body);
    std::chrono::system_clock::time_point now() const;

    scores::ScoreStore& store_;
    ServerOptions options_;
    std::unique_ptr<DailyLevels> levels_;
    std::unique_ptr<PlayIds> playIds_;
    std::unique_ptr<RateLimiter> tokens_, addresses_;
    std::unique_ptr<httplib::Server> http_;
};

}  // namespace scoreapi
