#pragma once

// The store for a deployment that outgrows one machine: PostgreSQL through libpqxx, over a small
// pool of connections. The same schema and statements as the embedded store; every commit waits
// for the server's own durable commit.

#include <memory>
#include <string>

#include "server/store/ConnectionPool.hpp"
#include "server/store/ScoreStore.hpp"

namespace pqxx {
class connection_base;
}

namespace scores {

class PostgresConnection;

class PostgresStore : public ScoreStore {
  public:
    // `url` is a libpq connection URI ("postgresql://user@host:port/database"); it may hold a
    // password, so it is never logged nor repeated in an error. Throws StoreError.
    explicit PostgresStore(const std::string& url);
    ~PostgresStore() override;

    Stored submit(const Submission& submission) override;
    Board board(const std::string& date, const std::optional<std::string>& tokenHash) override;

  private:
    std::string url_;
    ConnectionPool<PostgresConnection> pool_;
};

}  // namespace scores
