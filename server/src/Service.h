// Service.h: the /v1/ API's answers, apart from HTTP: players, stages, scores and rank reads.
//
// HttpFront turns each HTTP request into an ApiRequest and sends the ApiResponse back; tests call
// Handle directly. Every refusal is a status with a JSON body {"error": code, "message": words}.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Config.h"
#include "RateLimiter.h"
#include "Storage.h"
#include "Verifier.h"

struct ApiRequest {
  std::string method;  // "GET", "POST", "PATCH"
  std::string path;    // without the query
  std::map<std::string, std::string> query;
  std::string authorization;  // the Authorization header's value
  std::string body;
  std::string client;  // the client's address
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON
  int retryAfter = 0;  // seconds, for 429
  std::string player;  // the authenticated player's id, for the access log
};

const size_t kMaxRecordingBytes = 256 * 1024;

class Service {
 public:
  // storage, verifier and replayer are not owned and outlive the service.
  Service(const Config& config, Storage* storage, Verifier* verifier, Replayer* replayer);
  ApiResponse Handle(const ApiRequest& request);
  // Replaces the clock (milliseconds since 1970, UTC); tests move time forward with it.
  void SetClock(std::function<int64_t()> clock) { clock_ = clock; }
  int64_t NowMs() const;

 private:
  ApiResponse Health();
  ApiResponse Register(const ApiRequest& r);
  ApiResponse Me(const ApiRequest& r, const PlayerRow& player);
  ApiResponse Rename(const ApiRequest& r, const PlayerRow& player);
  ApiResponse IssueStage(const PlayerRow& player);
  ApiResponse Submit(const ApiRequest& r, const PlayerRow& player);
  ApiResponse Accepted(const ScoreRow& score);
  ApiResponse ScoreById(const std::string& id);
  ApiResponse TopOf(int level, const ApiRequest& r);
  ApiResponse Around(int level, const ApiRequest& r);
  ApiResponse RankOf(int level, const ApiRequest& r);
  ApiResponse Best(const std::string& playerId, const ApiRequest& r);
  ApiResponse Board(const std::string& rest, const ApiRequest& r);
  ApiResponse Authenticated(const ApiRequest& r);
  // Ok for the token's player; NotFound for a missing or wrong token; Failed when the store fails.
  StoreResult Authenticate(const std::string& authorization, PlayerRow* player);
  // A score's place on one board: its rank and the number of listed entries, from one snapshot.
  struct BoardRank {
    int64_t rank = 0, entries = 0;
  };
  bool Rank(int level, int64_t day, int64_t score, BoardRank* rank);
  // Adds rank, entries, day_rank and day_entries of a listed score to an answer.
  bool AddRanks(const ScoreRow& s, nlohmann::json* body);
  bool EntryJson(const ScoreRow& s, int64_t day, std::string* json);
  void ForgetTop(int level, int64_t day);

  Config config_;
  Storage* storage_;
  Verifier* verifier_;
  Replayer* replayer_;
  std::function<int64_t()> clock_;
  RateLimiter playerLimit_;
  std::mutex cacheMutex_;
  // A top-N answer with the board version it was made at, and the store's count of changes seen
  // before that version was read: while the count stands (for a few seconds after the version was
  // last read, in case the notifications stopped unseen), or until untilMs, it is served unchecked.
  struct Cached {
    std::shared_ptr<const std::string> body;
    int64_t version;
    int64_t seen;
    int64_t untilMs;
    int64_t checkedMs;
  };
  std::map<std::string, Cached> topCache_;
};

// "YYYY-MM-DD" of a day number (days since 1970-01-01) and back; false on a bad date.
std::string DayText(int64_t day);
bool ParseDay(const std::string& text, int64_t* day);
