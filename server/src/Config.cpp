// Config.cpp: the key = value reader of velmarine-scores.conf and each key's checks.
#include "Config.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Reads key = value text into a Config one line at a time. Integer keys are found in a table that
// pairs each name with a member pointer and an inclusive range; other names go through a chain of
// comparisons that ends by refusing unknown keys. Values are stored as they are read, so a failure
// leaves the earlier lines applied, and a repeated key keeps its last value. Checks that span two
// keys wait for the end of the text, so the order of lines does not matter.
struct IntKey {
  const char* name;
  int Config::*field;
  long long low, high;
};

// Each range must lie within int, because SetInt narrows the parsed number after checking only
// these bounds.
const IntKey kIntKeys[] = {
    {"port", &Config::port, 0, 65535},
    {"threads", &Config::threads, 1, 256},
    {"verify_workers", &Config::verifyWorkers, 1, 64},
    {"verify_cpu_seconds", &Config::verifyCpuSeconds, 1, 600},
    {"verify_memory_mb", &Config::verifyMemoryMb, 32, 65536},
    {"verify_wall_seconds", &Config::verifyWallSeconds, 1, 600},
    {"max_body_bytes", &Config::maxBodyBytes, 1024, 16 * 1024 * 1024},
    {"read_timeout_seconds", &Config::readTimeoutSeconds, 1, 300},
    {"idle_timeout_seconds", &Config::idleTimeoutSeconds, 1, 3600},
    {"keep_alive_requests", &Config::keepAliveRequests, 1, 1000000},
    {"rate_per_address", &Config::ratePerAddress, 1, 1000000},
    {"burst_per_address", &Config::burstPerAddress, 1, 1000000},
    {"rate_per_player", &Config::ratePerPlayer, 1, 1000000},
    {"burst_per_player", &Config::burstPerPlayer, 1, 1000000},
    {"stage_hours", &Config::stageHours, 1, 24 * 365},
    {"top_cache_ms", &Config::topCacheMs, 0, 60000},
};

// Stripping '\r' lets files with CRLF line ends parse the same, since getline removes only the
// '\n'.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ParseInteger(const std::string& value, long long* out) {
  if (value.empty()) return false;
  // strtoll reports overflow through errno and does not clear it on success, so a stale value
  // would refuse a good number.
  errno = 0;
  char* end = nullptr;
  long long n = strtoll(value.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = n;
  return true;
}

// Commas and white space both separate items and empty pieces vanish: "a, b,,c d" gives a, b, c
// and d. An empty value gives an empty list.
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(value);
  while (std::getline(in, item, ',')) {
    std::istringstream words(item);
    std::string word;
    while (words >> word) items.push_back(word);
  }
  return items;
}

bool SetInt(const IntKey& key, const std::string& value, Config* config, std::string* error) {
  long long n = 0;
  if (!ParseInteger(value, &n) || n < key.low || n > key.high) {
    *error = std::string(key.name) + ": must be a whole number from " + std::to_string(key.low) +
             " to " + std::to_string(key.high);
    return false;
  }
  // The dot binds tighter than ->*, so this picks the member named by key.field out of *config.
  config->*key.field = int(n);
  return true;
}

bool SetText(const std::string& key, const std::string& value, Config* config, std::string* error) {
  if (key == "listen") {
    if (value.empty()) return *error = "listen: must name an address", false;
    config->listen = value;
  } else if (key == "database") {
    if (value != "sqlite" && value != "postgresql")
      return *error = "database: must be sqlite or postgresql", false;
    config->database = value;
  } else if (key == "sqlite_path") {
    if (value.empty()) return *error = "sqlite_path: must name a file", false;
    config->sqlitePath = value;
  } else if (key == "postgresql") {
    config->postgresql = value;
  } else if (key == "cors_origins") {
    config->corsOrigins = SplitList(value);
  } else if (key == "trusted_proxies") {
    config->trustedProxies = SplitList(value);
  } else if (key == "access_log") {
    if (value.empty()) return *error = "access_log: must be -, off or a file", false;
    config->accessLog = value;
  } else if (key == "clock_offset_seconds") {
    long long n = 0;
    // The upper limit is ten 365-day years, 315,360,000 seconds.
    if (!ParseInteger(value, &n) || n < 0 || n > 10LL * 365 * 86400)
      return *error = "clock_offset_seconds: must be a whole number of seconds, 0 or more", false;
    config->clockOffsetSeconds = n;
  } else {
    return *error = "unknown key '" + key + "'", false;
  }
  return true;
}

bool SetKey(const std::string& key, const std::string& value, Config* config, std::string* error) {
  for (const IntKey& k : kIntKeys)
    if (key == k.name) return SetInt(k, value, config, error);
  return SetText(key, value, config, error);
}

}  // namespace

bool ParseConfig(const std::string& text, Config* config, std::string* error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The comment is cut before the line is split, so a value cannot contain '#', even inside
    // quotes.
    std::string content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    // Only the first '=' splits the line, so a value may hold more of them: "postgresql = host=db
    // user=x" keeps "host=db user=x" whole.
    size_t eq = content.find('=');
    std::string where = "line " + std::to_string(number) + ": ";
    if (eq == std::string::npos) return *error = where + "expected key = value", false;
    std::string key = Trim(content.substr(0, eq));
    if (!SetKey(key, Trim(content.substr(eq + 1)), config, error)) return *error = where + *error, false;
  }
  if (config->database == "postgresql" && config->postgresql.empty())
    return *error = "postgresql: needs a connection string when database = postgresql", false;
  // Defaults take part in this check: a file that sets only rate_per_address = 200 is refused,
  // because the burst is still 100.
  if (config->burstPerAddress < config->ratePerAddress)
    return *error = "burst_per_address: must be at least rate_per_address", false;
  return true;
}

bool LoadConfigFile(const std::string& path, Config* config, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return *error = "cannot read the configuration file", false;
  std::ostringstream text;
  text << file.rdbuf();
  return ParseConfig(text.str(), config, error);
}
