/*
 * Runs a private PostgreSQL server through its own command-line programs, each started as a child
 * process whose non-zero exit becomes an exception. Construction finds the binaries, initialises a
 * data folder inside the temporary folder and starts the server on a free port, trying again when
 * a start fails. Tests share one lazily made instance, from which each asks for databases of its
 * own. A googletest environment destroys that instance after the last test, which stops the
 * server.
 */
#include "tests/support/PostgresCluster.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <pqxx/pqxx>
#include <stdexcept>
#include <vector>

#include "tests/support/Process.hpp"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// The server's programs: the newest of Debian's installed major versions.
fs::path findBinaries() {
    std::vector<fs::path> found;
    // With an error code, a missing folder gives an empty loop instead of a filesystem exception,
    // so the clearer message below is the one thrown.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb") && fs::exists(entry.path() / "bin" / "pg_ctl"))
            found.push_back(entry.path() / "bin");
    if (found.empty())
        throw std::runtime_error(
            "PostgreSQL's server programs are missing (/usr/lib/postgresql/*/bin/initdb and pg_ctl): "
            "install Debian's postgresql package (./tessiva setup does)");
    // Compares the version folders as numbers: 9 sorts before 15, whereas as text "9" would come
    // last and be picked as the newest.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoi(a.parent_path().filename().string()) <
               std::stoi(b.parent_path().filename().string());
    });
    return found.back();
}

// A port nothing listens on just now: the system's pick for a socket bound to port 0.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) throw std::runtime_error("cannot open a socket to find a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // After the bind, getsockname overwrites the zero port with the one the system chose, in
    // network byte order. The result is kept in a flag so that the socket is closed before a
    // failure is thrown.
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    if (!bound) throw std::runtime_error("cannot find a free port on 127.0.0.1");
    return ntohs(address.sin_port);
}

// Gives the folder to the server's user.
void handOver(const fs::path& path, const passwd& user) {
    if (::chown(path.c_str(), user.pw_uid, user.pw_gid) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to the postgres user");
}

}  // namespace

PostgresCluster::PostgresCluster() : binaries_(findBinaries()) {
    const fs::path data = folder_.file("data"), sockets = folder_.file("sockets");
    fs::create_directory(sockets);
    // This has to be settled before initdb runs, since runServerProgram reads the flag. The
    // sockets folder already exists and chown does not descend, so it is handed over separately;
    // the data folder is created later by initdb, already as the server's user.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user)
            throw std::runtime_error(
                "running as root, and there is no postgres user to run PostgreSQL's server as "
                "(Debian's postgresql package makes it)");
        asServerUser_ = true;
        handOver(folder_.path(), *user);
        handOver(sockets, *user);
    }
    // The user name matches the one in url(), and trust authentication is why that URL needs no
    // password. The C locale keeps sorting independent of the machine, and skipping the sync saves
    // time on data that is thrown away.
    runServerProgram("initdb", {"--pgdata=" + data.string(), "--username=tessiva", "--auth=trust",
                                "--encoding=UTF8", "--locale=C", "--no-sync"});
    // Another program may take the free port between the look and the start: then another port.
    std::string failures;
    // Any failed start uses up one of the five attempts, whatever its cause, and its message is
    // kept, so the final exception shows them all.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freePort();
        try {
            // The whole options text is a single argument that pg_ctl passes on to the server. The
            // socket folder is set so that the server does not need write access to the system's
            // default one.
            runServerProgram("pg_ctl",
                             {"--pgdata=" + data.string(), "--log=" + folder_.file("server.log").string(),
                              "--wait", "--timeout=120",
                              "--options=-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port_) +
                                  " -c unix_socket_directories=" + sockets.string() +
                                  " -c max_connections=60 -c shared_buffers=16MB",
                              "start"});
            running_ = true;
        } catch (const std::exception& failure) {
            failures += failure.what();
            failures += "\n";
        }
    }
    if (!running_) throw std::runtime_error("PostgreSQL's test server did not start:\n" + failures);
}

PostgresCluster::~PostgresCluster() {
    stop();
}

void PostgresCluster::stop() {
    if (!running_) return;
    // Cleared before the attempt, so a later call, including the destructor's, does nothing even
    // if this stop fails.
    running_ = false;
    // The destructor calls this, and an exception leaving a destructor would end the program, so a
    // failure is reported to googletest instead. Fast mode disconnects clients rather than waiting
    // for them to leave.
    try {
        runServerProgram("pg_ctl",
                         {"--pgdata=" + folder_.file("data").string(), "--mode=fast", "--wait", "stop"});
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
}

void PostgresCluster::restart() {
    // No options are given because pg_ctl restart reuses those of the previous start, which keeps
    // the port and so the URLs already handed out. Unlike stop(), a failure here throws.
    runServerProgram("pg_ctl", {"--pgdata=" + folder_.file("data").string(),
                                "--log=" + folder_.file("server.log").string(), "--mode=fast", "--wait",
                                "--timeout=120", "restart"});
}

std::string PostgresCluster::url(const std::string& database) const {
    return "postgresql://tessiva@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::freshDatabase() {
    // The name is this program's own counter, never anything a test was handed.
    const std::string name = "scores_" + std::to_string(++databases_);
    // Connects to the database that initdb always creates, since a new one can only be made from
    // an existing one. PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the
    // nontransaction.
    pqxx::connection connection(url("postgres"));
    pqxx::nontransaction statement(connection);
    statement.exec0("CREATE DATABASE " + name);
    return url(name);
}

void PostgresCluster::runServerProgram(const std::string& program,
                                       const std::vector<std::string>& args) const {
    const std::string path = (binaries_ / program).string();
    std::vector<std::string> command;
    std::string runner = path;
    if (asServerUser_) {
        runner = "/usr/sbin/runuser";
        // The double dash ends runuser's own options, so those appended below reach the server
        // program.
        command = {"-u", "postgres", "--", path};
    }
    command.insert(command.end(), args.begin(), args.end());
    // The server's programs look for each other beside themselves and take no locale from here.
    const ProcessResult result = runProcess(runner, command, {{"LC_ALL", "C"}, {"PGDATA", ""}});
    // A timeout or a death by signal leaves the exit code at -1, so those throw here as well.
    if (result.exitCode != 0)
        throw std::runtime_error(program + " failed (exit " + std::to_string(result.exitCode) + "):\n" +
                                 result.out + result.err);
}

namespace {

std::unique_ptr<PostgresCluster>& theCluster() {
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

// Stops the cluster when the program's tests are done, if one was started.
class StopCluster : public ::testing::Environment {
  public:
    void TearDown() override { theCluster().reset(); }
};

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object. If no test asked for a cluster, its teardown resets an empty pointer.
[[maybe_unused]] const auto* const kStopCluster = ::testing::AddGlobalTestEnvironment(new StopCluster);

}  // namespace

PostgresCluster& postgresCluster() {
    auto& cluster = theCluster();
    // If the constructor throws, the pointer stays empty and the next call tries again from the
    // start.
    if (!cluster) cluster = std::make_unique<PostgresCluster>();
    return *cluster;
}

}  // namespace testsupport
