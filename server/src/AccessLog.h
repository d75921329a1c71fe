// AccessLog.h: one JSON line a request (time, client, method, path, status, size, duration, player),
// never a token or a body.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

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
  // Writes out what is still held.
  ~AccessLog();
  // Safe from any number of threads at once; the line reaches the file within kFlushMs.
  void Write(const AccessEntry& entry);

  static constexpr int kFlushMs = 100;

 private:
  void Flusher();
  void WriteOut(const std::string& lines);

  int fd_ = -1;
  bool owned_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string held_;  // lines not yet written
  bool stopping_ = false;
  std::thread flusher_;
};
