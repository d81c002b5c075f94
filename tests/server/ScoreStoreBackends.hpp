#pragma once
// The two score stores as the shared store tests open them, each with a look into its database
// through the database's own client (the moves kept with a best are not part of the store's
// answers). Every look is a bound-parameter query.
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>

#include "server/store/ScoreStore.hpp"
#include "tests/support/PostgresCluster.hpp"
#include "tests/support/TempFolder.hpp"

namespace storetests {

// An SQLite store in a folder of the test's own.
class SqliteBackend {
  public:
    static constexpr const char* kName = "Sqlite";

    SqliteBackend() : url_("sqlite:" + folder_.file("scores.db").string()) {}
    const std::string& url() const { return url_; }
    std::filesystem::path file() const { return folder_.file("scores.db"); }

    std::optional<std::string> movesOf(const std::string& date, const std::string& tokenHash) const {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot open the store's file");
        }
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT moves FROM scores WHERE play_date = ?1 AND token_hash = ?2", -1,
                           &query, nullptr);
        sqlite3_bind_text(query, 1, date.data(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 2, tokenHash.data(), static_cast<int>(tokenHash.size()), SQLITE_TRANSIENT);
        std::optional<std::string> moves;
        if (sqlite3_step(query) == SQLITE_ROW)
            moves = std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                                static_cast<std::size_t>(sqlite3_column_bytes(query, 0)));
        sqlite3_finalize(query);
        sqlite3_close(db);
        return moves;
    }

  private:
    testsupport::TempFolder folder_{"scorestore"};
    std::string url_;
};

// A PostgreSQL store in a database of its own on the test program's cluster.
class PostgresBackend {
  public:
    static constexpr const char* kName = "Postgres";

    PostgresBackend() : url_(testsupport::postgresCluster().freshDatabase()) {}
    const std::string& url() const { return url_; }

    std::optional<std::string> movesOf(const std::string& date, const std::string& tokenHash) const {
        pqxx::connection connection(url_);
        pqxx::read_transaction look(connection);
        const pqxx::result rows = look.exec_params(
            "SELECT moves FROM scores WHERE play_date = $1 AND token_hash = $2", date, tokenHash);
        if (rows.empty()) return std::nullopt;
        return rows[0][0].as<std::string>();
    }

  private:
    std::string url_;
};

}  // namespace storetests
