// Service.cpp: routing, authentication, the submission's checks in order, and the rank answers.
#include "Service.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "Base64.h"
#include "Crypto.h"
#include "Names.h"
#include "RankBuckets.h"

using nlohmann::json;

namespace {

const int64_t kDayMs = 86400000;
const int kMaxTop = 100;
const int kMaxAround = 25;
// How long a kept top answer is trusted on the notifications alone before its version is read again.
const int64_t kTrustNotificationsMs = 5000;
const int64_t kMaxQueryScore = 999999999999999999;  // the 18 digits a query number may have

// Every error body has this shape: a fixed code for programs and a message for people. Callers
// that know more, such as a retry time, set it on the returned answer.
ApiResponse Refuse(int status, const char* code, const std::string& message) {
  ApiResponse r;
  r.status = status;
  r.body = json{{"error", code}, {"message", message}}.dump();
  return r;
}

ApiResponse Answer(int status, const json& body) {
  ApiResponse r;
  r.status = status;
  r.body = body.dump();
  return r;
}

ApiResponse StoreDown() { return Refuse(503, "unavailable", "the score store is not answering; try again"); }

// A whole number in [low, high] from a query value; false when absent-but-required or bad.
bool QueryNumber(const ApiRequest& r, const char* key, int64_t low, int64_t high, int64_t fallback,
                 int64_t* out) {
  auto found = r.query.find(key);
  // An absent key takes the fallback without a range check, so a caller that requires the value
  // must test for the key first, as RankOf does.
  if (found == r.query.end()) return *out = fallback, true;
  const std::string& text = found->second;
  // Digits only, so signs and spaces are refused. Eighteen digits always fit in an int64_t, so
  // strtoll cannot overflow.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = strtoll(text.c_str(), nullptr, 10);
  return *out >= low && *out <= high;
}

// Levels run from 1 to 99: "7" and "07" both give 7, while "0", "00" and "100" are refused.
bool ParseLevel(const std::string& text, int* level) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *level = atoi(text.c_str());
  return *level >= 1;
}

// Eighteen digits at most keeps strtoll within int64_t. Zero is refused, as the operator's
// commands do.
bool ParseScoreId(const std::string& text, int64_t* id) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *id = strtoll(text.c_str(), nullptr, 10);
  return *id > 0;
}

// Player ids come from RandomHex(16), so they are 32 digits long. Upper case is refused rather
// than folded.
bool IsHexId(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A day board asked for by ?day=YYYY-MM-DD; 0 (the all-time board) when absent.
bool QueryDay(const ApiRequest& r, int64_t* day) {
  auto found = r.query.find("day");
  // Day 0 can stand for the all-time board because ParseDay refuses any date that would give 0,
  // which is 1970-01-01 itself.
  if (found == r.query.end()) return *day = 0, true;
  return ParseDay(found->second, day);
}

}  // namespace

std::string DayText(int64_t day) {
  // Civil date from a day number (Howard Hinnant's days_from_civil, inverted).
  int64_t z = day + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
  // Years here begin in March, so a leap day falls at the end of its year, and 400-year eras of
  // 146097 days repeat exactly. For day 0, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp
  // 10. That gives d 1 and m 1, and since January belongs to the next civil year, 1969 becomes
  // 1970.
  int64_t doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400, doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  char text[16];
  snprintf(text, sizeof text, "%04d-%02d-%02d", int(y + (m <= 2)), int(m), int(d));
  return text;
}

// Inverse of DayText for dates from 1970-01-02 on. The shape and digits are checked first, so the
// atoi calls see nothing but digits.
bool ParseDay(const std::string& text, int64_t* day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  int y = atoi(text.substr(0, 4).c_str()), m = atoi(text.substr(5, 2).c_str()), d = atoi(text.substr(8, 2).c_str());
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  int64_t yy = y - (m <= 2), era = yy / 400, yoe = yy - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1, doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  *day = era * 146097 + doe - 719468;
  // A date that does not exist turns into a later real one: 2027-02-30 becomes the day number of
  // 2027-03-02, whose text differs from the input.
  return DayText(*day) == text && *day > 0;  // rejects 2027-02-30 and the like
}

// Keeps plain pointers, so the caller must keep the storage, verifier and replayer alive as long
// as the service. They may be null only if nothing but NowMs is called.
Service::Service(const Config& config, Storage* storage, Verifier* verifier, Replayer* replayer)
    : config_(config), storage_(storage), verifier_(verifier), replayer_(replayer),
      playerLimit_(config.ratePerPlayer, config.burstPerPlayer) {}

int64_t Service::NowMs() const {
  // A clock_ that is set replaces the system time entirely, and the configured offset is then not
  // added.
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() +
         config_.clockOffsetSeconds * 1000;
}

// Order matters here. The exact paths come first, and three of them go to Authenticated with any
// method, so a wrong method there is answered only after the token check. Everything after that is
// GET only and needs no token.
ApiResponse Service::Handle(const ApiRequest& r) {
  const std::string& p = r.path;
  if (p == "/v1/health" && r.method == "GET") return Health();
  if (p == "/v1/players" && r.method == "POST") return Register(r);
  if (p == "/v1/players/me" || p == "/v1/stages" || p == "/v1/scores") return Authenticated(r);
  if (r.method != "GET") return Refuse(404, "not_found", "no such request");
  if (p.compare(0, 11, "/v1/scores/") == 0) return ScoreById(p.substr(11));
  if (p.compare(0, 11, "/v1/boards/") == 0) return Board(p.substr(11), r);
  // "/v1/players/" has 12 characters and "/best" has 5, so a size above 17 leaves at least one
  // character for the player id, which Best then checks.
  if (p.compare(0, 12, "/v1/players/") == 0 && p.size() > 17 && p.compare(p.size() - 5, 5, "/best") == 0)
    return Best(p.substr(12, p.size() - 17), r);
  return Refuse(404, "not_found", "no such request");
}

ApiResponse Service::Authenticated(const ApiRequest& r) {
  PlayerRow player;
  StoreResult known = Authenticate(r.authorization, &player);
  // A store failure must not look like a bad token, or clients would drop a good one during an
  // outage.
  if (known == StoreResult::Failed) return StoreDown();
  if (known != StoreResult::Ok) return Refuse(401, "unauthorized", "the player token is missing or wrong");
  ApiResponse answer;
  if (r.path == "/v1/players/me" && r.method == "GET") {
    answer = Me(r, player);
  } else {
    int retry = 0;
    // Reading one's own record above costs no token. Everything else does, including a path and
    // method pair that ends as not_found below.
    if (!playerLimit_.Take(player.id, NowMs(), &retry)) {
      answer = Refuse(429, "rate_limited", "too many requests from this player; try again later");
      answer.retryAfter = retry;
    } else if (r.path == "/v1/players/me" && r.method == "PATCH") {
      answer = Rename(r, player);
    } else if (r.path == "/v1/stages" && r.method == "POST") {
      answer = IssueStage(player);
    } else if (r.path == "/v1/scores" && r.method == "POST") {
      answer = Submit(r, player);
    } else {
      answer = Refuse(404, "not_found", "no such request");
    }
  }
  // Set on refusals too, so any answer given after authentication names its player.
  answer.player = player.id;
  return answer;
}

// A malformed header, an unknown id and a wrong secret all give NotFound, so the caller's 401 does
// not tell which part was wrong. The player row may be filled even when the secret fails; use it
// only on Ok.
StoreResult Service::Authenticate(const std::string& authorization, PlayerRow* player) {
  // "Bearer ID.SECRET": the id finds the player, the secret's hash is compared in constant time.
  if (authorization.compare(0, 7, "Bearer ") != 0) return StoreResult::NotFound;
  std::string token = authorization.substr(7);
  size_t dot = token.find('.');
  if (dot == std::string::npos || !IsHexId(token.substr(0, dot))) return StoreResult::NotFound;
  StoreResult found = storage_->FindPlayer(token.substr(0, dot), player);
  if (found != StoreResult::Ok) return found;
  return ConstantTimeEqual(Sha256Hex(token.substr(dot + 1)), player->tokenHash) ? StoreResult::Ok
                                                                                 : StoreResult::NotFound;
}

ApiResponse Service::Health() {
  if (!storage_->Healthy()) return Answer(503, {{"status", "unavailable"}, {"engine", storage_->EngineName()}});
  return Answer(200, {{"status", "ok"},
                      {"engine", storage_->EngineName()},
                      {"schema", storage_->SchemaVersion()},
                      {"rules", replayer_->RulesVersions()}});
}

// An empty body or an object without a name registers the default name, but a name that is present
// must be valid, so "" is refused. Only the hash of the secret is stored, so this answer is the
// one place the full token appears.
ApiResponse Service::Register(const ApiRequest& r) {
  std::string name = kDefaultName;
  if (!r.body.empty()) {
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Refuse(400, "malformed", "the body is not a JSON object");
    auto found = body.find("name");
    if (found != body.end()) {
      if (!found->is_string() || !IsValidName(found->get<std::string>()))
        return Refuse(400, "bad_name", "a name is 1 to 18 characters from space to '~'");
      name = found->get<std::string>();
    }
  }
  PlayerRow p;
  std::string secret = RandomHex(32);
  p.id = RandomHex(16);
  // RandomHex signals failure by an empty string. Going on would create a player with a guessable
  // secret or no id.
  if (secret.empty() || p.id.empty()) return Refuse(500, "server_error", "the server could not make a token");
  p.tokenHash = Sha256Hex(secret);
  p.name = name;
  p.createdMs = NowMs();
  if (storage_->CreatePlayer(p) != StoreResult::Ok) return StoreDown();
  ApiResponse answer = Answer(201, {{"id", p.id}, {"token", p.id + "." + secret}, {"name", p.name}});
  answer.player = p.id;
  return answer;
}

ApiResponse Service::Me(const ApiRequest&, const PlayerRow& p) {
  return Answer(200, {{"id", p.id}, {"name", p.name}});
}

// Unlike Register, the name is required here. Authenticated has already found the player and taken
// a token from its limit.
ApiResponse Service::Rename(const ApiRequest& r, const PlayerRow& p) {
  json body = json::parse(r.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("name"))
    return Refuse(400, "malformed", "the body must be a JSON object with a name");
  const json& name = body["name"];
  if (!name.is_string() || !IsValidName(name.get<std::string>()))
    return Refuse(400, "bad_name", "a name is 1 to 18 characters from space to '~'");
  if (storage_->RenamePlayer(p.id, name.get<std::string>()) != StoreResult::Ok) return StoreDown();
  {
    // Cleared only after the store holds the new name; clearing earlier would let a request in
    // between keep the old name again. The inner block releases the lock before the answer is
    // built.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    topCache_.clear();  // the name may stand on any board
  }
  return Answer(200, {{"id", p.id}, {"name", name.get<std::string>()}});
}

ApiResponse Service::IssueStage(const PlayerRow& p) {
  StageRow s;
  std::string seed;
  s.id = RandomHex(16);
  if (s.id.empty() || !RandomBytes(&seed, 4)) return Refuse(500, "server_error", "the server could not draw a seed");
  // Puts four random bytes together, lowest first, as a number from 0 to 4294967295. The unsigned
  // char casts stop bytes above 127 from extending their sign: 01 00 00 80 gives 2147483649, not a
  // negative seed. Submit casts it back to uint32_t for the replay.
  s.seed = int64_t(uint32_t(static_cast<unsigned char>(seed[0])) | uint32_t(static_cast<unsigned char>(seed[1])) << 8 |
                   uint32_t(static_cast<unsigned char>(seed[2])) << 16 | uint32_t(static_cast<unsigned char>(seed[3])) << 24);
  s.playerId = p.id;
  s.issuedMs = NowMs();
  if (storage_->CreateStage(s) != StoreResult::Ok) return StoreDown();
  // expires_ms uses the same sum as the expiry test in Submit, and day is the one the score will
  // count for; change them together.
  return Answer(201, {{"id", s.id},
                      {"seed", s.seed},
                      {"issued_ms", s.issuedMs},
                      {"expires_ms", s.issuedMs + int64_t(config_.stageHours) * 3600000},
                      {"day", DayText(s.issuedMs / kDayMs)}});
}

// Checks run from cheap to costly: the body's form, the recording's header facts, the stage, and
// only then the replay. Nothing is written before AddScore, so a submission refused earlier does
// not use up its stage.
ApiResponse Service::Submit(const ApiRequest& r, const PlayerRow& player) {
  json body = json::parse(r.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("recording") || !body.contains("score") ||
      !body["recording"].is_string() || !body["score"].is_number_integer())
    return Refuse(400, "malformed", "the body must be a JSON object with a recording and a score");
  const json& claimed = body["score"];
  // The JSON library keeps a parsed integer as unsigned unless it is negative. Each kind is
  // compared in its own type, because a value above 2^63 read as int64_t would wrap to a negative
  // number. What passes is 0 to 2^48 - 1, the range the rank buckets cover.
  if ((claimed.is_number_unsigned() ? claimed.get<uint64_t>() >= uint64_t(kScoreLimit)
                                    : claimed.get<int64_t>() < 0 || claimed.get<int64_t>() >= kScoreLimit))
    return Refuse(400, "malformed", "the score is out of range");
  int64_t score = claimed.get<int64_t>();
  const std::string& text = body["recording"].get_ref<const std::string&>();
  // Base64 takes 4 characters for every 3 bytes, rounded up, so an overlong text is refused before
  // decoding. For a limit of 262144 bytes this allows 349528 characters, which can still decode to
  // 262146 bytes, so the decoded size is tested again below.
  if (text.size() > (kMaxRecordingBytes + 2) / 3 * 4)
    return Refuse(413, "too_large", "a recording is at most 256 KiB");
  std::string recording;
  if (!DecodeBase64(text, &recording)) return Refuse(400, "malformed", "the recording is not base64");
  if (recording.size() > kMaxRecordingBytes) return Refuse(413, "too_large", "a recording is at most 256 KiB");
  RecordingFacts facts;
  std::string reason;
  if (!replayer_->ReadFacts(recording, &facts, &reason)) return Refuse(400, "malformed", reason);
  // Tested before the replay, since a recording can only be replayed under rules the replayer has.
  std::vector<int> known = replayer_->RulesVersions();
  if (std::find(known.begin(), known.end(), facts.rulesVersion) == known.end())
    return Refuse(422, "unknown_rules", "this server does not have the rules version " +
                                            std::to_string(facts.rulesVersion) + " the recording was played with");
  StageRow stage;
  StoreResult found = storage_->FindStage(facts.stageId, &stage);
  if (found == StoreResult::Failed) return StoreDown();
  // Another player's stage gets the same answer as one that does not exist, so ids of others
  // cannot be probed.
  if (found == StoreResult::NotFound || stage.playerId != player.id)
    return Refuse(404, "unknown_stage", "no stage with this id was issued to this player");
  std::string hash = Sha256Hex(recording);
  ScoreRow earlier;
  // Comes before the expiry test on purpose: a client that lost the first answer can send the same
  // submission again, even after the stage has expired, and still get its result. Both the hash
  // and the claimed score must match.
  if (stage.used) {
    // The same recording again is the same score, answered the same.
    StoreResult same = storage_->FindScoreByStage(stage.id, &earlier);
    if (same == StoreResult::Failed) return StoreDown();
    if (same == StoreResult::Ok && earlier.recordingHash == hash && earlier.score == score) return Accepted(earlier);
    return Refuse(409, "stage_used", "this stage has already been played");
  }
  // Read once, before the replay, so the time the replay takes counts neither towards expiry nor
  // towards the too_soon test.
  int64_t now = NowMs();
  if (now > stage.issuedMs + int64_t(config_.stageHours) * 3600000)
    return Refuse(410, "expired_stage", "this stage has expired");
  ReplayVerdict verdict;
  // Two different refusals: false from Verify is replay_failed, while a verdict that is not valid
  // is invalid_recording. Both pass on the verdict's reason.
  if (!verifier_->Verify(recording, uint32_t(stage.seed), &verdict)) return Refuse(422, "replay_failed", verdict.reason);
  if (!verdict.valid) return Refuse(422, "invalid_recording", verdict.reason);
  // Play cannot take less time than the recording lasts. A recording of 180 seconds on a stage
  // issued 170000 ms ago is refused, since 170000 is below 180000.
  if (double(now - stage.issuedMs) < verdict.seconds * 1000.0)
    return Refuse(422, "too_soon", "the recording is longer than the time since its stage was issued");
  if (verdict.score != score) {
    ApiResponse answer = Refuse(422, "replay_mismatch", "the replay ends with another score");
    // Rebuilds the body to add the score the replay reached, so the client can see the difference.
    answer.body = json{{"error", "replay_mismatch"},
                       {"message", "the replay ends with another score"},
                       {"replayed_score", verdict.score}}.dump();
    return answer;
  }
  ScoreRow s;
  s.playerId = player.id;
  s.stageId = stage.id;
  s.recordingHash = hash;
  s.level = facts.level;
  // The day comes from the stage's issue, not from the submission: a stage issued at 23:50 UTC and
  // submitted at 00:10 counts for the day it was issued.
  s.day = stage.issuedMs / kDayMs;
  s.score = score;
  s.submittedMs = now;
  StoreResult added = storage_->AddScore(&s);
  // stage.used was read before the replay, so two requests can both pass that test; the store's
  // Conflict is what decides between them.
  if (added == StoreResult::Conflict) {
    // Another request with this stage won the race: the same recording is still one score.
    if (storage_->FindScoreByStage(stage.id, &earlier) == StoreResult::Ok && earlier.recordingHash == hash &&
        earlier.score == score)
      return Accepted(earlier);
    return Refuse(409, "stage_used", "this stage has already been played");
  }
  if (added != StoreResult::Ok) return StoreDown();
  // A new score changes two boards, the all-time one kept under day 0 and that of its own day.
  // Both are dropped only once the store has the score.
  ForgetTop(s.level, 0);
  ForgetTop(s.level, s.day);
  s.name = player.name;
  return Accepted(s);
}

// Reads both ranks before touching the body, so on false, a store failure, the body is unchanged.
bool Service::AddRanks(const ScoreRow& s, json* body) {
  BoardRank all, daily;
  if (!Rank(s.level, 0, s.score, &all) || !Rank(s.level, s.day, s.score, &daily)) return false;
  (*body)["rank"] = all.rank;
  (*body)["entries"] = all.entries;
  (*body)["day_rank"] = daily.rank;
  (*body)["day_entries"] = daily.entries;
  return true;
}

ApiResponse Service::Accepted(const ScoreRow& s) {
  json body = {{"id", s.id}, {"level", s.level}, {"score", s.score}, {"day", DayText(s.day)}};
  // A score that is not listed is still accepted, but its answer has no rank fields.
  if (s.listed && !AddRanks(s, &body)) return StoreDown();
  return Answer(200, body);
}

// Counts the scores strictly above and adds one, so equal scores share a rank: with 3 higher
// scores the rank is 4. The score itself need not be on the board, which RankOf relies on.
bool Service::Rank(int level, int64_t day, int64_t score, BoardRank* rank) {
  int64_t above = 0;
  if (storage_->CountAbove(level, day, score, &above, &rank->entries) != StoreResult::Ok) return false;
  rank->rank = above + 1;
  return true;
}

// The rank is taken on the board given by day, 0 for all-time, while the day written is the
// score's own. The result is JSON text, ready for Around and Best to use as it is.
bool Service::EntryJson(const ScoreRow& s, int64_t day, std::string* out) {
  BoardRank r;
  if (!Rank(s.level, day, s.score, &r)) return false;
  *out = json{{"rank", r.rank}, {"entries", r.entries}, {"id", s.id}, {"player", s.playerId},
              {"name", s.name}, {"score", s.score}, {"day", DayText(s.day)}}.dump();
  return true;
}

ApiResponse Service::ScoreById(const std::string& text) {
  int64_t id = 0;
  ScoreRow s;
  if (!ParseScoreId(text, &id)) return Refuse(404, "not_found", "no such score");
  StoreResult found = storage_->FindScore(id, &s);
  if (found == StoreResult::Failed) return StoreDown();
  // A score that is not listed gets the same answer as an unknown id, so its existence does not
  // show.
  if (found == StoreResult::NotFound || !s.listed) return Refuse(404, "not_found", "no such score");
  json body = {{"id", s.id}, {"player", s.playerId}, {"name", s.name}, {"level", s.level},
               {"score", s.score}, {"day", DayText(s.day)}};
  if (!AddRanks(s, &body)) return StoreDown();
  return Answer(200, body);
}

// For "3/top" the level is 3 and the rest is "top". Only the first slash splits, so "3/top/x"
// matches nothing and is refused.
ApiResponse Service::Board(const std::string& rest, const ApiRequest& r) {
  size_t slash = rest.find('/');
  int level = 0;
  if (slash == std::string::npos || !ParseLevel(rest.substr(0, slash), &level))
    return Refuse(404, "not_found", "no such board");
  std::string what = rest.substr(slash + 1);
  if (what == "top") return TopOf(level, r);
  if (what == "around") return Around(level, r);
  if (what == "rank") return RankOf(level, r);
  return Refuse(404, "not_found", "no such request");
}

// Where a score would stand, for a client that keeps its scores to itself: the all-time board and
// today's (the service's day), each with its size as it stands.
ApiResponse Service::RankOf(int level, const ApiRequest& r) {
  int64_t score = 0;
  // The key is tested first because QueryNumber would accept an absent score as its fallback, 0.
  if (!r.query.count("score") || !QueryNumber(r, "score", 0, kMaxQueryScore, 0, &score))
    return Refuse(400, "malformed", "score is a number, 0 or more");
  int64_t today = NowMs() / kDayMs;
  BoardRank all, daily;
  if (!Rank(level, 0, score, &all) || !Rank(level, today, score, &daily)) return StoreDown();
  return Answer(200, {{"level", level}, {"score", score}, {"day", DayText(today)}, {"rank", all.rank},
                      {"entries", all.entries}, {"day_rank", daily.rank}, {"day_entries", daily.entries}});
}

ApiResponse Service::TopOf(int level, const ApiRequest& r) {
  int64_t count = 0, day = 0;
  if (!QueryNumber(r, "n", 1, kMaxTop, 10, &count)) return Refuse(400, "malformed", "n is a number from 1 to 100");
  if (!QueryDay(r, &day)) return Refuse(400, "malformed", "day is a date as YYYY-MM-DD");
  // For example "3/0/10" for level 3, all-time, ten entries. ForgetTop depends on level and day
  // coming first, in this form.
  std::string key = std::to_string(level) + "/" + std::to_string(day) + "/" + std::to_string(count);
  int64_t now = NowMs();
  // Taken before anything is read: a change told after this makes what is read now old.
  int64_t seen = storage_->ChangesSeen();
  std::shared_ptr<const std::string> kept;
  int64_t keptVersion = -1;
  {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto found = topCache_.find(key);
    if (found != topCache_.end()) {
      // A kept answer is used unread in two cases: its short lifetime has not run out, or the
      // store is hearing changes, none has come since, and its version was checked less than 5
      // seconds ago. A negative seen means the store cannot tell, and then only the lifetime
      // counts.
      if (found->second.untilMs > now ||
          (seen >= 0 && found->second.seen == seen && now - found->second.checkedMs < kTrustNotificationsMs))
        return {200, *found->second.body, 0, ""};
      // The shared pointer keeps the body alive after the lock is released, even if another thread
      // erases or replaces the entry meanwhile.
      kept = found->second.body;
      keptVersion = found->second.version;
    }
  }
  // The version is read before the board: an answer made after it is at least as new as it says.
  int64_t version = 0;
  if (storage_->BoardVersion(level, day, &version) != StoreResult::Ok) return StoreDown();
  if (kept && version == keptVersion) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // The lock was released during the store call, so the entry is looked up again and renewed
    // only if it still has this version. The kept body is a right answer for that version either
    // way.
    auto found = topCache_.find(key);
    if (found != topCache_.end() && found->second.version == version) {
      found->second.untilMs = now + config_.topCacheMs;
      found->second.seen = seen;
      found->second.checkedMs = now;
    }
    return {200, *kept, 0, ""};
  }
  std::vector<ScoreRow> rows;
  if (storage_->Top(level, day, int(count), &rows) != StoreResult::Ok) return StoreDown();
  // From the top, ranks follow from the order: equal scores share a rank.
  json entries = json::array();
  int64_t rank = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Scores 900, 700, 700, 500 get ranks 1, 2, 2, 4, the same as Rank would count them, without a
    // store call for each row.
    if (i == 0 || rows[i].score != rows[i - 1].score) rank = int64_t(i) + 1;
    entries.push_back({{"rank", rank}, {"id", rows[i].id}, {"player", rows[i].playerId},
                       {"name", rows[i].name}, {"score", rows[i].score}, {"day", DayText(rows[i].day)}});
  }
  auto body = std::make_shared<const std::string>(
      json{{"level", level}, {"day", day ? json(DayText(day)) : json(nullptr)}, {"entries", entries}}.dump());
  {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Bounds the memory, since every mix of level, day and n has its own key. Dropping everything
    // costs only new reads.
    if (topCache_.size() > 10000) topCache_.clear();
    // version, seen and now were all taken before the rows were read, so a change made during the
    // read leaves this entry looking too old rather than too new.
    topCache_[key] = {body, version, seen, now + config_.topCacheMs, now};
  }
  return {200, *body, 0, ""};
}

// Drops a board's kept answers for every n. The closing slash keeps days apart: "3/2/" does not
// match "3/20650/10". The keys are sorted, so those sharing a prefix stand together and the loop
// can stop at the first that differs.
void Service::ForgetTop(int level, int64_t day) {
  std::string prefix = std::to_string(level) + "/" + std::to_string(day) + "/";
  std::lock_guard<std::mutex> lock(cacheMutex_);
  for (auto it = topCache_.lower_bound(prefix); it != topCache_.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
    it = topCache_.erase(it);
}

ApiResponse Service::Around(int level, const ApiRequest& r) {
  int64_t count = 0, day = 0, scoreId = 0;
  if (!QueryNumber(r, "n", 1, kMaxAround, 5, &count)) return Refuse(400, "malformed", "n is a number from 1 to 25");
  if (!QueryDay(r, &day)) return Refuse(400, "malformed", "day is a date as YYYY-MM-DD");
  ScoreRow pivot;
  StoreResult found;
  if (r.query.count("score")) {
    if (!ParseScoreId(r.query.at("score"), &scoreId)) return Refuse(400, "malformed", "score is a score's id");
    found = storage_->FindScore(scoreId, &pivot);
    // FindScore looks by id alone, so the score may belong to another level or day, or be hidden.
    // With day 0 any day will do. PlayerBest below is given the level and day, so it needs no such
    // test.
    if (found == StoreResult::Ok && (pivot.level != level || (day && pivot.day != day) || !pivot.listed))
      found = StoreResult::NotFound;
  } else if (r.query.count("player")) {
    if (!IsHexId(r.query.at("player"))) return Refuse(400, "malformed", "player is a player's id");
    found = storage_->PlayerBest(r.query.at("player"), level, day, &pivot);
  } else {
    return Refuse(400, "malformed", "around needs a score or a player");
  }
  if (found == StoreResult::Failed) return StoreDown();
  if (found == StoreResult::NotFound) return Refuse(404, "not_found", "no such score on this board");
  std::vector<ScoreRow> above, below;
  if (storage_->Neighbours(level, day, pivot, int(count), &above, &below) != StoreResult::Ok) return StoreDown();
  std::string entries, entry;
  // Walks above from its last element to its first, so it must come nearest to the pivot first for
  // the list to run from the highest score down. Testing before the decrement ends the unsigned
  // index at 0 and skips an empty list.
  for (size_t i = above.size(); i-- > 0;) {
    if (!EntryJson(above[i], day, &entry)) return StoreDown();
    entries += (entries.empty() ? "" : ",") + entry;
  }
  // Each entry costs its own rank count in the store, so the work grows with n; this is why n is
  // capped lower here than for the top list.
  if (!EntryJson(pivot, day, &entry)) return StoreDown();
  entries += (entries.empty() ? "" : ",") + entry;
  for (const ScoreRow& s : below) {
    if (!EntryJson(s, day, &entry)) return StoreDown();
    entries += "," + entry;
  }
  std::string dayJson = day ? "\"" + DayText(day) + "\"" : "null";
  // Joined by hand because the entries are already JSON text. Names were escaped in EntryJson, and
  // what is added here is only numbers and a date, which need no escaping.
  return {200, "{\"level\":" + std::to_string(level) + ",\"day\":" + dayJson + ",\"pivot\":" +
                   std::to_string(pivot.id) + ",\"entries\":[" + entries + "]}", 0, ""};
}

// The id comes from the path, so a badly formed one is a 404, while bad query values are a 400.
// Without a level it answers for level 1, and without a day for the all-time board.
ApiResponse Service::Best(const std::string& playerId, const ApiRequest& r) {
  int64_t level = 0, day = 0;
  if (!IsHexId(playerId)) return Refuse(404, "not_found", "no such player");
  if (!QueryNumber(r, "level", 1, 99, 1, &level)) return Refuse(400, "malformed", "level is a level number");
  if (!QueryDay(r, &day)) return Refuse(400, "malformed", "day is a date as YYYY-MM-DD");
  ScoreRow s;
  StoreResult found = storage_->PlayerBest(playerId, int(level), day, &s);
  if (found == StoreResult::Failed) return StoreDown();
  if (found == StoreResult::NotFound) return Refuse(404, "not_found", "this player has no score on this board");
  std::string entry;
  if (!EntryJson(s, day, &entry)) return StoreDown();
  return {200, entry, 0, ""};
}
