// AccessLog.cpp: JSON lines written whole under a lock, one write each.
#include "AccessLog.h"

#include <nlohmann/json.hpp>

bool AccessLog::Open(const std::string& target, std::string* error) {
  if (target == "off") return true;
  if (target == "-") {
    file_ = stderr;
    return true;
  }
  file_ = fopen(target.c_str(), "a");
  if (!file_) return *error = "access_log: cannot open the file for appending", false;
  owned_ = true;
  return true;
}

AccessLog::~AccessLog() {
  if (owned_) fclose(file_);
}

void AccessLog::Write(const AccessEntry& e) {
  if (!file_) return;
  // Paths come from clients: the JSON writer escapes them, replacing bytes that are not UTF-8.
  std::string line = nlohmann::json{{"t", e.timeMs}, {"client", e.client}, {"method", e.method},
                                    {"path", e.path}, {"status", e.status}, {"bytes", e.bytes},
                                    {"us", e.micros}, {"player", e.player}}
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  fwrite(line.data(), 1, line.size(), file_);
  fflush(file_);
}
