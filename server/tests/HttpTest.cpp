// HttpTest.cpp: the HTTP side on loopback: limits on bodies and headers, CORS, the client address
// behind a trusted proxy, the per-address rate limit, and an access log without tokens.
#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Engines.h"
#include "FakeReplayer.h"
#include "HttpFront.h"

namespace {

class HttpTest : public ::testing::Test {
 protected:
  void Start(Config c) {
    logPath = ScratchFolder("vms-http") + "/access.log";
    c.listen = "127.0.0.1";
    c.port = 0;
    c.accessLog = logPath;
    config = c;
    store = FreshStore("sqlite");
    std::string error;
    ASSERT_TRUE(log.Open(logPath, &error));
    service.reset(new Service(config, store.get(), &verifier, &replayer));
    front.reset(new HttpFront(config, service.get(), &log));
    ASSERT_TRUE(front->Bind(&error)) << error;
    thread = std::thread([this] { front->Run(); });
    client.reset(new httplib::Client("127.0.0.1", front->Port()));
    client->set_read_timeout(5, 0);
  }
  void TearDown() override {
    if (front) front->Stop();
    if (thread.joinable()) thread.join();
  }
  // The log's text once it holds `expected` (the line is written just after the answer is sent).
  std::string LogText(const std::string& expected = "") {
    for (int i = 0; i < 500; ++i) {  // up to 5 s: the log is written after the answer
      std::string text = ReadLog();
      if (text.find(expected) != std::string::npos) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadLog();
  }
  std::string ReadLog() {
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Config config;
  std::string logPath;
  std::unique_ptr<Storage> store;
  FakeReplayer replayer;
  DirectVerifier verifier{&replayer};
  AccessLog log;
  std::unique_ptr<Service> service;
  std::unique_ptr<HttpFront> front;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(HttpTest, LimitsBodiesHeadersAndRefusesWithJson) {
  Config c;
  c.maxBodyBytes = 4096;
  Start(c);
  auto health = client->Get("/v1/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->get_header_value("Content-Type"), "application/json");
  auto big = client->Post("/v1/players", std::string(5000, ' '), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_NE(big->body.find("too_large"), std::string::npos);
  httplib::Headers huge = {{"X-Filler", std::string(9000, 'x')}};
  auto header = client->Get("/v1/health", huge);
  EXPECT_TRUE(!header || header->status >= 400);
  auto missing = client->Get("/etc/passwd");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body.find("/etc"), std::string::npos);  // no path or query comes back
}

TEST_F(HttpTest, AnswersAllowedOriginsOnly) {
  Config c;
  c.corsOrigins = {"https://play.example"};
  Start(c);
  auto allowed = client->Options("/v1/stages", {{"Origin", "https://play.example"}});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 204);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  auto other = client->Get("/v1/health", {{"Origin", "https://evil.example"}});
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

TEST_F(HttpTest, RateLimitsAnAddressAndTrustsOnlyItsProxies) {
  Config c;
  c.ratePerAddress = 1;
  c.burstPerAddress = 3;
  c.trustedProxies = {"127.0.0.1"};
  Start(c);
  // Behind the trusted proxy each forwarded client has its own budget: the burst, then a refusal. A
  // loaded machine may earn the client another request a second meanwhile, so a few more may pass.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client->Get("/v1/health", {{"X-Forwarded-For", "10.0.0.1"}})->status, 200);
  int status = 0;
  std::string retryAfter;
  for (int i = 0; i < 10 && status != 429; ++i) {
    auto answer = client->Get("/v1/health", {{"X-Forwarded-For", "10.0.0.1"}});
    status = answer ? answer->status : -1;
    retryAfter = answer ? answer->get_header_value("Retry-After") : "";
  }
  EXPECT_EQ(status, 429);
  EXPECT_EQ(retryAfter, "1");
  EXPECT_EQ(client->Get("/v1/health", {{"X-Forwarded-For", "spoofed, 10.0.0.2"}})->status, 200);
  EXPECT_NE(LogText("10.0.0.2").find("\"client\":\"10.0.0.2\""), std::string::npos);
}

TEST_F(HttpTest, AnUntrustedPeerCannotForwardAndTokensStayOutOfTheLog) {
  Start(Config());
  auto player = client->Post("/v1/players", "{\"name\":\"Ann\"}", "application/json");
  ASSERT_EQ(player->status, 201);
  std::string token = nlohmann::json::parse(player->body)["token"];
  auto stage = client->Post("/v1/stages", {{"Authorization", "Bearer " + token}, {"X-Forwarded-For", "10.9.9.9"}}, "",
                            "application/json");
  EXPECT_EQ(stage->status, 201);
  std::string text = LogText("/v1/stages");
  EXPECT_EQ(text.find(token.substr(33)), std::string::npos);
  EXPECT_EQ(text.find("10.9.9.9"), std::string::npos);
  EXPECT_NE(text.find("\"path\":\"/v1/stages\""), std::string::npos);
  EXPECT_NE(text.find("\"player\":\"" + token.substr(0, 32) + "\""), std::string::npos);
}
