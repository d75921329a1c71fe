// ScoreRequestFuzz.cpp: fuzz target for the score server's requests: bodies, paths and queries
// through its API over a real store in memory and the game's own recording reader.
//
// The first byte picks the request (a registration, a rename, a stage, a submission, a rank read),
// the rest is its body, or its path's tail and query value for a read. Every answer must be JSON
// with a status the API document lists; a refusal names its error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "GameReplayer.h"
#include "Service.h"
#include "SqliteStorage.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "fuzz_scorerequest: %s\n", what);
    abort();
  }
}

struct World {
  Config config;
  SqliteStorage store{":memory:", 1};
  GameReplayer replayer;
  DirectVerifier verifier{&replayer};
  Service* service = nullptr;
  std::string token;
  World() {
    std::string error;
    Check(store.Open(&error), "the in-memory store does not open");
    config.burstPerPlayer = 1 << 30;
    config.ratePerPlayer = 1 << 30;
    service = new Service(config, &store, &verifier, &replayer);
    ApiRequest r{"POST", "/v1/players", {}, "", "{\"name\":\"Fuzz\"}", "127.0.0.1"};
    token = nlohmann::json::parse(service->Handle(r).body)["token"];
  }
};

ApiRequest RequestOf(const World& w, uint8_t pick, const std::string& rest) {
  const char* const reads[] = {"/v1/boards/1/top", "/v1/boards/1/around", "/v1/scores/", "/v1/players/"};
  std::string bearer = "Bearer " + w.token;
  switch (pick % 9) {
    case 0: return {"POST", "/v1/players", {}, "", rest, "127.0.0.1"};
    case 1: return {"PATCH", "/v1/players/me", {}, bearer, rest, "127.0.0.1"};
    case 2: return {"POST", "/v1/scores", {}, bearer, rest, "127.0.0.1"};
    case 3: return {"POST", "/v1/stages", {}, rest, "", "127.0.0.1"};  // the header itself
    case 4: return {"GET", std::string(reads[pick / 9 % 4]) + rest, {}, "", "", "127.0.0.1"};
    case 5: return {"GET", "/v1/boards/1/top", {{"n", rest}, {"day", rest}}, "", "", "127.0.0.1"};
    case 6: return {"GET", "/v1/boards/2/around", {{"score", rest}, {"player", rest}, {"n", rest}}, "", "", "127.0.0.1"};
    case 7: return {"GET", "/v1/players/" + rest + "/best", {{"level", rest}}, "", "", "127.0.0.1"};
    default: return {rest.substr(0, 6), "/" + rest, {}, bearer, rest, "127.0.0.1"};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  ApiResponse answer = world.service->Handle(RequestOf(world, data[0], rest));
  nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  Check(!body.is_discarded(), "an answer is not JSON");
  const int statuses[] = {200, 201, 400, 401, 404, 409, 410, 413, 422, 429, 503};
  bool listed = false;
  for (int s : statuses) listed = listed || s == answer.status;
  Check(listed, "an answer's status is not in the API document");
  if (answer.status >= 400) Check(body.is_object() && body["error"].is_string(), "a refusal names no error");
  return 0;
}
