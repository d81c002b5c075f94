#pragma once

// A small pool of database connections shared by the server's threads: a thread takes one for
// a call and gives it back, so each connection serves one thread at a time. Connections open
// when first needed, up to a limit; past it a caller waits for one to come back.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace scores {

template <class Connection>
class ConnectionPool {
  public:
    using Open = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(Open open, std::size_t most) : open_(std::move(open)), most_(most) {}

    // One connection for one call; back to the pool at the end of the lease, unless discarded
    // (a connection that failed in a way that may leave it unusable).
    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_->giveBack(std::move(connection_)); }

        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }
        void discard() { connection_.reset(); }

      private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    Lease take() {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !idle_.empty() || open_count_ < most_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++open_count_;
        lock.unlock();
        try {
            return Lease(*this, open_());
        } catch (...) {
            giveBack(nullptr);
            throw;
        }
    }

    // Closes every idle connection: after one was found broken (the database restarted, say),
    // the others opened before it are likely broken too.
    void dropIdle() {
        std::vector<std::unique_ptr<Connection>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(idle_);
            open_count_ -= dropped.size();
        }
        returned_.notify_all();
    }

  private:
    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            if (connection)
                idle_.push_back(std::move(connection));
            else
                --open_count_;
        }
        returned_.notify_one();
    }

    Open open_;
    std::size_t most_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_count_ = 0;
};

}  // namespace scores
