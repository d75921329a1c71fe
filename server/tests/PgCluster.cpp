// PgCluster.cpp: initdb, pg_ctl and createdb through the shell, as the right user.
#include "PgCluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <glob.h>

// Builds a throw-away PostgreSQL cluster by running the server's own command-line tools, and hands
// out new databases in it. Start has to succeed first, because it sets the program folder, data
// folder, user and port from which the later commands are put together. SharedPgCluster keeps one
// cluster for the whole process and stops it at exit. The port comes from binding to port 0, which
// lets the kernel choose.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

PgCluster::~PgCluster() {
  if (!folder_.empty()) {
    Run(bin_ + "/pg_ctl -D " + folder_ + "/data -m immediate stop >/dev/null 2>&1");
    std::string rm = "rm -rf " + folder_;
    if (system(rm.c_str()) != 0) {
    }
  }
}

bool PgCluster::Run(const std::string& command) {
  // The command is wrapped in single quotes here, so it must not contain one itself; the double
  // quotes Restart uses pass through.
  std::string line = asUser_.empty() ? command : "runuser -u " + asUser_ + " -- sh -c '" + command + "'";
  return system(line.c_str()) == 0;
}

bool PgCluster::Start(std::string* why) {
  glob_t found;
  if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) != 0 || found.gl_pathc == 0)
    return *why = "PostgreSQL is not installed (scripts/deps.sh server)", false;
  bin_ = std::string(found.gl_pathv[found.gl_pathc - 1]);
  // Cuts the 7 characters of "/initdb", leaving the bin folder.
  bin_.resize(bin_.size() - 7);
  globfree(&found);
  char folder[] = "/tmp/vms-pg-XXXXXX";
  if (!mkdtemp(folder)) return *why = "no temporary folder", false;
  folder_ = folder;
  // PostgreSQL refuses to run as root.
  if (geteuid() == 0) {
    asUser_ = "postgres";
    // mkdtemp makes the folder open to its owner only, so the postgres user could not enter it
    // otherwise.
    std::string own = "chown postgres " + folder_;
    if (system(own.c_str()) != 0) return *why = "cannot hand the folder to the postgres user", false;
  }
  port_ = FreePort();
  if (!Run(bin_ + "/initdb -D " + folder_ + "/data -A trust -U vms >/dev/null 2>&1"))
    return *why = "initdb failed", false;
  if (!Restart()) return *why = "pg_ctl start failed", false;
  return true;
}

bool PgCluster::Restart() {
  // On the first start nothing is running yet, so a failed stop is ignored.
  Run(bin_ + "/pg_ctl -D " + folder_ + "/data -m immediate stop >/dev/null 2>&1");
  std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                        " -c listen_addresses=127.0.0.1 -c fsync=on -c max_connections=200";
  return Run(bin_ + "/pg_ctl -D " + folder_ + "/data -w -l " + folder_ + "/log -o \"" + options +
             "\" start >/dev/null 2>&1");
}

std::string PgCluster::NewDatabase() {
  std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  std::string base = "host=127.0.0.1 port=" + std::to_string(port_) + " user=vms ";
  Run(bin_ + "/createdb -h 127.0.0.1 -p " + std::to_string(port_) + " -U vms " + name);
  return base + "dbname=" + name;
}

PgCluster* SharedPgCluster(std::string* why) {
  static PgCluster* cluster = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a failure is remembered and later calls return its reason without
    // trying again.
    tried = true;
    cluster = new PgCluster;
    if (!cluster->Start(&failure)) {
      delete cluster;
      cluster = nullptr;
    }
    if (cluster) atexit([] { delete cluster; });
  }
  *why = failure;
  return cluster;
}
