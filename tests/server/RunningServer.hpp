#pragma once
// A score server of the test's own on 127.0.0.1 at a free port, over whatever store the test
// hands it, with a clock the test sets and its log lines kept; stopped when the test ends.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "server/api/ScoreServer.hpp"
#include "server/store/ScoreStore.hpp"
#include "tests/support/TempFolder.hpp"

namespace servertest {

// Makes a fresh, empty store for one test (its files, if any, in the folder given).
struct StoreFactory {
    std::string name;
    std::function<std::unique_ptr<scores::ScoreStore>(const std::filesystem::path& folder)> make;
};
// A test's name shows the store by its name.
inline void PrintTo(const StoreFactory& factory, std::ostream* out) {
    *out << factory.name;
}

// 2027-03-10 12:00 UTC, a Wednesday.
inline std::chrono::system_clock::time_point noonOfTheTenth() {
    using namespace std::chrono;
    return sys_days{year{2027} / 3 / 10} + hours{12};
}

// Requests per minute; 0: no limit.
struct Limits {
    int tokenPerMinute = 0, addressPerMinute = 0;
};

class RunningServer {
  public:
    RunningServer(scores::ScoreStore& store, const std::filesystem::path& data, Limits limits = {})
        : now_(noonOfTheTenth().time_since_epoch().count()) {
        server_ = std::make_unique<scoreapi::ScoreServer>(
            store, scoreapi::ServerOptions{.data = data,
                                           .resources = TESSIVA_RESOURCES_DIR,
                                           .tokenPerMinute = limits.tokenPerMinute,
                                           .addressPerMinute = limits.addressPerMinute,
                                           .clock =
                                               [this] {
                                                   return std::chrono::system_clock::time_point(
                                                       std::chrono::system_clock::duration(now_.load()));
                                               },
                                           .log =
                                               [this](const std::string& line) {
                                                   std::lock_guard lock(mutex_);
                                                   lines_.push_back(line);
                                               }});
        port_ = server_->bind("127.0.0.1", 0);
        thread_ = std::thread([this] {
            server_->serve();
            ended_ = true;
        });
        while (!server_->isRunning() && !ended_) std::this_thread::yield();
    }
    ~RunningServer() { stop(); }
    // Stops the server and waits for every request's work, its log line included (httplib logs a
    // request after its answer has gone).
    void stop() {
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    int port() const { return port_; }
    httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }
    // Moves the server's clock.
    void advance(std::chrono::seconds by) {
        now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by).count();
    }
    // The log so far; whole once stopped.
    std::vector<std::string> logLines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    std::atomic<std::chrono::system_clock::rep> now_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<scoreapi::ScoreServer> server_;
    int port_ = 0;
    std::atomic<bool> ended_ = false;
    std::thread thread_;
};

}  // namespace servertest
