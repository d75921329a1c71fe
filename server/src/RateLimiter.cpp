// RateLimiter.cpp: refill by elapsed time, and a bounded table of keys.
#include "RateLimiter.h"

#include <cmath>

namespace {
const size_t kMaxKeys = 100000;  // a flood of new addresses cannot grow the table without end
}

bool RateLimiter::Take(const std::string& key, int64_t nowMs, int* retryAfterSeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (buckets_.size() >= kMaxKeys) Prune(nowMs);
  auto found = buckets_.find(key);
  if (found == buckets_.end()) found = buckets_.emplace(key, Bucket{double(burst_), nowMs}).first;
  Bucket& b = found->second;
  if (nowMs > b.lastMs) {
    b.tokens = std::fmin(double(burst_), b.tokens + double(nowMs - b.lastMs) * rate_ / 1000.0);
    b.lastMs = nowMs;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  *retryAfterSeconds = int(std::ceil((1 - b.tokens) / rate_));
  return false;
}

void RateLimiter::Prune(int64_t nowMs) {
  // Keys whose bucket has refilled are the same as new ones: dropping them forgets nothing.
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double refill = double(nowMs - it->second.lastMs) * rate_ / 1000.0;
    it = it->second.tokens + refill >= burst_ ? buckets_.erase(it) : std::next(it);
  }
  if (buckets_.size() >= kMaxKeys) buckets_.clear();
}
