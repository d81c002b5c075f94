#pragma once
// HTTP requests the game's services make, answered on the game's thread. On the desktop a worker
// thread sends each request (the frames go on meanwhile); in a browser the page's fetch does. The
// answer comes in a frame after it is known, never on the worker: a per-frame listener looks 50 ms
// after the start and every 50 ms after that. On a virtual clock the first look waits for the
// request (virtual time lends it none), up to its timeout, so scripts see the answer in the same
// frame on every run. A world reset drops the answers still to come.
//   net::send({.method = "POST", .url = "http://127.0.0.1:8080/api/x", .body = "{}"},
//             [](const net::Response& r) { if (r.status == 200) use(r.body); });
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// How long a request may take, connecting and answering, before it counts as unanswered.
inline constexpr int kDefaultTimeoutMs = 5000;
// The most of an answer's body that is kept; a longer answer counts as unanswered.
inline constexpr size_t kMaxBodyBytes = 64u << 10;

struct Request {
    std::string method = "GET";  // GET or POST
    // "http://host[:port]/path", or in a browser a path on the page's own origin ("/api/...").
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};
    std::string contentType = "application/json";
    int timeoutMs = kDefaultTimeoutMs;
};

struct Response {
    int status = 0;  // the HTTP status; 0 when no answer came (no network, refused, timed out)
    std::string body{};
    int retryAfterSeconds = 0;  // a whole-seconds Retry-After header, else 0
};

// A request under way; 0 for none.
using Handle = uint64_t;

// Sends the request; `answer` runs on the game's thread once. A URL the transport cannot take is
// answered with status 0 in the call itself, returning 0.
Handle send(Request request, std::function<void(const Response&)> answer);
// Drops a request's answer; the request itself ends on its own, within its timeout.
void cancel(Handle handle);

// The blocking transport behind send on the desktop (a worker thread calls it).
Response perform(const Request& request);

// The parts of an absolute http URL; nothing for another scheme or a malformed one.
struct Url {
    std::string scheme, host;
    int port = 0;
    std::string path;  // starts with "/"
};
bool parseUrl(const std::string& text, Url& out);

}  // namespace net
