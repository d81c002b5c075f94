#pragma once
// The network test the game services run before they open a screen: a real TCP connection to a
// configured host, closed again at once. No host configured means the build has no test to make,
// so it counts as online. The game asks through check, which waits on a worker thread: a name
// lookup can hang for as long as the system's resolver likes, and the game's frames go on meanwhile.
//   reachability::check("example.net", 80, [](bool online) { if (!online) showOffline(); });
#include <cstdint>
#include <functional>
#include <string>

namespace reachability {

// How long a connection attempt may take before the host counts as out of reach.
inline constexpr int kDefaultTimeoutMs = 1500;

// Whether a TCP connection to host:port opens within timeoutMs (each resolved address is tried
// in turn while time is left). True at once for an empty host; false for a port outside 1 to
// 65535. The name lookup itself is the system's and is not bounded by the timeout.
bool reachable(const std::string& host, int port, int timeoutMs = kDefaultTimeoutMs);

// A check under way; 0 for none.
using CheckHandle = uint64_t;

// Runs reachable() on a worker thread and gives its answer on the game's thread, in a frame after
// it is known: a per-frame listener looks 50 ms after the start and every 50 ms after that (asking
// for those frames, so a sleeping window still hears it). On a virtual clock the first of those
// frames waits for the worker (virtual time lends it none), as long as a connect may take, so the
// answer comes there on every run. An empty host or an impossible port has nothing to wait for:
// answered within the call, returning 0. A world reset drops the answer.
CheckHandle check(const std::string& host, int port, std::function<void(bool reachable)> answer,
                  int timeoutMs = kDefaultTimeoutMs);
// Drops a check's answer; its worker ends on its own, within the timeout once the lookup returns.
void cancel(CheckHandle handle);

}  // namespace reachability
