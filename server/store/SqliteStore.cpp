/*
 * Keeps scores in one SQLite file through a pool of connections, each with its own cache of
 * prepared statements. A submit takes the writer mutex, then a connection, then an immediate
 * transaction; a board read takes a connection and a deferred transaction. Statement objects
 * borrow handles from the cache and reset them at the end of their scope. Locals are declared so
 * that unwinding resets statements first, then rolls back an uncommitted transaction, and lets go
 * of the connection last.
 */
#include "server/store/SqliteStore.hpp"

#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>

#include "server/store/Ranking.hpp"
#include "server/store/StoreSql.hpp"

namespace scores {

namespace {

// Long enough for another process's write to finish; a database still locked then is an error.
constexpr int kBusyTimeoutMs = 10000;
// Connections kept open at most: one per thread at work, readers run side by side.
constexpr std::size_t kMostConnections = 32;

// The message is the latest error on db, so call this before another SQLite call on the same
// connection replaces it.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreError("score store: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// One open database with its statements prepared once.
class SqliteConnection {
  public:
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use one at
    // the same time.
    explicit SqliteConnection(const std::filesystem::path& file) {
        // No URI forms and no shared cache: the path is a plain file name.
        const int opened = sqlite3_open_v2(
            file.c_str(), &db_,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
            nullptr);
        if (opened != SQLITE_OK) {
            // A failed open usually still yields a handle. It holds the message, which is copied
            // before the close frees it.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("score store: cannot open " + file.string() + ": " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Set before the journal mode, because that change can itself meet another process's lock.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        try {
            // The log mode answers the mode it is in; a file system without shared memory stays
            // in another, and the store would not be what it says.
            std::optional<std::string> mode;
            {
                Statement journal(*this, "PRAGMA journal_mode=WAL");
                if (journal.step()) mode = journal.text(0);
            }
            if (mode != "wal")
                throw StoreError("score store: " + file.string() + " cannot use a write-ahead log");
            // In WAL mode FULL syncs the log at each commit; NORMAL could lose the latest commits
            // in a power cut.
            run("PRAGMA synchronous=FULL");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() {
        // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
        for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* db() { return db_; }

    // Runs a fixed statement (no parameters), stepping through any rows it returns.
    void run(const std::string& text) {
        // The handle stays in the cache afterwards, so repeated texts such as BEGIN and COMMIT are
        // prepared once per connection.
        Statement statement(*this, text);
        while (statement.step()) {
        }
    }

    // A prepared statement in use: reset and cleared of its bindings when done with, so the
    // connection can run it again.
    class Statement {
      public:
        // Two live Statements with the same text on one connection would share a handle, with its
        // cursor and bindings, so the first must end before the second starts.
        Statement(SqliteConnection& connection, const std::string& text)
            : db_(connection.db_), statement_(connection.prepared(text)) {}
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement() {
            // The result of the reset repeats an error that step has already reported, so it is
            // ignored. Without the reset, a half-read SELECT would hold its read snapshot open.
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }

        // Parameter indexes start at 1, while the columns read below start at 0. SQLITE_TRANSIENT
        // makes SQLite copy the text, so the caller's string need not outlive the call.
        void bind(int index, const std::string& text) {
            check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT));
        }
        // An absent name is bound as NULL, which COALESCE in the submit statement takes as keeping
        // the stored name.
        void bind(int index, const std::optional<std::string>& text) {
            if (text)
                bind(index, *text);
            else
                check(sqlite3_bind_null(statement_, index));
        }
        void bind(int index, std::int64_t value) { check(sqlite3_bind_int64(statement_, index, value)); }

        // True while there is a row to read.
        bool step() {
            const int stepped = sqlite3_step(statement_);
            if (stepped == SQLITE_ROW) return true;
            if (stepped == SQLITE_DONE) return false;
            // A lock that outlasts the busy timeout ends up here too, as a StoreError.
            fail(db_, "a statement failed");
        }

        std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
        std::optional<std::string> text(int column) {
            if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
            // The bytes are copied because SQLite's pointer lasts only until the next step or
            // reset. The length is asked for after the text, so it counts the UTF-8 form.
            return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
        }

      private:
        void check(int result) {
            if (result != SQLITE_OK) fail(db_, "cannot bind a value");
        }

        sqlite3* db_;
        sqlite3_stmt* statement_;
    };

    // A transaction that rolls back unless committed.
    class Transaction {
      public:
        Transaction(SqliteConnection& connection, bool writing) : connection_(connection) {
            // IMMEDIATE takes the write lock up front, where the busy timeout can wait for it. A
            // transaction that began by reading could fail at once on its first write if another
            // writer had committed since.
            connection_.run(writing ? "BEGIN IMMEDIATE" : "BEGIN");
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction() {
            // Calls sqlite3_exec rather than run, which can throw: this may execute while another
            // exception is unwinding.
            if (open_) sqlite3_exec(connection_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void commit() {
            connection_.run("COMMIT");
            // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
            open_ = false;
        }

      private:
        SqliteConnection& connection_;
        bool open_ = true;
    };

  private:
    // Finds the handle by the statement's full text, or compiles and keeps it. The connection owns
    // it until it closes, so callers must not finalize it.
    sqlite3_stmt* prepared(const std::string& text) {
        auto found = statements_.find(text);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            fail(db_, "cannot prepare a statement");
        statements_.emplace(text, statement);
        return statement;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

namespace {

const std::string& statement(const char* shared) {
    // Each shared statement in SQLite's form, made once.
    static std::mutex mutex;
    // Keyed by pointer, not by content, which suits the constants passed in. Map entries do not
    // move and are not changed once filled, so the returned reference stays good after the lock is
    // released.
    static std::map<const char*, std::string> forms;
    std::lock_guard lock(mutex);
    auto [found, added] = forms.try_emplace(shared);
    if (added) found->second = sql::forSqlite(shared);
    return found->second;
}

// Must run inside the caller's transaction, so that the counts match the best it was given. With
// bests 90, 90 and 80 on a date, a best of 80 has 2 higher of 3 players: rank 3, top 100.
Standing standingIn(SqliteConnection& connection, const std::string& date, int best) {
    SqliteConnection::Statement counts(connection, statement(sql::kStandingCounts));
    counts.bind(1, date);
    counts.bind(2, std::int64_t{best});
    if (!counts.step()) throw StoreError("score store: no counts");
    return standingOf(best, counts.integer(0), counts.integer(1));
}

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file)
    : file_(file), pool_([this] { return std::make_unique<SqliteConnection>(file_); }, kMostConnections) {
    auto connection = pool_.take();
    // A writing transaction makes a second process starting on the same file wait, and then find
    // the schema already there.
    SqliteConnection::Transaction transaction(*connection, true);
    for (const auto& text : sql::createSchema()) connection->run(text);
    SqliteConnection::Statement version(*connection, sql::kSchemaVersionQuery);
    // Throwing here leaves the transaction uncommitted, so a database with another version keeps
    // none of the changes made above.
    if (!version.step() || version.integer(0) != sql::kSchemaVersion)
        throw StoreError("score store: " + file_.string() + " holds a schema this server does not know");
    transaction.commit();
}

SqliteStore::~SqliteStore() = default;

Stored SqliteStore::submit(const Submission& submission) {
    // Writers of this process queue here rather than in SQLite's busy waits.
    std::lock_guard writing(writing_);
    // Taken after the mutex, so writers waiting their turn do not tie up connections that readers
    // could use.
    auto connection = pool_.take();
    SqliteConnection::Transaction transaction(*connection, true);
    int best = 0;
    {
        SqliteConnection::Statement submit(*connection, statement(sql::kSubmit));
        submit.bind(1, submission.date);
        submit.bind(2, submission.tokenHash);
        submit.bind(3, submission.name);
        submit.bind(4, std::int64_t{submission.score});
        submit.bind(5, submission.moves);
        submit.bind(6, sql::storedAtNow());
        if (!submit.step()) throw StoreError("score store: the submit returned nothing");
        best = static_cast<int>(submit.integer(0));
        // Steps past the RETURNING row so that the statement runs to its end before the counts are
        // read.
        while (submit.step()) {
        }
    }
    // Ranks the stored best, not the score just sent: a 70 sent after a 90 still reports the
    // standing of 90.
    Stored stored{.best = best, .standing = standingIn(*connection, submission.date, best)};
    transaction.commit();
    return stored;
}

Board SqliteStore::board(const std::string& date, const std::optional<std::string>& tokenHash) {
    auto connection = pool_.take();
    // One read transaction: the counts and the rows come from the same moment.
    SqliteConnection::Transaction transaction(*connection, false);
    Board answer;
    {
        SqliteConnection::Statement players(*connection, statement(sql::kPlayers));
        players.bind(1, date);
        // COUNT gives a row even for an unknown date, which therefore reports 0 players.
        if (players.step()) answer.players = static_cast<int>(players.integer(0));
    }
    {
        SqliteConnection::Statement top(*connection, statement(sql::kTopRows));
        top.bind(1, date);
        top.bind(2, std::int64_t{kTopRows});
        std::vector<std::pair<std::optional<std::string>, int>> ordered;
        while (top.step()) ordered.emplace_back(top.text(0), static_cast<int>(top.integer(1)));
        // rankRows compares neighbouring rows only, so it depends on the query's descending order.
        answer.top = rankRows(std::move(ordered));
    }
    if (tokenHash) {
        std::optional<int> best;
        {
            SqliteConnection::Statement bestOf(*connection, statement(sql::kBestOf));
            bestOf.bind(1, date);
            bestOf.bind(2, *tokenHash);
            if (bestOf.step()) best = static_cast<int>(bestOf.integer(0));
        }
        // A token with no score on the date leaves `you` unset, which is not an error.
        if (best) answer.you = standingIn(*connection, date, *best);
    }
    transaction.commit();
    return answer;
}

}  // namespace scores
