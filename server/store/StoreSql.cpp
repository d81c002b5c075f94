/*
 * Holds the SQL that both stores run, and the clock that stamps each submission. The texts are
 * constants with numbered parameters, which forSqlite rewrites for SQLite. The stamp from
 * storedAtNow is bound to the submit statement, and the top list later uses it to order equal
 * scores.
 */
#include "server/store/StoreSql.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace scores::sql {

// Run in order, since the index and the version row need their tables. Each statement does nothing
// when its object or row exists, so the list can run at every start.
const std::vector<std::string>& createSchema() {
    static const std::vector<std::string> statements = {
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
        // One row per player and date: the best score, the moves that made it and when it was
        // first stored (microseconds since 1970 UTC), which orders equal scores on the board.
        "CREATE TABLE IF NOT EXISTS scores ("
        " play_date TEXT NOT NULL,"
        " token_hash TEXT NOT NULL,"
        " name TEXT,"
        " best INTEGER NOT NULL,"
        " moves TEXT NOT NULL,"
        " stored_at BIGINT NOT NULL,"
        " PRIMARY KEY (play_date, token_hash))",
        "CREATE INDEX IF NOT EXISTS scores_ranking ON scores (play_date, best DESC, stored_at)",
        "INSERT INTO schema_version (version) SELECT " + std::to_string(kSchemaVersion) +
            " WHERE NOT EXISTS (SELECT 1 FROM schema_version)",
    };
    return statements;
}

// MAX returns exactly one row even from an empty table, where its value is NULL.
const char* const kSchemaVersionQuery = "SELECT MAX(version) FROM schema_version";

// The right-hand sides all read the row as it was, so each CASE compares with the old best.
const char* const kSubmit =
    "INSERT INTO scores (play_date, token_hash, name, best, moves, stored_at)"
    " VALUES ($1, $2, $3, $4, $5, $6)"
    " ON CONFLICT (play_date, token_hash) DO UPDATE SET"
    " name = COALESCE(excluded.name, scores.name),"
    " moves = CASE WHEN excluded.best > scores.best THEN excluded.moves ELSE scores.moves END,"
    " stored_at = CASE WHEN excluded.best > scores.best THEN excluded.stored_at ELSE scores.stored_at END,"
    " best = CASE WHEN excluded.best > scores.best THEN excluded.best ELSE scores.best END"
    " RETURNING best";

// Equal scores are left out of the first count, which is what lets them share a rank.
const char* const kStandingCounts =
    "SELECT (SELECT COUNT(*) FROM scores WHERE play_date = $1 AND best > $2),"
    " (SELECT COUNT(*) FROM scores WHERE play_date = $1)";

const char* const kPlayers = "SELECT COUNT(*) FROM scores WHERE play_date = $1";

const char* const kBestOf = "SELECT best FROM scores WHERE play_date = $1 AND token_hash = $2";

// The token hash settles ties in both score and time, so the order and the cut at the limit are
// the same on every read.
const char* const kTopRows =
    "SELECT name, best FROM scores WHERE play_date = $1"
    " ORDER BY best DESC, stored_at ASC, token_hash ASC LIMIT $2";

std::string forSqlite(const char* statement) {
    std::string text = statement;
    // Turns $1 into ?1. Every dollar sign is replaced, so a statement must use it for parameters
    // alone.
    std::replace(text.begin(), text.end(), '$', '?');
    return text;
}

std::int64_t storedAtNow() {
    static std::atomic<std::int64_t> last{0};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    std::int64_t previous = last.load();
    // One more than the last stamp when the clock stands still or steps back: after 1000, a clock
    // reading of 990 gives 1001. If another thread got in first, the failed exchange reloads
    // previous and the value is worked out again, so no two calls in this process share a stamp.
    std::int64_t next = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, next)) next = std::max(now, previous + 1);
    return next;
}

}  // namespace scores::sql
