/*
 * Takes each request through its checks in turn and ends it with a JSON answer. Both posts pass
 * admitPost, which yields the date and the token's hash; plays() makes a play id from those two,
 * and submit() accepts moves only with a play id that matches them, replays the moves and hands
 * the resulting score to the store. Handlers run on the pool's threads and share the limiters,
 * play ids, levels and store, so what belongs to one request stays in locals or in the thread's
 * own start time. bind() has to come before serve().
 */
#include "server/api/ScoreServer.hpp"

#include <httplib.h>

#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/classes/level/Replay.hpp"
#include "server/api/DailyLevels.hpp"
#include "server/api/PlayIds.hpp"
#include "server/api/RateLimiter.hpp"
#include "server/api/Requests.hpp"

namespace scoreapi {

namespace {

using nlohmann::json;

// How much of an overlong body is read and dropped before the connection is closed instead.
constexpr size_t kMostDrainedBytes = 1024 * 1024;

// When the request on this thread began, for its log line.
thread_local std::chrono::steady_clock::time_point requestStart;

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, const Refusal& refusal) {
    answer(res, refusal.status, {{"error", refusal.error}});
}

// A path as the log shows it: printable ASCII only, so a request cannot write lines of its own.
std::string printable(const std::string& path) {
    std::string out;
    // At most 200 bytes are shown. The unsigned type matters: as a signed char, a byte from 0x80
    // up would be negative.
    for (unsigned char c : path.substr(0, 200))
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    return out;
}

// Keeps an absent header apart from an empty one, which get_header_value alone would return as the
// same empty string. board() relies on this to tell an anonymous reader from a malformed token.
std::optional<std::string> header(const httplib::Request& req, const char* name) {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name);
}

// The date of the path: 400 when it is not a date.
std::variant<calendar::Date, Refusal> pathDate(const httplib::Request& req) {
    // Match 0 is the whole path and match 1 the segment the route captured. The routes let through
    // any text without a slash, even none, so this parse is what turns down a bad date.
    auto date = req.matches.size() > 1 ? calendar::parseDate(req.matches[1].str()) : std::nullopt;
    if (!date) return Refusal{400, "the date is not YYYY-MM-DD"};
    return *date;
}

json standingJson(const scores::Standing& standing) {
    return {{"rank", standing.rank},
            {"score", standing.score},
            {"players", standing.players},
            {"top", standing.top}};
}

}  // namespace

ScoreServer::ScoreServer(scores::ScoreStore& store, ServerOptions options)
    : store_(store), options_(std::move(options)) {
    // From here on the code reads options_, since the parameter has been moved from. An empty
    // std::function throws when called, so both defaults are filled in before a request can reach
    // them.
    if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
    if (!options_.log)
        options_.log = [](const std::string& line) {
            // One line at a time from the pool's threads.
            static std::mutex mutex;
            std::lock_guard lock(mutex);
            std::cerr << line << std::endl;
        };
    levels_ = std::make_unique<DailyLevels>(options_.resources);
    playIds_ = std::make_unique<PlayIds>(PlayIds::fromFolder(options_.data));
    tokens_ = std::make_unique<RateLimiter>(options_.tokenPerMinute);
    addresses_ = std::make_unique<RateLimiter>(options_.addressPerMinute);
    http_ = std::make_unique<httplib::Server>();
    // Last, because it registers its handlers on http_, which must exist by then.
    routes();
}

// The handlers hold this object's address, so serve() must have returned before the object is
// destroyed; stop() asks for that but does not wait for it.
ScoreServer::~ScoreServer() {
    stop();
}

std::chrono::system_clock::time_point ScoreServer::now() const {
    return options_.clock();
}

void ScoreServer::routes() {
    auto& http = *http_;
    // A longer body is refused before it is read; a chunked or compressed one is counted as it
    // is read (see readBody).
    http.set_payload_max_length(kMaxBodyBytes);
    // Runs before the route is chosen. Unhandled lets httplib carry on with the request, and the
    // logger later reads the start time on the same thread.
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
                .count();
        char took[32];
        std::snprintf(took, sizeof took, "%.1f", ms);
        options_.log(printable(req.method) + " " + printable(req.path) + " " + std::to_string(res.status) +
                     " " + took + "ms");
    });
    // A refusal of httplib's own (no route, a body too long, a request it cannot read) is JSON too.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // httplib calls this for any status of 400 or more, including those set by the
            // handlers here. A body already present is such a handler's own message and must not
            // be replaced by the general one.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const char* what = res.status == 404   ? "not found"
                               : res.status == 413 ? "the body is over 16 KB"
                                                   : "the request cannot be read";
            answer(res, res.status, {{"error", what}});
            return httplib::Server::HandlerResponse::Handled;
        }));
    // Never the exception's text in a header, as httplib would send it.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        answer(res, 500, {{"error", "the server failed"}});
    });
    // Taking a ContentReader makes httplib leave the body unread until the handler asks, which is
    // what lets readBody drop the excess instead of storing it.
    http.Post(R"(/api/daily/([^/]*)/plays)",
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) { plays(req, res, reader); });
    http.Post(R"(/api/daily/([^/]*)/scores)",
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) { submit(req, res, reader); });
    http.Get(R"(/api/daily/([^/]*)/board)",
             [this](const httplib::Request& req, httplib::Response& res) { board(req, res); });
}

int ScoreServer::bind(const std::string& host, int port) {
    // Port 0 needs the other call because only that one reports which port was picked; the caller
    // needs the number to tell clients where to connect.
    if (port == 0) {
        const int bound = http_->bind_to_any_port(host);
        if (bound <= 0) throw std::runtime_error("cannot listen on " + host);
        return bound;
    }
    if (!http_->bind_to_port(host, port))
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    return port;
}

// Blocks its thread until the server stops, and listens on the socket bind() opened.
bool ScoreServer::serve() {
    return http_->listen_after_bind();
}

void ScoreServer::stop() {
    if (http_) http_->stop();
}

bool ScoreServer::isRunning() const {
    return http_ && http_->is_running();
}

// Once this returns false the answer is complete, and the caller must return without touching it.
// A true result has already counted the request against the address.
bool ScoreServer::admitAddress(const httplib::Request& req, httplib::Response& res) {
    const int wait = addresses_->take(req.remote_addr, now());
    if (wait == 0) return true;
    res.set_header("Retry-After", std::to_string(wait));
    answer(res, 429, {{"error", "too many requests from this address"}});
    return false;
}

// Keyed by the hash, so the limiter never holds the token itself. This allowance is separate from
// the address's, and a request with a token has to pass both.
bool ScoreServer::admitToken(const std::string& tokenHash, httplib::Response& res) {
    const int wait = tokens_->take(tokenHash, now());
    if (wait == 0) return true;
    res.set_header("Retry-After", std::to_string(wait));
    answer(res, 429, {{"error", "too many requests for this player"}});
    return false;
}

bool ScoreServer::readBody(const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader, std::string& body) {
    // A request that declares no length and no chunks has no body (httplib would wait for the
    // connection to close).
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) return true;
    // Kept only up to the bound; a longer body (sent in chunks, or compressed) is read on and
    // dropped for a while, so the answer reaches a client still sending, and past that the
    // connection is closed.
    size_t seen = 0;
    // The piece that crosses the bound is dropped whole: after 16000 bytes a piece of 1000 makes
    // seen 17000, over 16384, and body stays at 16000. That partial body is never used, as the
    // answer is then 413. Returning false, once seen passes 1 MiB, ends the reading.
    const bool read = reader([&](const char* data, size_t length) {
        seen += length;
        if (seen > kMaxBodyBytes) return seen <= kMostDrainedBytes;
        body.append(data, length);
        return true;
    });
    // A declared length over the bound is httplib's to find; it says so in the status.
    const bool over = seen > kMaxBodyBytes || (!read && res.status == 413);
    // Bytes left unread would be taken for the start of the next request if the connection were
    // kept.
    if (!read) res.set_header("Connection", "close");
    if (!over && read) return true;
    refuse(res, over ? Refusal{413, "the body is over 16 KB"} : Refusal{400, "the body cannot be read"});
    return false;
}

std::optional<ScoreServer::Caller> ScoreServer::admitPost(const httplib::Request& req, httplib::Response& res,
                                                          const httplib::ContentReader& reader,
                                                          std::string& body) {
    // The body goes first so that a refusal by a later check does not leave it unread on the
    // connection.
    if (!readBody(req, res, reader, body)) return std::nullopt;
    if (!admitAddress(req, res)) return std::nullopt;
    auto token = bearerToken(header(req, "Authorization"));
    if (auto* refusal = std::get_if<Refusal>(&token)) {
        refuse(res, *refusal);
        return std::nullopt;
    }
    auto date = pathDate(req);
    if (auto* refusal = std::get_if<Refusal>(&date)) {
        refuse(res, *refusal);
        return std::nullopt;
    }
    // Comes before the token's rate, so a date outside the window costs the address one request
    // but the token none.
    if (!isNearToday(std::get<calendar::Date>(date), now())) {
        refuse(res, {404, "that date cannot be played now"});
        return std::nullopt;
    }
    // The token goes no further than this; the limiter, the play ids and the store are given its
    // hash.
    Caller caller{std::get<calendar::Date>(date), sha256Hex(std::get<std::string>(token))};
    if (!admitToken(caller.tokenHash, res)) return std::nullopt;
    return caller;
}

void ScoreServer::plays(const httplib::Request& req, httplib::Response& res,
                        const httplib::ContentReader& reader) {
    // Its body is empty; whatever is sent is read past, so the connection stays in step.
    std::string body;
    const auto caller = admitPost(req, res, reader, body);
    if (!caller) return;
    // The date is formatted from its parsed value, as in submit(), so both calls give PlayIds the
    // same text for the same day.
    answer(res, 200, {{"play", playIds_->play(calendar::formatDate(caller->date), caller->tokenHash)}});
}

void ScoreServer::submit(const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
    std::string body;
    const auto caller = admitPost(req, res, reader, body);
    if (!caller) return;
    const calendar::Date date = caller->date;
    const std::string dateText = calendar::formatDate(date);
    // Refers into caller, which lives to the end of this function.
    const std::string& hash = caller->tokenHash;
    auto parsed = parseSubmitBody(body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return refuse(res, *refusal);
    auto& submission = std::get<SubmitBody>(parsed);
    // Checked before the level is fetched and the moves are replayed, so that work is done only
    // for a play id that matches this date and token.
    if (!playIds_->matches(submission.play, dateText, hash))
        return refuse(res, {403, "the play id is not this player's for this date"});
    const auto level = levels_->level(date);
    if (!level) return refuse(res, {404, "there is no level for that date"});
    // The score comes from this replay alone; the body has no field for one that would be read.
    const auto result = game::Replay(*level).play(submission.moves);
    using Verdict = game::Replay::Result::Verdict;
    // Only an illegal move has a number to report. Any other verdict short of Complete, such as
    // moves that end too soon, gives just its reason.
    if (result.verdict == Verdict::Illegal)
        return refuse(res, {422, "move " + std::to_string(result.move) + " is not allowed: " + result.why});
    if (result.verdict != Verdict::Complete) return refuse(res, {422, result.why});
    // Only a StoreError is answered here; any other exception reaches the handler set in routes(),
    // which also answers 500.
    try {
        const auto stored = store_.submit({.date = dateText,
                                           .tokenHash = hash,
                                           .name = submission.name,
                                           .score = result.score,
                                           .moves = submission.movesText});
        answer(res, 200,
               {{"score", result.score},
                {"best", stored.best},
                {"rank", stored.standing.rank},
                {"players", stored.standing.players},
                {"top", stored.standing.top}});
    } catch (const scores::StoreError&) {
        answer(res, 500, {{"error", "the score cannot be stored now"}});
    }
}

void ScoreServer::board(const httplib::Request& req, httplib::Response& res) {
    if (!admitAddress(req, res)) return;
    std::optional<std::string> hash;
    // The token is optional here: without the header the board is sent with "you" as null. A
    // header that is present but malformed is refused, not treated as absent.
    if (auto given = header(req, "Authorization")) {
        auto token = bearerToken(given);
        if (auto* refusal = std::get_if<Refusal>(&token)) return refuse(res, *refusal);
        hash = sha256Hex(std::get<std::string>(token));
        if (!admitToken(*hash, res)) return;
    }
    // There is no isNearToday check, so boards of other days can be read too. Unlike in admitPost,
    // the date is read after the token's rate, so a bad date still uses up one of the token's
    // requests.
    auto parsedDate = pathDate(req);
    if (auto* refusal = std::get_if<Refusal>(&parsedDate)) return refuse(res, *refusal);
    const std::string dateText = calendar::formatDate(std::get<calendar::Date>(parsedDate));
    try {
        const auto found = store_.board(dateText, hash);
        // Starts as an array so that a board without rows is sent as [] and not as null.
        json top = json::array();
        for (const auto& row : found.top)
            top.push_back({{"rank", row.rank}, {"name", row.name.value_or("Player")}, {"score", row.score}});
        answer(res, 200,
               {{"date", dateText},
                {"players", found.players},
                {"top", top},
                {"you", found.you ? standingJson(*found.you) : json(nullptr)}});
    } catch (const scores::StoreError&) {
        answer(res, 500, {{"error", "the board cannot be read now"}});
    }
}

}  // namespace scoreapi
