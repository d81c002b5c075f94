#pragma once
// A PostgreSQL server of the tests' own: Debian's server binaries run a temporary cluster that
// listens on 127.0.0.1 at a free port, with a socket folder of its own, and stop at the end of
// the test program. Started when a test first asks for it; never one that may already run.
// As root the server runs as the `postgres` user (initdb refuses root), on a folder it owns.
//   const std::string url = testsupport::postgresCluster().freshDatabase();
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempFolder.hpp"

namespace testsupport {

class PostgresCluster {
  public:
    // Makes and starts the cluster; throws std::runtime_error saying what is missing or failed.
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    int port() const { return port_; }
    // A connection URL for `database` on this cluster.
    std::string url(const std::string& database) const;
    // Makes an empty database no other test has used and answers its URL.
    std::string freshDatabase();
    void stop();
    // Stops the server and starts it again on the same port: every connection to it breaks.
    void restart();

  private:
    // Runs one of the server's programs, as the server's user; throws with its output on failure.
    void runServerProgram(const std::string& program, const std::vector<std::string>& args) const;

    TempFolder folder_{"postgres"};
    std::filesystem::path binaries_;
    bool asServerUser_ = false;
    int port_ = 0;
    bool running_ = false;
    int databases_ = 0;
};

// The test program's cluster, started on the first call and stopped when the program's tests end.
PostgresCluster& postgresCluster();

}  // namespace testsupport
