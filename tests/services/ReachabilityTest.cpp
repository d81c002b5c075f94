// The network test opens a real connection; only 127.0.0.1 is ever contacted.
#include "services/reachability.hpp"

#include <gtest/gtest.h>

#include "tests/support/ServiceResources.hpp"

namespace {

TEST(Reachability, AnOpenLoopbackPortIsReachableAndAClosedOneNot) {
    testsupport::LoopbackListener listener;
    EXPECT_TRUE(reachability::reachable("127.0.0.1", listener.port()));
    EXPECT_TRUE(reachability::reachable("localhost", listener.port())) << "names are resolved";
    listener.close();
    EXPECT_FALSE(reachability::reachable("127.0.0.1", listener.port()));
    EXPECT_FALSE(reachability::reachable("127.0.0.1", testsupport::closedLoopbackPort()));
}

TEST(Reachability, NoHostCountsAsOnlineAndImpossiblePortsAsOffline) {
    EXPECT_TRUE(reachability::reachable("", 80));
    for (int port : {0, -1, 65536}) EXPECT_FALSE(reachability::reachable("127.0.0.1", port)) << port;
    EXPECT_FALSE(reachability::reachable("no such host.invalid", 80));
}

}  // namespace
