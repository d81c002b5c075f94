#pragma once
// Requests per minute for each key (a token's hash, an address): a bucket per key that holds up
// to a minute's allowance and fills again at that pace, on the server's own clock. A request that
// finds its bucket empty is told how many whole seconds to wait.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scoreapi {

class RateLimiter {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // perMinute 0: no limit.
    explicit RateLimiter(int perMinute, size_t mostKeys = 100000);

    // 0 when the request may go ahead (and is counted); otherwise the seconds to wait, at least 1.
    int take(const std::string& key, TimePoint now);

  private:
    struct Bucket {
        double tokens = 0;
        TimePoint at;
    };
    void forgetFull(TimePoint now);

    int perMinute_;
    size_t mostKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace scoreapi
