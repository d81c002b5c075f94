// Many players on one daily level against a running score server: each asks once for its play id,
// then, until the time is up, posts a solve and reads the board, with a pause between rounds as a
// player on a phone would leave. Every player opens a new connection per request, as phones do.
// Prints the latency of every request (p50, p99, max), the throughput and the errors, one summary
// line a script can read:
//   bench_server_load --url http://127.0.0.1:8787 --resources build/resources --date 2027-01-04
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/Files.hpp"
#include "game/classes/level/Board.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/libs/calendar.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Filled by parse from name and value pairs. The resources and the date start empty and have to be
// given; the rest keep these defaults when left out.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string resources;
    std::string date;
    int players = 500;
    double seconds = 60;
    double pauseMs = 1000;  // the mean pause between a player's rounds
};

// The moves of one solve of the level: `detours` swaps taken back before the solution, each of
// which costs one move of the score, so that the board has many different scores.
nlohmann::json solve(const nlohmann::json& level, int detours) {
    // A fresh copy for each call, so nothing the board does to its record reaches the caller's
    // level, which is solved again with other detours.
    auto record = std::make_shared<nlohmann::json>(level);
    game::Board board(std::make_shared<game::Data>(nullptr, record));
    board.repositionThroughFromStart();
    board.enableBlocks();
    const auto demo = board.getDemoMoves();
    nlohmann::json moves = nlohmann::json::array();
    auto swap = [&](game::BlockState* a, game::BlockState* b) {
        // Noted before the swap is made: the demo holds pointers to the blocks, so their cells
        // must be read as they stand at that moment.
        moves.push_back({a->row, a->column, b->row, b->column});
        board.swap(*a, *b, game::Board::SwapMode::User);
    };
    // Each detour adds two entries, the first demo swap and its "undo": a demo of 5 moves with 2
    // detours gives 2 * 2 + 5 = 9 entries.
    for (int i = 0; i < detours && !demo.empty(); ++i) {
        swap(demo.front().first, demo.front().second);
        if (!board.undo()) break;
        moves.push_back("undo");
    }
    for (const auto& [a, b] : demo) swap(a, b);
    // Checked before any player starts, so the load is never made of posts that leave the level
    // unsolved. Nothing here catches the exception, so it ends the run.
    if (!board.isCompleted()) throw std::runtime_error("the demo's moves leave the daily level unsolved");
    return moves;
}

// What all the player threads report into. Each adds its own results once, at its end, so waiting
// for the lock never falls inside a timed request.
struct Tally {
    std::mutex lock;
    std::vector<double> latencies;  // milliseconds
    long errors = 0;
    std::string firstError;

    void add(const std::vector<double>& mine, long myErrors, const std::string& why) {
        std::lock_guard guard(lock);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
        errors += myErrors;
        // The first by order of finishing, not by time of failure; a player without errors passes
        // an empty text and leaves this open for the next.
        if (firstError.empty()) firstError = why;
    }
};

// Two 64-bit draws of 16 hex digits each, zeros kept in front, so the token is always 32
// characters and fills the buffer with its terminator.
std::string randomToken(std::mt19937_64& random) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// The body of one player's thread. The seed drives the token, the arrival, the pauses and the
// choice of solve, so each player draws a sequence of its own that repeats from run to run.
void player(const Options& options, const std::vector<std::string>& bodies, uint64_t seed,
            Clock::time_point end, Tally& tally) {
    std::mt19937_64 random(seed);
    const std::string token = randomToken(random);
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const std::string base = "/api/daily/" + options.date;
    std::vector<double> mine;
    long errors = 0;
    std::string why;
    // One request on a fresh connection; its time counted, its failure too.
    auto request = [&](bool post, const std::string& path, const std::string& body) -> std::string {
        httplib::Client client(options.host, options.port);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        // The client connects only when the request is sent, so the time includes setting up the
        // connection.
        const auto start = Clock::now();
        auto result = post ? client.Post(path.c_str(), headers, body, "application/json")
                           : client.Get(path.c_str(), headers);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // An answer other than 200 and no answer at all both count as one error and return an
        // empty string.
        if (result && result->status == 200) return result->body;
        ++errors;
        if (why.empty())
            why = path + ": " +
                  (result ? std::to_string(result->status) + " " + result->body
                          : httplib::to_string(result.error()));
        return {};
    };
    // The distribution takes a rate, so a mean of 1000 ms is passed as 0.001; the lower bound of 1
    // ms avoids dividing by zero when no pause is asked for.
    std::exponential_distribution<double> pause(1.0 / std::max(1.0, options.pauseMs));
    // Players arrive over the first pause, not all in one instant.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(
        std::uniform_real_distribution<double>(0, options.pauseMs)(random)));
    std::string play;
    while (Clock::now() < end) {
        // A failed request leaves the id empty, so the next round asks again; once there, the same
        // id serves every later round.
        if (play.empty()) {
            const auto answer = request(true, base + "/plays", "");
            if (!answer.empty()) play = nlohmann::json::parse(answer, nullptr, false).value("play", "");
        } else {
            const auto& moves = bodies[random() % bodies.size()];
            // The moves are JSON text already, so the body is joined rather than built and dumped
            // anew for each post. The result can be dropped because request has counted a failure.
            request(true, base + "/scores", R"({"play":")" + play + R"(","moves":)" + moves + "}");
            request(false, base + "/board", "");
        }
        const auto wake = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(pause(random)));
        // Cut off at the end time, so a long pause does not hold up the join in main.
        std::this_thread::sleep_until(std::min(wake, end));
    }
    tally.add(mine, errors, why);
}

// Takes the arguments two by two and refuses unknown names.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--url") {
            const auto colon = value.rfind(':');
            if (value.rfind("http://", 0) != 0 || colon == std::string::npos || colon < 7) return false;
            options.host = value.substr(7, colon - 7);
            options.port = std::atoi(value.c_str() + colon + 1);
        } else if (name == "--resources") {
            options.resources = value;
        } else if (name == "--date") {
            options.date = value;
        } else if (name == "--players") {
            options.players = std::atoi(value.c_str());
        } else if (name == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (name == "--pause-ms") {
            options.pauseMs = std::atof(value.c_str());
        } else {
            return false;
        }
    }
    // An even argc means a name without its value, which the loop passes over. Text that is no
    // number reads as 0 and fails the checks above zero, and main relies on the date having been
    // parsed here.
    return argc % 2 == 1 && !options.resources.empty() && options.port > 0 && options.players > 0 &&
           options.seconds > 0 && calendar::parseDate(options.date).has_value();
}

// Nearest rank in an ascending list: with 100 values, 0.5 gives index 50 and 0.99 gives 98.51, cut
// to 98.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --url http://127.0.0.1:PORT --resources DIR --date YYYY-MM-DD "
                     "[--players N] [--seconds S] [--pause-ms MS]\n",
                     argv[0]);
        return 2;
    }
    // Has to precede the request for the level, which is made from this directory.
    files::setDirectory(files::Directory::Resource, options.resources);
    const auto level = generation::dailyLevel(*calendar::parseDate(options.date));
    if (!level) {
        std::fprintf(stderr, "no daily level for %s from %s\n", options.date.c_str(),
                     options.resources.c_str());
        return 1;
    }
    std::vector<std::string> bodies;
    // Four bodies, with 0 to 3 detours, dumped once so the threads only read them.
    for (int detours = 0; detours < 4; ++detours) bodies.push_back(solve(*level, detours).dump());

    Tally tally;
    const auto start = Clock::now();
    // One end shared by all, so players whose threads start late still stop with the others.
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    std::vector<std::thread> players;
    players.reserve(options.players);
    for (int i = 0; i < options.players; ++i)
        players.emplace_back(player, std::cref(options), std::cref(bodies), 1000 + i, end, std::ref(tally));
    // After the joins no thread writes any more, so the tally is read below without its lock.
    for (auto& thread : players) thread.join();
    // Measured rather than taken from the options, since requests under way at the end are still
    // waited for and counted in the throughput.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    auto& all = tally.latencies;
    std::sort(all.begin(), all.end());
    std::printf(
        "players %d seconds %.1f requests %zu errors %ld throughput %.0f/s p50 %.2f ms p99 %.2f ms max %.2f "
        "ms\n",
        options.players, elapsed, all.size(), tally.errors, static_cast<double>(all.size()) / elapsed,
        percentile(all, 0.5), percentile(all, 0.99), all.empty() ? 0.0 : all.back());
    if (tally.errors) std::fprintf(stderr, "first error: %s\n", tally.firstError.c_str());
    // Succeeds only when at least one request was made and none failed.
    return tally.errors == 0 && !all.empty() ? 0 : 1;
}
