// The score server's command line, read strictly.
#include <gtest/gtest.h>

#include "server/api/ServerCommandLine.hpp"

namespace {

using scoreapi::readCommandLine;

TEST(ServerCommandLine, DefaultsKeepTheServerOnThisMachineWithItsOwnDatabase) {
    const auto read = readCommandLine({}, "/res");
    ASSERT_TRUE(read.options);
    EXPECT_EQ(read.options->host, "127.0.0.1");
    EXPECT_EQ(read.options->port, 8787);
    EXPECT_EQ(read.options->db, "sqlite:server-data/scores.sqlite3");
    EXPECT_EQ(read.options->resources, "/res");
    EXPECT_EQ(read.options->tokenRate, 30);
    EXPECT_EQ(read.options->addressRate, 600);
}

TEST(ServerCommandLine, EachOptionIsReadAndTheDatabaseFollowsTheDataFolder) {
    const auto read = readCommandLine({"--data", "/srv/d", "--port", "0", "--token-rate", "0",
                                       "--address-rate", "1000000", "--resources", "/r", "--host", "0.0.0.0"},
                                      "/res");
    ASSERT_TRUE(read.options) << read.message;
    EXPECT_EQ(read.options->db, "sqlite:/srv/d/scores.sqlite3");
    EXPECT_EQ(read.options->port, 0);
    EXPECT_EQ(read.options->tokenRate, 0);
    EXPECT_EQ(read.options->addressRate, 1000000);
    EXPECT_EQ(read.options->resources, "/r");
    EXPECT_EQ(read.options->host, "0.0.0.0");
    EXPECT_EQ(readCommandLine({"--db", "postgresql://u@127.0.0.1/s"}, "").options->db,
              "postgresql://u@127.0.0.1/s");
}

TEST(ServerCommandLine, WhatItCannotTakeIsRefusedByName) {
    const struct {
        std::vector<std::string> args;
        std::string names;
    } cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port takes a whole number"},
        {{"--port", "-1"}, "--port takes a whole number"},
        {{"--port", "80x"}, "--port takes a whole number"},
        {{"--token-rate", ""}, "--token-rate takes a whole number"},
        {{"--address-rate", "1000001"}, "--address-rate takes a whole number"},
        {{"--verbose", "1"}, "unknown option --verbose"},
        {{"8787", "--port"}, "unknown option 8787"},
    };
    for (const auto& c : cases) {
        const auto read = readCommandLine(c.args, "");
        EXPECT_FALSE(read.options) << c.names;
        EXPECT_NE(read.message.find(c.names), std::string::npos) << read.message;
    }
    const auto help = readCommandLine({"--port", "1", "--help"}, "");
    EXPECT_TRUE(help.help);
    EXPECT_FALSE(help.options);
}

}  // namespace
