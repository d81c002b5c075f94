#pragma once
// The network test the game services run before they open a screen: a real TCP connection to a
// configured host, closed again at once. No host configured means the build has no test to make,
// so it counts as online.
//   if (!reachability::reachable("example.net", 80, 1500)) showOffline();
#include <string>

namespace reachability {

// How long a connection attempt may take before the host counts as out of reach.
inline constexpr int kDefaultTimeoutMs = 1500;

// Whether a TCP connection to host:port opens within timeoutMs (each resolved address is tried
// in turn while time is left). True at once for an empty host; false for a port outside 1 to
// 65535. The name lookup itself is the system's and is not bounded by the timeout.
bool reachable(const std::string& host, int port, int timeoutMs = kDefaultTimeoutMs);

}  // namespace reachability
