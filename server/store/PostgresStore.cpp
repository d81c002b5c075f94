#include "server/store/PostgresStore.hpp"

#include <pqxx/pqxx>

#include <utility>

#include "server/store/Ranking.hpp"
#include "server/store/StoreSql.hpp"

namespace scores {

namespace {

// Connections kept open at most; a caller past them waits for one to come back.
constexpr std::size_t kMostConnections = 16;
// A schema being made by two servers at once is made by one: both take this lock first.
constexpr std::int64_t kSchemaLock = 0x7e551a3;

}  // namespace

// One connection with the store's statements prepared on it.
class PostgresConnection {
  public:
    explicit PostgresConnection(const std::string& url) : connection(url) {
        // "already exists, skipping" and the like are not worth a line on the server's error output.
        pqxx::nontransaction quiet(connection);
        quiet.exec0("SET client_min_messages TO WARNING");
        connection.prepare("submit", sql::kSubmit);
        connection.prepare("standing", sql::kStandingCounts);
        connection.prepare("players", sql::kPlayers);
        connection.prepare("best", sql::kBestOf);
        connection.prepare("top", sql::kTopRows);
    }

    pqxx::connection connection;
};

namespace {

Standing standingIn(pqxx::transaction_base& transaction, const std::string& date, int best) {
    const pqxx::row counts = transaction.exec_prepared1("standing", date, best);
    return standingOf(best, counts[0].as<std::int64_t>(), counts[1].as<std::int64_t>());
}

// Runs `work` on a pooled connection. A connection found broken (the database restarted since it
// was opened) is dropped with the idle ones and the work runs once more on a new one: both kinds
// of work are safe to repeat, a submit being idempotent. Every other failure is the caller's as a
// StoreError.
template <class Work>
auto withConnection(ConnectionPool<PostgresConnection>& pool, Work&& work) {
    for (int attempt = 0;; ++attempt) {
        try {
            auto lease = pool.take();
            try {
                return work(lease->connection);
            } catch (const pqxx::broken_connection&) {
                lease.discard();
                pool.dropIdle();
                throw;
            } catch (const pqxx::in_doubt_error&) {
                lease.discard();
                pool.dropIdle();
                throw;
            }
        } catch (const pqxx::broken_connection& broken) {
            if (attempt == 0) continue;
            throw StoreError(std::string("score store: the database connection failed: ") + broken.what());
        } catch (const pqxx::in_doubt_error& doubt) {
            if (attempt == 0) continue;
            throw StoreError(std::string("score store: a commit's outcome is unknown: ") + doubt.what());
        } catch (const StoreError&) {
            throw;
        } catch (const std::exception& failure) {
            throw StoreError(std::string("score store: ") + failure.what());
        }
    }
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url)
    : url_(url), pool_([this] { return std::make_unique<PostgresConnection>(url_); }, kMostConnections) {
    withConnection(pool_, [](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        transaction.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
        for (const auto& text : sql::createSchema()) transaction.exec0(text);
        const pqxx::row version = transaction.exec1(sql::kSchemaVersionQuery);
        if (version[0].is_null() || version[0].as<int>() != sql::kSchemaVersion)
            throw StoreError("score store: the database holds a schema this server does not know");
        transaction.commit();
        return 0;
    });
}

PostgresStore::~PostgresStore() = default;

Stored PostgresStore::submit(const Submission& submission) {
    return withConnection(pool_, [&](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        const pqxx::row best =
            submission.name
                ? transaction.exec_prepared1("submit", submission.date, submission.tokenHash,
                                             *submission.name, submission.score, submission.moves,
                                             sql::storedAtNow())
                : transaction.exec_prepared1("submit", submission.date, submission.tokenHash, nullptr,
                                             submission.score, submission.moves, sql::storedAtNow());
        Stored stored{.best = best[0].as<int>(), .standing = {}};
        stored.standing = standingIn(transaction, submission.date, stored.best);
        transaction.commit();
        return stored;
    });
}

Board PostgresStore::board(const std::string& date, const std::optional<std::string>& tokenHash) {
    return withConnection(pool_, [&](pqxx::connection& connection) {
        // One snapshot: the counts and the rows come from the same moment.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> transaction(connection);
        Board answer;
        answer.players = static_cast<int>(transaction.exec_prepared1("players", date)[0].as<std::int64_t>());
        std::vector<std::pair<std::optional<std::string>, int>> ordered;
        for (const auto& row : transaction.exec_prepared("top", date, kTopRows)) {
            std::optional<std::string> name;
            if (!row[0].is_null()) name = row[0].as<std::string>();
            ordered.emplace_back(std::move(name), row[1].as<int>());
        }
        answer.top = rankRows(std::move(ordered));
        if (tokenHash) {
            const pqxx::result best = transaction.exec_prepared("best", date, *tokenHash);
            if (!best.empty()) answer.you = standingIn(transaction, date, best[0][0].as<int>());
        }
        transaction.commit();
        return answer;
    });
}

}  // namespace scores
