#pragma once

// The statements both stores run: one schema and one set of queries, written with PostgreSQL's
// numbered parameters ($1, $2, ...); SQLite runs the same text with its own (?1, ?2, ...). Every
// value travels as a bound parameter: no statement is ever built from what a player sent.

#include <cstdint>
#include <string>
#include <vector>

namespace scores::sql {

// The schema this code reads and writes; a database of a later one is refused.
inline constexpr int kSchemaVersion = 1;

// Creates the tables and the ranking index when absent, and the schema's version row.
const std::vector<std::string>& createSchema();
// SELECT version: the one row of the schema's version.
extern const char* const kSchemaVersionQuery;

// $1 date, $2 token hash, $3 name or null, $4 score, $5 moves, $6 stored-at microseconds.
// Inserts a first solve, or keeps the better of the stored best and this one (with its moves and
// time); a given name replaces the stored one. Returns the best.
extern const char* const kSubmit;
// $1 date, $2 score: the number with a strictly higher score, and the number of players.
extern const char* const kStandingCounts;
// $1 date: the number of players.
extern const char* const kPlayers;
// $1 date, $2 token hash: the stored best.
extern const char* const kBestOf;
// $1 date, $2 rows: name and best, the highest first, equal scores by the time they were stored.
extern const char* const kTopRows;

// The same statement in SQLite's parameter form.
std::string forSqlite(const char* statement);

// Microseconds since 1970 UTC for a best being stored now; never less than the last one this
// process handed out, so scores stored one after another keep their order.
std::int64_t storedAtNow();

}  // namespace scores::sql
