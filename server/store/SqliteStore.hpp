#pragma once

// The embedded store: one SQLite file in write-ahead-log mode with full syncs, so a submit that
// returned survives a kill or a power cut. Readers run side by side; writers of this process
// take turns before they ask SQLite, and other processes are waited for (the busy timeout).

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/store/ConnectionPool.hpp"
#include "server/store/ScoreStore.hpp"

namespace scores {

class SqliteConnection;

class SqliteStore : public ScoreStore {
  public:
    // Opens (or makes) the database file and its schema; throws StoreError.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;

    Stored submit(const Submission& submission) override;
    Board board(const std::string& date, const std::optional<std::string>& tokenHash) override;

  private:
    std::filesystem::path file_;
    ConnectionPool<SqliteConnection> pool_;
    std::mutex writing_;
};

}  // namespace scores
