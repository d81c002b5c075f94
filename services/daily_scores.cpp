/*
 * Sends queued solves to the score server one after another, oldest first. submit writes the solve
 * to disk and calls pump, which looks at the front of the queue: without a play id for its date it
 * asks for one, with one it posts the moves. The answer then leads to the next step, drops the
 * solve or starts a timer that calls pump again. The functions share one State, whose busy flag
 * holds back a second request and whose generation makes answers from before a reset or a
 * configure do nothing. configure has to come first, as submit and resume return at once without a
 * server.
 */
#include "services/daily_scores.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/net/Http.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "engine/timer/Timer.hpp"
#include "services/daily_queue.hpp"
#include "services/daily_token.hpp"

namespace daily_scores {
namespace {

// The wait after a failed send doubles from the first to the longest; a 429's Retry-After is
// taken up to the longest allowed.
constexpr double kFirstRetryMs = 5000;
constexpr double kLongestRetryMs = 10 * 60 * 1000;
// An hour, so a wait the server asks for may be longer than the longest doubled one.
constexpr int kLongestRetryAfterSeconds = 3600;

// What the client remembers between calls. Reset and configure clear it by assigning a fresh
// State, so a new field is cleared as well unless it is carried over by hand, as generation is.
struct State {
    std::string base;  // the server's base URL without a trailing "/"; empty: none
    bool configured = false;
    bool loaded = false;
    // False when the queue's file must not be replaced; save then does nothing and new solves live
    // in memory only.
    bool writable = true;
    std::vector<daily_queue::Submission> queue;
    std::optional<std::string> token;
    // Tells a token not yet asked for from one that could not be had; both leave token empty.
    bool tokenTried = false;
    std::map<std::string, std::string> plays;  // play ids by date
    std::map<std::string, Standing> standings;
    std::function<void(const std::string&, const Standing&)> listener;
    bool busy = false;           // a request is under way
    bool playRefreshed = false;  // the front solve's play id was asked for again after a 403
    timer::TimerHandle retry{};  // the wait before the next try
    int failures = 0;            // in a row, for the wait
    uint64_t generation = 0;     // answers of an earlier configuration are dropped
};

// Never destroyed: a page that goes at exit still lets go of its listener here.
State& state() {
    static State* s = new State;
    return *s;
}

// The timer is cancelled while its handle is still known, before State is replaced. The generation
// goes on from its old value, because starting at 0 again could match a request still under way.
// Unlike in configure, the listener is dropped too.
[[maybe_unused]] const bool registered = resets::add("daily_scores", [] {
    timer::cancel(state().retry);
    const uint64_t generation = state().generation + 1;
    state() = State{};
    state().generation = generation;
});

void log(const std::string& line) {
    logging::print("daily scores: " + line);
}

std::filesystem::path documentsFile(const char* name) {
    return files::pathFor(name, files::Directory::Documents);
}

void save() {
    auto& s = state();
    if (!s.writable) return;
    if (!daily_queue::store(documentsFile(daily_queue::kFileName), s.queue))
        log(std::string(daily_queue::kFileName) + " could not be written");
}

void ensureLoaded() {
    auto& s = state();
    if (s.loaded) return;
    // Set before the read, so the file is read once per State whatever comes of it.
    s.loaded = true;
    auto loaded = daily_queue::load(documentsFile(daily_queue::kFileName));
    s.writable = loaded.writable;
    // Solves queued in this run before the file was read stay after the file's.
    loaded.queue.insert(loaded.queue.end(), s.queue.begin(), s.queue.end());
    s.queue = std::move(loaded.queue);
}

// Loads or makes the token at the first call and remembers a failure too, so the file is not tried
// again until State is replaced.
const std::optional<std::string>& token() {
    auto& s = state();
    if (!s.tokenTried) {
        s.tokenTried = true;
        s.token = daily_token::load(documentsFile(daily_token::kFileName));
    }
    return s.token;
}

// What the server said about a refusal, fit for a log line: printable ASCII, bounded.
std::string reasonOf(const net::Response& response) {
    std::string reason;
    const auto stored = files::parseJson(response.body, {.maxBytes = 4096, .maxDepth = 4});
    if (stored.status == files::JsonStatus::Ok && stored.value.is_object()) {
        const auto error = stored.value.find("error");
        if (error != stored.value.end() && error->is_string())
            for (char c : error->get_ref<const std::string&>())
                if (c >= 0x20 && c < 0x7f && reason.size() < 80) reason += c;
    }
    // A refusal with the body {"error": "bad date"} and status 400 gives "400: bad date"; a body
    // that cannot be parsed gives "400" alone.
    return std::to_string(response.status) + (reason.empty() ? "" : ": " + reason);
}

// Status 0 stands for no answer at all. What this refuses is final for the solve, apart from a 200
// and the first 403 to a score.
bool retryable(const net::Response& response) {
    return response.status == 0 || response.status == 429 || response.status >= 500;
}

void pump();

// Keeps the queue as it is and calls pump again after a wait. While the timer is active pump
// returns at once, so a solve submitted meanwhile is only queued; resume cuts the wait short.
void waitAndRetry(const net::Response& response) {
    auto& s = state();
    s.busy = false;
    // With 0, 1 and 2 earlier failures the wait is 5, 10 and 20 seconds; with 7 it would be 640
    // and is cut to 600. The exponent stops at 16, so a long run of failures cannot shift past the
    // width of the integer.
    double wait =
        std::min(kLongestRetryMs, kFirstRetryMs * static_cast<double>(1u << std::min(s.failures, 16)));
    // The server's own figure replaces the doubled wait even when it is shorter: 30 gives 30000
    // ms, and 7200 is cut to 3600 seconds.
    if (response.status == 429 && response.retryAfterSeconds > 0)
        wait = 1000.0 * std::min(response.retryAfterSeconds, kLongestRetryAfterSeconds);
    ++s.failures;
    log(response.status == 0
            ? "the server did not answer; the queue waits"
            : "the server answered " + std::to_string(response.status) + "; the queue waits");
    s.retry = timer::performWithDelay(wait, [] { pump(); });
}

// Ends the work on the front solve and writes the shortened queue. Clearing playRefreshed gives
// the next solve its own second try at a play id. An empty reason logs nothing, for a solve that
// was taken.
void dropFront(const std::string& why) {
    auto& s = state();
    s.busy = false;
    s.playRefreshed = false;
    if (s.queue.empty()) return;
    if (!why.empty()) log("the solve of " + s.queue.front().date + " " + why + "; it leaves the queue");
    s.queue.erase(s.queue.begin());
    save();
}

std::string apiUrl(const std::string& date, const char* what) {
    return state().base + "/api/daily/" + date + "/" + what;
}

// Runs the answer only if nothing was reset or configured anew meanwhile.
std::function<void(const net::Response&)> current(std::function<void(const net::Response&)> answer) {
    // The generation is captured when the request is made and compared when the answer arrives.
    return [generation = state().generation, answer = std::move(answer)](const net::Response& response) {
        if (state().generation == generation) answer(response);
    };
}

// The token must be present, as it is dereferenced here; pump checks that first. The answer
// captures a copy of the date, since the reference points into the queue, which may change before
// then.
void askForPlay(const std::string& date) {
    net::send({.method = "POST",
               .url = apiUrl(date, "plays"),
               .headers = {{"Authorization", "Bearer " + *token()}}},
              current([date](const net::Response& response) {
                  auto& s = state();
                  if (retryable(response)) return waitAndRetry(response);
                  if (response.status != 200) return dropFront("got no play id (" + reasonOf(response) + ")");
                  auto play = parsePlay(response.body);
                  if (!play) return dropFront("got an unreadable play id");
                  // With the id stored and busy cleared, pump now finds the play and posts the
                  // score.
                  s.plays[date] = *play;
                  s.busy = false;
                  pump();
              }));
}

void postScore(const daily_queue::Submission& submission, const std::string& play) {
    const nlohmann::json body{{"play", play}, {"moves", submission.moves}};
    net::send({.method = "POST",
               .url = apiUrl(submission.date, "scores"),
               .headers = {{"Authorization", "Bearer " + *token()}},
               .body = body.dump()},
              current([date = submission.date](const net::Response& response) {
                  auto& s = state();
                  if (retryable(response)) return waitAndRetry(response);
                  if (response.status == 403 && !s.playRefreshed) {
                      // The server's key may have changed since the play id was given: ask once more.
                      s.playRefreshed = true;
                      // Without a stored id pump takes the askForPlay path again.
                      s.plays.erase(date);
                      s.busy = false;
                      return pump();
                  }
                  // A second 403 for the same solve ends here too, so it cannot go round between
                  // the two requests for ever.
                  if (response.status != 200) return dropFront("was refused (" + reasonOf(response) + ")");
                  s.failures = 0;
                  if (auto standing = parseStanding(response.body)) {
                      // Stored before the listener runs, so a listener that calls standing for
                      // this date finds the new value.
                      s.standings[date] = *standing;
                      dropFront("");
                      if (s.listener) s.listener(date, *standing);
                  } else {
                      // The 200 alone counts as taken: the solve is not sent again, and no
                      // standing is kept for it.
                      dropFront("was taken, with an answer that could not be read");
                  }
                  pump();
              }));
}

// Starts the next request, if one may start. The queue is tested before the token, so no token is
// loaded or made while there is nothing to send.
void pump() {
    auto& s = state();
    if (!s.configured || s.busy || timer::isActive(s.retry)) return;
    ensureLoaded();
    if (s.queue.empty() || !token()) return;
    s.busy = true;
    const auto& front = s.queue.front();
    const auto play = s.plays.find(front.date);
    if (play == s.plays.end())
        askForPlay(front.date);
    else
        postScore(front, play->second);
}

// Gives least - 1 for a missing, non-integer or out-of-range value, which parseStanding then
// refuses: -1 for a least of 0, and 0 for a least of 1.
int boundedInt(const nlohmann::json& value, const char* key, int least) {
    const auto found = value.find(key);
    if (found == value.end() || !found->is_number_integer()) return least - 1;
    const auto n = found->get<int64_t>();
    if (n < least || n > std::numeric_limits<int>::max()) return least - 1;
    return static_cast<int>(n);
}

}  // namespace

bool isServerUrl(std::string_view url) {
    if (url.empty()) return true;
#ifdef __EMSCRIPTEN__
    if (url == "/") return true;
#endif
    net::Url parsed;
    if (!net::parseUrl(std::string(url), parsed)) return false;
    // apiUrl appends its path to the base, and after a "?" or "#" that would no longer be part of
    // the path.
    return parsed.path.find_first_of("?#") == std::string::npos;
}

bool configure(const std::string& baseUrl) {
    timer::cancel(state().retry);
    const uint64_t generation = state().generation + 1;
    // The listener is taken out before State is replaced, so it outlives a change of server; play
    // ids and standings do not.
    auto listener = std::move(state().listener);
    state() = State{};
    state().generation = generation;
    state().listener = std::move(listener);
    // State is already cleared, so both cases leave no server: true for an empty URL, false for a
    // malformed one.
    if (baseUrl.empty() || !isServerUrl(baseUrl)) return baseUrl.empty();
    // apiUrl adds its own slash, so trailing ones go. "/" becomes empty, which gives
    // "/api/daily/..." on the page's own origin.
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    state().base = base;
    state().configured = true;
    pump();
    return true;
}

bool enabled() {
    return state().configured;
}

void submit(const std::string& date, const nlohmann::json& moves) {
    auto& s = state();
    if (!s.configured) return;
    if (!daily_queue::isDateForm(date) || !daily_queue::isMoveList(moves)) {
        log("a solve that is not a date and its moves is not sent");
        return;
    }
    // Has to come before the save below, which would otherwise replace the file's waiting solves
    // with this one alone.
    ensureLoaded();
    s.queue.push_back({date, moves});
    // parse rejects a list of more than kMaxEntries, so a longer one would count as broken at the
    // next load.
    if (s.queue.size() > daily_queue::kMaxEntries) {
        log("the queue is full; the solve of " + s.queue.front().date + " leaves it unsent");
        s.queue.erase(s.queue.begin());
    }
    // Written before it is sent: a crash from here on still finds it at the next launch.
    save();
    pump();
}

// Cancels the wait but keeps the count of failures, so if this try fails too the doubling goes on
// from where it was.
void resume() {
    auto& s = state();
    if (!s.configured || s.busy) return;
    timer::cancel(s.retry);
    pump();
}

std::optional<Standing> standing(const std::string& date) {
    const auto found = state().standings.find(date);
    if (found == state().standings.end()) return std::nullopt;
    return found->second;
}

// Standings that arrived earlier are not replayed to a new listener; standing gives those.
void setStandingListener(std::function<void(const std::string& date, const Standing&)> listener) {
    state().listener = std::move(listener);
}

std::optional<std::string> parsePlay(std::string_view body) {
    const auto stored = files::parseJson(body, {.maxBytes = 4096, .maxDepth = 4});
    if (stored.status != files::JsonStatus::Ok || !stored.value.is_object()) return std::nullopt;
    const auto play = stored.value.find("play");
    if (play == stored.value.end() || !play->is_string()) return std::nullopt;
    const auto& text = play->get_ref<const std::string&>();
    const bool hex = text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                     });
    if (!hex) return std::nullopt;
    return text;
}

std::optional<Standing> parseStanding(std::string_view body) {
    const auto stored = files::parseJson(body, {.maxBytes = 4096, .maxDepth = 4});
    if (stored.status != files::JsonStatus::Ok || !stored.value.is_object()) return std::nullopt;
    const auto& value = stored.value;
    Standing standing{.score = boundedInt(value, "score", 0),
                      .best = boundedInt(value, "best", 0),
                      .rank = boundedInt(value, "rank", 1),
                      .players = boundedInt(value, "players", 1),
                      .top = boundedInt(value, "top", 1)};
    // Comparing players with rank also catches a bad player count, whose fallback of 0 is below
    // any valid rank. Rank 3 of 40 passes, rank 41 of 40 does not.
    if (standing.score < 0 || standing.best < 0 || standing.rank < 1 || standing.players < standing.rank ||
        standing.top < 1 || standing.top > 100)
        return std::nullopt;
    return standing;
}

}  // namespace daily_scores
