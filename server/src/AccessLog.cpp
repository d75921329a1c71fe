// AccessLog.cpp: JSON lines gathered in memory and written out by one thread of their own.
//
// Requests only append their line under a short lock; one write a flush (at most every kFlushMs, or
// sooner when much is held) keeps the threads that answer from queueing on the file.
#include "AccessLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {
const size_t kHeldBytes = 256 * 1024;  // written at once when this much is held
}

bool AccessLog::Open(const std::string& target, std::string* error) {
  if (target == "off") return true;
  if (target == "-") {
    fd_ = STDERR_FILENO;
  } else {
    fd_ = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd_ < 0) return *error = "access_log: cannot open the file for appending", false;
    owned_ = true;
  }
  flusher_ = std::thread([this] { Flusher(); });
  return true;
}

AccessLog::~AccessLog() {
  if (flusher_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    flusher_.join();
  }
  if (owned_) close(fd_);
}

void AccessLog::Write(const AccessEntry& e) {
  if (fd_ < 0) return;
  // Paths come from clients: the JSON writer escapes them, replacing bytes that are not UTF-8.
  std::string line = nlohmann::json{{"t", e.timeMs}, {"client", e.client}, {"method", e.method},
                                    {"path", e.path}, {"status", e.status}, {"bytes", e.bytes},
                                    {"us", e.micros}, {"player", e.player}}
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  bool full;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ += line;
    full = held_.size() >= kHeldBytes;
  }
  if (full) wake_.notify_one();
}

void AccessLog::Flusher() {
  std::string lines;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, std::chrono::milliseconds(kFlushMs),
                   [this] { return stopping_ || held_.size() >= kHeldBytes; });
    lines.swap(held_);
    bool last = stopping_;
    lock.unlock();
    WriteOut(lines);
    lines.clear();
    lock.lock();
    if (last && held_.empty()) return;
  }
}

void AccessLog::WriteOut(const std::string& lines) {
  for (size_t done = 0; done < lines.size();) {
    ssize_t n = write(fd_, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk loses log lines, never answers
    done += size_t(n);
  }
}
