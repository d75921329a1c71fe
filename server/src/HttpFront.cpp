// HttpFront.cpp: cpp-httplib set up with the configured limits, every route sent to the Service.
#include "HttpFront.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <exception>

class ScoreHttpServer : public httplib::Server {};

namespace {

int64_t WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The request's start and client, set before routing and read by the logger on the same thread.
thread_local int64_t requestStart = 0;
thread_local std::string requestClient;
thread_local std::string requestPlayer;

const char kJson[] = "application/json";

std::string ErrorBody(int status) {
  switch (status) {
    case 413: return "{\"error\":\"too_large\",\"message\":\"the request body is too large\"}";
    case 414: return "{\"error\":\"too_large\",\"message\":\"the request line is too long\"}";
    case 404: return "{\"error\":\"not_found\",\"message\":\"no such request\"}";
    case 500: return "{\"error\":\"server_error\",\"message\":\"the server failed; try again\"}";
    default: return "{\"error\":\"malformed\",\"message\":\"the request is not well-formed HTTP\"}";
  }
}

}  // namespace

HttpFront::HttpFront(const Config& config, Service* service, AccessLog* log)
    : config_(config), service_(service), log_(log),
      addressLimit_(config.ratePerAddress, config.burstPerAddress), server_(new ScoreHttpServer) {
  int threads = config.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  server_->set_payload_max_length(size_t(config.maxBodyBytes));
  server_->set_read_timeout(config.readTimeoutSeconds, 0);
  server_->set_write_timeout(config.readTimeoutSeconds, 0);
  server_->set_keep_alive_timeout(config.idleTimeoutSeconds);
  server_->set_keep_alive_max_count(size_t(config.keepAliveRequests));
  // Accepted connections inherit these from the listening socket. Without TCP_NODELAY an answer
  // written as head and body waits for the client's delayed acknowledgement (40 ms a request).
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  Route();
}

HttpFront::~HttpFront() {}

bool HttpFront::Bind(std::string* error) {
  if (config_.port == 0) {
    port_ = server_->bind_to_any_port(config_.listen);
  } else {
    port_ = server_->bind_to_port(config_.listen, config_.port) ? config_.port : -1;
  }
  if (port_ <= 0) return *error = "listen/port: cannot bind " + config_.listen + " port " + std::to_string(config_.port), false;
  return true;
}

bool HttpFront::Run() { return server_->listen_after_bind(); }

void HttpFront::Stop() { server_->stop(); }

std::string HttpFront::ClientAddress(const httplib::Request& req) const {
  // Only a trusted proxy's X-Forwarded-For counts, and only its last address: the one that proxy saw.
  const std::string& peer = req.remote_addr;
  if (std::find(config_.trustedProxies.begin(), config_.trustedProxies.end(), peer) == config_.trustedProxies.end())
    return peer;
  std::string forwarded = req.get_header_value("X-Forwarded-For");
  if (forwarded.empty()) return peer;
  size_t comma = forwarded.find_last_of(',');
  std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
  last.erase(0, last.find_first_not_of(' '));
  last.erase(last.find_last_not_of(' ') + 1);
  return last.empty() || last.size() > 64 ? peer : last;
}

void HttpFront::Route() {
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    requestStart = SteadyMicros();
    requestClient = ClientAddress(req);
    requestPlayer.clear();
    std::string origin = req.get_header_value("Origin");
    if (!origin.empty()) {
      const auto& allowed = config_.corsOrigins;
      bool any = std::find(allowed.begin(), allowed.end(), "*") != allowed.end();
      if (any || std::find(allowed.begin(), allowed.end(), origin) != allowed.end()) {
        res.set_header("Access-Control-Allow-Origin", any ? "*" : origin);
        res.set_header("Vary", "Origin");
        if (req.method == "OPTIONS") {
          res.set_header("Access-Control-Allow-Methods", "GET, POST, PATCH");
          res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
          res.set_header("Access-Control-Max-Age", "86400");
          res.status = 204;
          return httplib::Server::HandlerResponse::Handled;
        }
      }
    }
    int retry = 0;
    if (!addressLimit_.Take(requestClient, WallMs(), &retry)) {
      res.status = 429;
      res.set_header("Retry-After", std::to_string(retry));
      res.set_content("{\"error\":\"rate_limited\",\"message\":\"too many requests from this address; try again later\"}", kJson);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    ApiRequest api;
    api.method = req.method;
    api.path = req.path;
    for (const auto& q : req.params) api.query.emplace(q.first, q.second);
    api.authorization = req.get_header_value("Authorization");
    api.body = req.body;
    api.client = requestClient;
    ApiResponse answer = service_->Handle(api);
    res.status = answer.status;
    if (answer.retryAfter) res.set_header("Retry-After", std::to_string(answer.retryAfter));
    res.body.swap(answer.body);
    res.set_header("Content-Type", kJson);
    requestPlayer = answer.player;
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Patch(".*", handler);
  // For the library's own refusals (bad HTTP, too large); the service's answers keep their bodies.
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content(ErrorBody(res.status), kJson);
  });
  // The house style has no exceptions; one thrown from a library (out of memory) stops at this line.
  server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(ErrorBody(500), kJson);
  });
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    AccessEntry e;
    e.timeMs = WallMs();
    // Requests the library refused before routing have no client set yet.
    e.client = requestStart ? requestClient : ClientAddress(req);
    e.method = req.method;
    e.path = req.path;  // never the query or headers: a token travels only in Authorization
    e.player = requestPlayer;
    e.status = res.status;
    e.bytes = res.body.size();
    e.micros = requestStart ? SteadyMicros() - requestStart : 0;
    requestStart = 0;
    log_->Write(e);
  });
}
