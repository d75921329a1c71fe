// PgCluster.h: a throw-away PostgreSQL cluster for tests, in a temporary folder on a free loopback
// port, run by an ordinary user (the "postgres" account when the tests run as root).
#pragma once
#include <string>

class PgCluster {
 public:
  ~PgCluster();
  // Creates and starts the cluster; false with why when PostgreSQL is not installed or fails.
  bool Start(std::string* why);
  // A libpq connection string to a fresh database of the cluster.
  std::string NewDatabase();
  // Stops it at once (as a crash would) and starts it again on the same port.
  bool Restart();
  int Port() const { return port_; }

 private:
  bool Run(const std::string& command);
  std::string folder_, bin_, asUser_;
  int port_ = 0;
  int databases_ = 0;
};

// The shared cluster of one test program, started on first use; null (with why) when unavailable.
PgCluster* SharedPgCluster(std::string* why);
// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();
