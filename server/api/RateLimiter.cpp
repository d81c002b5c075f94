/*
 * Limits calls per key with token buckets: a key starts with a full minute's allowance, each
 * allowed call spends one token, and elapsed time refills it. take() holds the mutex throughout,
 * and forgetFull() relies on that lock.
 */
#include "server/api/RateLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace scoreapi {

RateLimiter::RateLimiter(int perMinute, size_t mostKeys)
    : perMinute_(std::max(0, perMinute)), mostKeys_(mostKeys) {}

// Returns 0 when the call may proceed, otherwise the whole seconds to wait; a limit of 0 lets
// everything through.
int RateLimiter::take(const std::string& key, TimePoint now) {
    if (perMinute_ == 0) return 0;
    const double capacity = perMinute_, perSecond = perMinute_ / 60.0;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= mostKeys_ && !buckets_.contains(key)) forgetFull(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{capacity, now});
    Bucket& bucket = it->second;
    // An earlier time than the stored one adds nothing and does not move the bucket back.
    if (!fresh && now > bucket.at) {
        const double seconds = std::chrono::duration<double>(now - bucket.at).count();
        bucket.tokens = std::min(capacity, bucket.tokens + seconds * perSecond);
        bucket.at = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // At 30 a minute with 0.25 tokens left: 0.75 / 0.5 = 1.5, rounded up to 2.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond)));
}

void RateLimiter::forgetFull(TimePoint now) {
    // A full bucket says nothing a fresh one would not; when even that is not enough, the table
    // starts again rather than growing without end.
    const double capacity = perMinute_, perSecond = perMinute_ / 60.0;
    std::erase_if(buckets_, [&](const auto& entry) {
        const double seconds = std::chrono::duration<double>(now - entry.second.at).count();
        return entry.second.tokens + std::max(0.0, seconds) * perSecond >= capacity;
    });
    if (buckets_.size() >= mostKeys_) buckets_.clear();
}

}  // namespace scoreapi
