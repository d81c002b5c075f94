// The network test opens a real connection; only 127.0.0.1 is ever contacted.
#include "services/reachability.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/scene/Runtime.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/World.hpp"

namespace {

// The listener's port is asked for again after close(), so the very number that answered a moment
// ago must now be refused. That shows the answer follows the listener and not the address.
TEST(Reachability, AnOpenLoopbackPortIsReachableAndAClosedOneNot) {
    testsupport::LoopbackListener listener;
    EXPECT_TRUE(reachability::reachable("127.0.0.1", listener.port()));
    EXPECT_TRUE(reachability::reachable("localhost", listener.port())) << "names are resolved";
    listener.close();
    EXPECT_FALSE(reachability::reachable("127.0.0.1", listener.port()));
    EXPECT_FALSE(reachability::reachable("127.0.0.1", testsupport::closedLoopbackPort()));
}

// An empty host answers true, while the ports 0, -1 and 65536 lie just outside the usable range 1
// to 65535 and answer false even for a valid address. The last host fails at name lookup: it holds
// spaces and ends in .invalid, a domain reserved so that it never resolves.
TEST(Reachability, NoHostCountsAsOnlineAndImpossiblePortsAsOffline) {
    EXPECT_TRUE(reachability::reachable("", 80));
    for (int port : {0, -1, 65536}) EXPECT_FALSE(reachability::reachable("127.0.0.1", port)) << port;
    EXPECT_FALSE(reachability::reachable("no such host.invalid", 80));
}

// A listener on 127.0.0.1 whose one-place queue of connections is taken and never accepted: the
// system drops further connection requests, so a connect to it waits until the queue has room.
class BusyLoopbackListener {
  public:
    BusyLoopbackListener() {
        // Zeroed, so the port is 0 and bind() picks a free one. getsockname() then writes the
        // chosen port into the same structure, which serves again as the filler's destination.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        filler_ = socket(AF_INET, SOCK_STREAM, 0);
        // The system completes this connection without an accept(), so the blocking connect
        // returns and its connection stays in the queue, taking the one place.
        if (filler_ < 0 || connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0)
            throw std::runtime_error("cannot fill the queue");
    }
    ~BusyLoopbackListener() {
        // Descriptors that were never opened are still -1 and are skipped, as accepted_ is when
        // makeRoom() was not called.
        for (int fd : {accepted_, filler_, listener_})
            if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptors a second time.
    BusyLoopbackListener(const BusyLoopbackListener&) = delete;
    BusyLoopbackListener& operator=(const BusyLoopbackListener&) = delete;

    int port() const { return port_; }
    // Takes the waiting connection off the queue, so the next request gets in.
    void makeRoom() { accepted_ = accept(listener_, nullptr, nullptr); }

  private:
    int listener_ = -1, filler_ = -1, accepted_ = -1;
    int port_ = 0;
};

// What a check answered, and on which thread.
struct Answer {
    // Empty until the callback runs, which keeps "no answer yet" apart from "answered false".
    // EXPECT_FALSE on this field therefore checks that no answer has come, while EXPECT_EQ with a
    // bool fails on an empty one.
    std::optional<bool> reachable;
    std::thread::id thread;
};

// The callback holds its own share of the answer, so it has somewhere to write however long the
// caller keeps the returned pointer. When check() answers within the call, the answer is already
// filled in on return.
std::shared_ptr<Answer> startCheck(const std::string& host, int port, int timeoutMs) {
    auto answer = std::make_shared<Answer>();
    reachability::check(
        host, port,
        [answer](bool reachable) {
            answer->reachable = reachable;
            answer->thread = std::this_thread::get_id();
        },
        timeoutMs);
    return answer;
}

// Runs frames until the worker's answer has come (the worker connects in real time).
void framesUntilAnswered(testsupport::World& world, const Answer& answer) {
    // The bound gives the worker at least 20 seconds of real time and then ends the loop instead
    // of hanging the run. The caller has to check afterwards that an answer came.
    for (int i = 0; i < 20000 && !answer.reachable; ++i) {
        world.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs each case in a fresh world: three that need the worker, and two that are decided from the
// host or port alone and so answer before check() returns.
TEST(ReachabilityCheck, AnswersOnTheGameThreadInAFrameAfterTheWorkerKnows) {
    testsupport::LoopbackListener open;
    struct Case {
        std::string host;
        int port;
        bool reachable;
        bool withinTheCall;
    };
    const Case cases[] = {
        {"127.0.0.1", open.port(), true, false},
        {"localhost", open.port(), true, false},
        {"127.0.0.1", testsupport::closedLoopbackPort(), false, false},
        {"", 80, true, true},
        {"127.0.0.1", 0, false, true},
    };
    for (const auto& c : cases) {
        testsupport::World world;
        // Counted before the check starts, so the comparison at the end shows whether the poll's
        // own listener has been removed.
        const size_t listeners = runtime::enterFrameCount();
        auto answer = startCheck(c.host, c.port, reachability::kDefaultTimeoutMs);
        EXPECT_EQ(answer->reachable.has_value(), c.withinTheCall) << c.host << ":" << c.port;
        if (!c.withinTheCall) {
            EXPECT_GT(runtime::nextWorkTime(), runtime::now()) << "a waiting check keeps no frames coming";
            EXPECT_LE(runtime::nextWorkTime(), runtime::now() + 50) << "but looks at its worker after 50 ms";
            // 34 ms stop short of the look at 50 ms, and the 17 that follow make 51, just past it.
            // Nothing sleeps in between, so the answer must be there by then however fast the
            // worker was.
            world.advance(34);
            EXPECT_FALSE(answer->reachable) << "answered in the frame at 50 ms, on every run";
            world.advance(17);
        }
        EXPECT_EQ(answer->reachable, c.reachable) << c.host << ":" << c.port;
        // The callback must run on the thread that runs the frames, since game code is not called
        // from the worker.
        EXPECT_EQ(answer->thread, std::this_thread::get_id()) << c.host << ":" << c.port;
        EXPECT_EQ(runtime::enterFrameCount(), listeners) << "the poll goes with its answer";
    }
}

// On a real clock, as in a window, no frame waits for the worker.
TEST(ReachabilityCheck, ASlowCheckDoesNotHoldTheFrames) {
    testsupport::World world;
    runtime::setClock(std::make_unique<runtime::RealClock>());
    BusyLoopbackListener busy;
    // The 60 second timeout is far longer than the first loop, so the missing answer there comes
    // from the blocked connect and not from an expired check.
    auto answer = startCheck("127.0.0.1", busy.port(), 60000);
    const auto before = runtime::frameCount();
    for (int i = 0; i < 30; ++i) {  // 300 ms and more of real time: several looks at the worker
        runtime::frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(runtime::frameCount() - before, 30u);
    EXPECT_FALSE(answer->reachable) << "the connect cannot complete while the queue is full";
    EXPECT_LE(runtime::nextWorkTime(), runtime::now() + 50) << "it keeps looking at its worker";
    // The system repeats a dropped connection request by itself, so the waiting connect succeeds
    // at its next try and not at once. The loop below leaves ample real time for that.
    busy.makeRoom();
    for (int i = 0; i < 20000 && !answer->reachable; ++i) {
        runtime::frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(answer->reachable, true);
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this line and the
    // virtual clock is put back.
    runtime::setClock(std::make_unique<runtime::VirtualClock>());
}

// The second check goes to the same port and starts after the first was cancelled. By the time it
// has answered, the frames have run long enough for the first to have answered too, so an
// untouched flag means something.
TEST(ReachabilityCheck, ACancelledCheckNeverAnswers) {
    testsupport::World world;
    testsupport::LoopbackListener open;
    auto cancelled = std::make_shared<bool>(false);
    auto handle = reachability::check("127.0.0.1", open.port(), [cancelled](bool) { *cancelled = true; });
    ASSERT_NE(handle, 0u);
    reachability::cancel(handle);
    auto kept = startCheck("127.0.0.1", open.port(), reachability::kDefaultTimeoutMs);
    framesUntilAnswered(world, *kept);
    EXPECT_EQ(kept->reachable, true);
    EXPECT_FALSE(*cancelled);
}

}  // namespace
