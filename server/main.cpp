// tessiva-server: the daily score server. Binds 127.0.0.1 unless told otherwise, keeps its key
// and (by default) its SQLite database in its data folder, prints one line when it is ready and
// stops cleanly on SIGTERM or SIGINT.
#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "server/api/ScoreServer.hpp"
#include "server/store/ScoreStore.hpp"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string db;  // empty: SQLite in the data folder
    fs::path data = "server-data";
    std::string host = "127.0.0.1";
    int port = 8787;
    fs::path resources = TESSIVA_RESOURCES_DIR;
    int tokenRate = 30, addressRate = 600;
};

void usage(std::ostream& out) {
    out << "usage: tessiva-server [OPTIONS]\n"
           "  --db URL            sqlite:PATH or postgresql://... (default: SQLite in the data folder)\n"
           "  --data DIR          the server's folder: its key and its default database (server-data)\n"
           "  --port N            the port to listen on (8787; 0 takes a free one)\n"
           "  --host ADDRESS      the address to listen on (127.0.0.1)\n"
           "  --resources DIR     the game's resources, for the daily levels' palettes (the build's)\n"
           "  --token-rate N      requests per player token and minute (30; 0: no limit)\n"
           "  --address-rate N    requests per address and minute (600; 0: no limit)\n";
}

bool number(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// Absent (after a message) when the command line is not one the server takes.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            std::cerr << "tessiva-server: " << arg << " needs a value (or is not an option)\n";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--db")
            options.db = value;
        else if (arg == "--data")
            options.data = value;
        else if (arg == "--host")
            options.host = value;
        else if (arg == "--resources")
            options.resources = value;
        else if (arg == "--port")
            ok = number(value, 0, 65535, options.port);
        else if (arg == "--token-rate")
            ok = number(value, 0, 1000000, options.tokenRate);
        else if (arg == "--address-rate")
            ok = number(value, 0, 1000000, options.addressRate);
        else {
            std::cerr << "tessiva-server: unknown option " << arg << "\n";
            usage(std::cerr);
            return std::nullopt;
        }
        if (!ok) {
            std::cerr << "tessiva-server: " << arg << " takes a whole number in range, not " << value << "\n";
            return std::nullopt;
        }
    }
    if (options.db.empty()) options.db = "sqlite:" + (options.data / "scores.sqlite3").string();
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) return 2;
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
