// AccessLog.h: one JSON line a request (time, client, method, path, status, size, duration, player),
// never a token or a body.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

struct AccessEntry {
  int64_t timeMs;
  std::string client, method, path, player;
  int status;
  size_t bytes;
  int64_t micros;
};

class AccessLog {
 public:
  // target: "-" for standard error, "off" for none, otherwise a file appended to.
  bool Open(const std::string& target, std::string* error);
  ~AccessLog();
  void Write(const AccessEntry& entry);

 private:
  std::mutex mutex_;
  FILE* file_ = nullptr;
  bool owned_ = false;
};
