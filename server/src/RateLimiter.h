// RateLimiter.h: token buckets by key (a client address, a player), safe from several threads.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
 public:
  // rate: tokens a second; burst: the most a key can hold.
  RateLimiter(int rate, int burst) : rate_(rate), burst_(burst) {}
  // Takes one token for key at nowMs; false (with retryAfterSeconds) when it has none.
  bool Take(const std::string& key, int64_t nowMs, int* retryAfterSeconds);

 private:
  struct Bucket {
    double tokens;
    int64_t lastMs;
  };
  void Prune(int64_t nowMs);

  int rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};
