// HttpFront.h: the HTTP side over cpp-httplib: limits, timeouts, connection caps, the client's
// address, CORS, the per-address rate limit and the access log, in front of the Service.
#pragma once
#include <memory>
#include <string>

#include "AccessLog.h"
#include "Config.h"
#include "RateLimiter.h"
#include "Service.h"

class ScoreHttpServer;
namespace httplib {
struct Request;
}

class HttpFront {
 public:
  HttpFront(const Config& config, Service* service, AccessLog* log);
  ~HttpFront();
  // Binds the configured address; port 0 takes a free one. False with error when it cannot.
  bool Bind(std::string* error);
  int Port() const { return port_; }
  // Serves until Stop (from another thread or a signal watcher).
  bool Run();
  void Stop();

 private:
  void Route();
  std::string ClientAddress(const httplib::Request& request) const;

  Config config_;
  Service* service_;
  AccessLog* log_;
  RateLimiter addressLimit_;
  std::unique_ptr<ScoreHttpServer> server_;
  int port_ = 0;
};
