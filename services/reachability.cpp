#include "services/reachability.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "engine/scene/Runtime.hpp"

namespace reachability {
namespace {

using Clock = std::chrono::steady_clock;

struct AddressList {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Closes the socket on every way out.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A non-blocking connect, waited for until the deadline, so an unanswering host cannot hold the
// game's thread for the system's own connect timeout (minutes).
bool connects(const addrinfo& address, Clock::time_point deadline) {
    Socket s{
        socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol)};
    if (s.fd < 0) return false;
    if (connect(s.fd, address.ai_addr, address.ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd waiting{.fd = s.fd, .events = POLLOUT, .revents = 0};
    int ready;
    do {
        ready = poll(&waiting, 1, remainingMs(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// How often a waiting check asks for a frame to look at its worker.
constexpr double kPollMs = 50;

// How long a poll may wait for the worker. On a real clock not at all. A virtual clock lends the
// worker no time between frames, so there the check takes one poll of virtual time and that frame
// waits for its worker (as long as a connect may take, past which it polls on as on a real clock):
// scripts and tests then see the answer in the same frame on every run.
std::chrono::milliseconds workerWait(int timeoutMs, bool firstPoll) {
    if (!firstPoll || !runtime::virtualClock()) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::max(timeoutMs, 0) + 500);
}

}  // namespace

bool reachable(const std::string& host, int port, int timeoutMs) {
    if (host.empty()) return true;
    if (port < 1 || port > 65535) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    std::unique_ptr<addrinfo, AddressList> list(found);
    for (const addrinfo* address = found; address && remainingMs(deadline) > 0; address = address->ai_next) {
        if (connects(*address, deadline)) return true;
    }
    return false;
}

CheckHandle check(const std::string& host, int port, std::function<void(bool reachable)> answer,
                  int timeoutMs) {
    if (host.empty() || port < 1 || port > 65535) {
        if (answer) answer(host.empty());
        return 0;
    }
    std::promise<bool> result;
    auto known = std::make_shared<std::future<bool>>(result.get_future());
    // Detached, so that neither the game's thread nor its exit ever waits for a hanging lookup;
    // the worker owns everything it reads.
    std::thread([host, port, timeoutMs, result = std::move(result)]() mutable {
        result.set_value(reachable(host, port, timeoutMs));
    }).detach();
    auto handle = std::make_shared<runtime::ListenerHandle>(0);
    auto due = std::make_shared<double>(runtime::now() + kPollMs);
    *handle = runtime::addEnterFrame(
        [known, handle, due, timeoutMs, answer = std::move(answer), polls = 0](double time) mutable {
            if (time < *due) return;
            *due = time + kPollMs;
            if (known->wait_for(workerWait(timeoutMs, polls++ == 0)) != std::future_status::ready) return;
            runtime::removeEnterFrame(*handle);
            const bool reachable = known->get();
            if (answer) answer(reachable);
        },
        [due] { return *due; });
    return *handle;
}

void cancel(CheckHandle handle) {
    runtime::removeEnterFrame(handle);
}

}  // namespace reachability
