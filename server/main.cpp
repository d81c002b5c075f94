// tessiva-server: the daily score server. Binds 127.0.0.1 unless told otherwise, keeps its key
// and (by default) its SQLite database in its data folder, prints one line when it is ready and
// stops cleanly on SIGTERM or SIGINT.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "server/api/ScoreServer.hpp"
#include "server/api/ServerCommandLine.hpp"
#include "server/store/ScoreStore.hpp"

namespace {

namespace fs = std::filesystem;

}  // namespace

int main(int argc, char** argv) {
    const auto read = scoreapi::readCommandLine({argv + 1, argv + argc}, TESSIVA_RESOURCES_DIR);
    if (read.help) {
        std::cout << scoreapi::serverUsage();
        return 0;
    }
    if (!read.options) {
        std::cerr << "tessiva-server: " << read.message << "\n" << scoreapi::serverUsage();
        return 2;
    }
    const auto& options = read.options;
    // The signals are taken by one thread that waits for them, so stopping is ordinary code.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        std::error_code error;
        fs::create_directories(options->data, error);
        if (error) throw std::runtime_error("cannot make the data folder " + options->data.string());
        // Its key is the owner's alone, and so is the folder.
        ::chmod(options->data.c_str(), 0700);
        auto store = scores::openStore(options->db);
        scoreapi::ScoreServer server(*store, {.data = options->data,
                                              .resources = options->resources,
                                              .tokenPerMinute = options->tokenRate,
                                              .addressPerMinute = options->addressRate,
                                              .clock = nullptr,
                                              .log = nullptr});
        const int port = server.bind(options->host, options->port);
        std::atomic<bool> done = false;
        std::thread watcher([&] {
            int signal = 0;
            sigwait(&stopping, &signal);
            // The server may not be listening yet when the signal comes: ask until it has stopped.
            while (!done) {
                server.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::cout << "listening on http://" << options->host << ":" << port << std::endl;
        const bool served = server.serve();
        done = true;
        // The watcher still waits for its signal when serving failed: send it the one it waits for.
        if (!served) kill(getpid(), SIGTERM);
        watcher.join();
        if (!served) {
            std::cerr << "tessiva-server: cannot serve on " << options->host << ":" << port << "\n";
            return 1;
        }
        std::cerr << "tessiva-server: stopped\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "tessiva-server: " << e.what() << "\n";
        return 1;
    }
}
