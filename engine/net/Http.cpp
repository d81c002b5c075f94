/*
 * Sends HTTP requests in the background and hands their answers back from a per-frame listener.
 * send checks the request, starts a transport and registers the listener; the transport, a worker
 * thread or the page's fetch, ends in finish, which fills a Pending that both sides own. The
 * listener polls that Pending, takes the response out, removes itself and then calls the caller's
 * function. The handle given out is the listener's own, so cancelling stops the polling while the
 * transport still finishes into a Pending that nobody reads.
 */
#include "engine/net/Http.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/scene/Runtime.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <httplib.h>
#endif

namespace net {
namespace {

// How often a waiting request asks for a frame to look at its answer.
constexpr double kPollMs = 50;

// The cast matters because isalnum is undefined for negative values, which a plain char can hold.
// Characters such as '@', '[' and '?' are refused, so a URL with a user name or a bracketed
// address does not parse.
bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// Printable ASCII without spaces: what a path and query may carry once percent-encoded.
bool pathCharacter(char c) {
    return c > 0x20 && c < 0x7f;
}

// What the worker (or the page) leaves for the game's thread.
struct Pending {
    // Guards done and response, which the transport writes and the game's thread reads.
    std::mutex lock;
    bool done = false;
    Response response;
    std::condition_variable finished;
};

// How long a poll may wait for the answer: on a real clock not at all; on a virtual clock the
// first poll waits as long as the request may take, and later ones poll on as on a real clock.
std::chrono::milliseconds answerWait(int timeoutMs, bool firstPoll) {
    if (!firstPoll || !runtime::virtualClock()) return std::chrono::milliseconds(0);
    // The margin lets the transport report its own timeout first: 5000 ms gives a wait of up to
    // 5500 ms, and a negative timeout counts as 0 and gives 500.
    return std::chrono::milliseconds(std::max(timeoutMs, 0) + 500);
}

void finish(const std::shared_ptr<Pending>& pending, Response response) {
    // Response and flag change under one lock, so a poll that sees done also sees the whole
    // response.
    std::lock_guard<std::mutex> hold(pending->lock);
    pending->response = std::move(response);
    pending->done = true;
    pending->finished.notify_all();
}

#ifdef __EMSCRIPTEN__
// Requests the page's fetch has under way, by id; only the game's thread touches it.
std::map<int, std::shared_ptr<Pending>>& inFlight() {
    static std::map<int, std::shared_ptr<Pending>> requests;
    return requests;
}
int nextFetch = 0;

// clang-format off
EM_JS(void, startFetch, (int id, const char* method, const char* url, const char* headers, const char* body,
                         int timeoutMs), {
    const controller = typeof AbortController === 'function' ? new AbortController() : null;
    const timer = setTimeout(function() { if (controller) controller.abort(); }, timeoutMs);
    const options = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)),
                      credentials: 'same-origin', cache: 'no-store' };
    if (options.method !== 'GET') options.body = UTF8ToString(body);
    if (controller) options.signal = controller.signal;
    if (!Module.tessivaAnswers) Module.tessivaAnswers = {};
    fetch(UTF8ToString(url), options)
        .then(function(response) {
            return response.arrayBuffer().then(function(buffer) {
                clearTimeout(timer);
                // A Retry-After given as a date parses to no number and is passed on as 0.
                const retry = parseInt(response.headers.get('Retry-After') || '0', 10);
                // The bytes must be in place before the call below, which copies them out through
                // takeAnswer at once.
                Module.tessivaAnswers[id] = new Uint8Array(buffer);
                Module._tessiva_net_answered(id, response.status, isFinite(retry) ? retry : 0,
                                             buffer.byteLength);
            });
        })
        .catch(function() {
            clearTimeout(timer);
            // Status 0 stands for a failed fetch, a body that could not be read and an abort by
            // the timer alike.
            Module._tessiva_net_answered(id, 0, 0, 0);
        });
});
// Moves the kept bytes of one answer into the program's memory and forgets them on the page. A
// length of 0 just forgets them, and then the target may be null.
EM_JS(void, takeAnswer, (int id, char* into, int length), {
    const bytes = Module.tessivaAnswers[id];
    delete Module.tessivaAnswers[id];
    if (bytes && length > 0) HEAPU8.set(bytes.subarray(0, length), into);
});
// clang-format on

std::string headersJson(const Request& request) {
    // Header names and values are the services' own; quotes and backslashes are escaped all the same.
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            // Control characters are left out, because a JSON string may not hold them unescaped.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
        return out + "\"";
    };
    std::string out = "{" + quoted("Content-Type") + ":" + quoted(request.contentType);
    for (const auto& [name, value] : request.headers) out += "," + quoted(name) + ":" + quoted(value);
    return out + "}";
}
#endif

void startTransport(const Request& request, const std::shared_ptr<Pending>& pending) {
#ifdef __EMSCRIPTEN__
    const int id = ++nextFetch;
    // Entered before the fetch starts, so that its answer finds the request by id.
    inFlight()[id] = pending;
    startFetch(id, request.method.c_str(), request.url.c_str(), headersJson(request).c_str(),
               request.body.c_str(), request.timeoutMs);
#else
    // Detached, so that neither the game's thread nor its exit ever waits for a hanging server;
    // the worker owns everything it reads.
    std::thread([request, pending] { finish(pending, perform(request)); }).detach();
#endif
}

}  // namespace

bool parseUrl(const std::string& text, Url& out) {
    Url url;
    size_t at = 0;
    if (text.starts_with("http://")) {
        url.scheme = "http";
        at = 7;
    } else if (text.starts_with("https://")) {
        url.scheme = "https";
        at = 8;
    } else {
        return false;
    }
    const size_t hostEnd = text.find_first_of(":/", at);
    url.host = text.substr(at, hostEnd == std::string::npos ? std::string::npos : hostEnd - at);
    if (url.host.empty() || url.host.size() > 253 ||
        !std::all_of(url.host.begin(), url.host.end(), hostCharacter))
        return false;
    at = hostEnd == std::string::npos ? text.size() : hostEnd;
    url.port = url.scheme == "https" ? 443 : 80;
    if (at < text.size() && text[at] == ':') {
        const size_t portEnd = text.find('/', at + 1);
        const std::string digits =
            text.substr(at + 1, portEnd == std::string::npos ? std::string::npos : portEnd - at - 1);
        // Five digits at most keep stoi within range; the limits of a port are checked on the
        // number afterwards. A colon with nothing after it is refused.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        url.port = std::stoi(digits);
        if (url.port < 1 || url.port > 65535) return false;
        at = portEnd == std::string::npos ? text.size() : portEnd;
    }
    // The path keeps its query, and a URL that ends after the host or port asks for "/".
    url.path = at < text.size() ? text.substr(at) : "/";
    if (!std::all_of(url.path.begin(), url.path.end(), pathCharacter)) return false;
    out = std::move(url);
    return true;
}

Response perform(const Request& request) {
#ifdef __EMSCRIPTEN__
    (void)request;
    return {};
#else
    Url url;
    // Each failure in here gives an empty response, whose status 0 tells the caller that no answer
    // came.
    if (!parseUrl(request.url, url)) return {};
    const std::string origin = url.scheme + "://" + url.host + ":" + std::to_string(url.port);
    httplib::Client client(origin);
    if (!client.is_valid()) return {};
    // The client takes whole seconds and the rest in microseconds: 2500 ms becomes 2 and 500000. A
    // timeout below 1 ms counts as 1. The same limit is set for connecting, reading and writing
    // separately.
    const auto seconds = std::max(request.timeoutMs, 1) / 1000;
    const auto micros = (std::max(request.timeoutMs, 1) % 1000) * 1000;
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    // A redirect is not followed; its 3xx status goes back to the caller as the answer.
    client.set_follow_location(false);
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers) headers.emplace(name, value);
    httplib::Result result = request.method == "POST"
                                 ? client.Post(url.path, headers, request.body, request.contentType)
                                 : client.Get(url.path, headers);
    if (!result) return {};
    // A body over the limit is not cut short: the whole answer, status included, is dropped.
    if (result->body.size() > kMaxBodyBytes) return {};
    Response response{.status = result->status, .body = result->body};
    const std::string retry = result->get_header_value("Retry-After");
    // Six digits at most keep stoi within range; a date or other text leaves the field at 0.
    if (!retry.empty() && retry.size() <= 6 &&
        std::all_of(retry.begin(), retry.end(), [](char c) { return c >= '0' && c <= '9'; }))
        response.retryAfterSeconds = std::stoi(retry);
    return response;
#endif
}

Handle send(Request request, std::function<void(const Response&)> answer) {
#ifdef __EMSCRIPTEN__
    // In a page a relative path goes to the page's own origin.
    Url checked;
    const bool usable = request.url.starts_with("/")
                            ? std::all_of(request.url.begin(), request.url.end(), pathCharacter)
                            : parseUrl(request.url, checked);
#else
    Url checked;
    const bool usable = parseUrl(request.url, checked);
#endif
    // Method names must match exactly, so "get" is refused. The caller's function then runs before
    // send returns, unlike an ordinary answer, which comes in a later frame.
    if (!usable || (request.method != "GET" && request.method != "POST")) {
        if (answer) answer(Response{});
        return 0;
    }
    auto pending = std::make_shared<Pending>();
    const int timeoutMs = request.timeoutMs;
    startTransport(request, pending);
    // The listener has to remove itself, but its handle is known only once it has been added, so
    // it reads the handle from this shared slot.
    auto handle = std::make_shared<runtime::ListenerHandle>(0);
    // Shared by the listener, which moves it on, and the second function given to addEnterFrame,
    // which reports it as the time of the next poll.
    auto due = std::make_shared<double>(runtime::now() + kPollMs);
    *handle = runtime::addEnterFrame(
        [pending, handle, due, timeoutMs, answer = std::move(answer), polls = 0](double time) mutable {
            if (time < *due) return;
            *due = time + kPollMs;
            std::unique_lock<std::mutex> hold(pending->lock);
            // wait_for gives up the lock while it waits, so the transport can store its answer
            // meanwhile. The poll count is 0 only for the first look.
            pending->finished.wait_for(hold, answerWait(timeoutMs, polls++ == 0),
                                       [&] { return pending->done; });
            if (!pending->done) return;
            const Response response = std::move(pending->response);
            // The lock is released and the listener removed before the caller's function runs, so
            // that function can send a new request and this one cannot answer twice.
            hold.unlock();
            runtime::removeEnterFrame(*handle);
            if (answer) answer(response);
        },
        [due] { return *due; });
    return *handle;
}

void cancel(Handle handle) {
    if (handle) runtime::removeEnterFrame(handle);
}

}  // namespace net

#ifdef __EMSCRIPTEN__
extern "C" {
// The page's fetch has answered request `id`.
EMSCRIPTEN_KEEPALIVE void tessiva_net_answered(int id, int status, int retryAfter, int length) {
    auto& requests = net::inFlight();
    auto found = requests.find(id);
    // An id that is unknown or already answered is ignored; the entry goes with its first answer.
    if (found == requests.end()) return;
    auto pending = found->second;
    requests.erase(found);
    net::Response response{.status = status, .retryAfterSeconds = retryAfter};
    if (length > 0 && static_cast<size_t>(length) <= net::kMaxBodyBytes) {
        response.body.resize(static_cast<size_t>(length));
        net::takeAnswer(id, response.body.data(), length);
    } else if (length > 0) {
        // Too long an answer is forgotten on the page and becomes status 0, as perform does on the
        // desktop.
        net::takeAnswer(id, nullptr, 0);
        response = {};
    }
    net::finish(pending, std::move(response));
}
}
#endif
