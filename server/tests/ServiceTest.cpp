// ServiceTest.cpp: the API over both engines with stand-in rules: registration and tokens, stages,
// every refusal of a submission with its reason, idempotent resubmission, and the rank reads.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "Base64.h"
#include "Engines.h"
#include "FakeReplayer.h"
#include "Service.h"

using nlohmann::json;

namespace {

// Calls Service::Handle directly with hand-made requests, once for each engine listed at the end.
// Call builds a request, and Register, Stage, Submit and Play build on it, so a played score
// passes through the same steps as a client's: token, stage, then base64 recording with a claimed
// score. The service reads its time from `now`, in milliseconds, which tests move by hand to age
// stages, change the day or refill a rate budget. When the store is unavailable SetUp leaves
// service null, so a test must run VMS_NEED_STORE before its first call.
class ServiceTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    store = FreshStore(GetParam(), &location);
    if (!store) return;
    // High enough that the many writes of a test do not run into the per-player limit; the rate
    // test sets its own.
    config.burstPerPlayer = 1000;
    service.reset(new Service(config, store.get(), &verifier, &replayer));
    // The lambda reads the fixture's member at each call, so a change to `now` takes effect with
    // the next request.
    service->SetClock([this] { return now; });
  }
  ApiResponse Call(const std::string& method, const std::string& path, const std::string& body = "",
                   const std::string& token = "", std::map<std::string, std::string> query = {}) {
    ApiRequest r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.query = query;
    r.authorization = token.empty() ? "" : "Bearer " + token;
    return service->Handle(r);
  }
  // With exceptions turned off, a body that is not JSON gives a discarded value, and the test
  // fails at its own check instead of by a parse exception.
  static json Body(const ApiResponse& r) { return json::parse(r.body, nullptr, false); }
  std::string Register(const std::string& name = "Ann") {
    ApiResponse r = Call("POST", "/v1/players", json{{"name", name}}.dump());
    EXPECT_EQ(r.status, 201) << r.body;
    return Body(r)["token"].get<std::string>();
  }
  std::string Stage(const std::string& token) {
    ApiResponse r = Call("POST", "/v1/stages", "", token);
    EXPECT_EQ(r.status, 201) << r.body;
    return Body(r)["id"].get<std::string>();
  }
  ApiResponse Submit(const std::string& token, const std::string& recording, int64_t score) {
    return Call("POST", "/v1/scores", json{{"recording", EncodeBase64(recording)}, {"score", score}}.dump(), token);
  }
  // A stage played honestly: issued now, submitted once its level's length has passed.
  ApiResponse Play(const std::string& token, int64_t score, int level = 1) {
    std::string stage = Stage(token);
    // 304 s is one second more than the 303 s a fake recording lasts by default. A shorter wait
    // risks the too_soon refusal.
    now += 304000;
    return Submit(token, FakeRecording(stage, level, score), score);
  }

  Config config;
  std::string location;
  std::unique_ptr<Storage> store;
  FakeReplayer replayer;
  DirectVerifier verifier{&replayer};
  std::unique_ptr<Service> service;
  // Day 20000 since the epoch, at 01:00 UTC. Five plays move the clock by 5 x 304 s, about 25
  // minutes, so they stay on the same day's board.
  int64_t now = int64_t(20000) * 86400000 + 3600000;
};

}  // namespace

TEST_P(ServiceTest, RegistersWithTheGamesNamesAndChecksTokens) {
  VMS_NEED_STORE(store);
  std::string token = Register("Kestan 2");
  json me = Body(Call("GET", "/v1/players/me", "", token));
  EXPECT_EQ(me["name"], "Kestan 2");
  // A registration without a body is accepted and gets a default name.
  EXPECT_EQ(Body(Call("POST", "/v1/players"))["name"], "QTX");
  // An empty name, one of 19 characters and one with a letter outside ASCII.
  for (const char* bad : {"", "nineteen characters", "caf\xc3\xa9"})
    EXPECT_EQ(Call("POST", "/v1/players", json{{"name", bad}}.dump()).status, 400) << bad;
  EXPECT_EQ(Call("POST", "/v1/players", "{not json").status, 400);
  // Swaps the last character for a different one, so the token keeps its form and its player id
  // and only the secret part is wrong.
  std::string wrong = token.substr(0, token.size() - 1) + (token.back() == '0' ? "1" : "0");
  // In turn: a wrong secret, the player id alone, text that is no token, and no Authorization
  // value.
  for (const std::string& t : {wrong, token.substr(0, 32), std::string("nonsense"), std::string()})
    EXPECT_EQ(Call("POST", "/v1/stages", "", t).status, 401) << t;
  EXPECT_EQ(Call("PATCH", "/v1/players/me", json{{"name", "Bo"}}.dump(), token).status, 200);
  EXPECT_EQ(Body(Call("GET", "/v1/players/me", "", token))["name"], "Bo");
  EXPECT_EQ(Call("PATCH", "/v1/players/me", json{{"name", std::string(19, 'x')}}.dump(), token).status, 400);
}

TEST_P(ServiceTest, RefusesForgedSubmissionsEachWithItsReason) {
  VMS_NEED_STORE(store);
  std::string token = Register(), other = Register("Bo");
  std::string expired = Stage(token);
  // One millisecond past the default stage life of 24 hours. The stages issued below come after
  // this step, so they are still live when submitted.
  now += 24LL * 3600000 + 1;
  std::string stage = Stage(token), foreign = Stage(other), fresh = Stage(token), played = Stage(token);
  now += 304000;
  // Uses up `played`, which the stage_used case needs. The other stages stay open.
  ASSERT_EQ(Submit(token, FakeRecording(played, 1, 100), 100).status, 200);
  std::string justNow = Stage(token);
  // Only 1 s passes after justNow is issued, while its recording claims 303 s of play.
  now += 1000;
  // The first case replays correctly to 500 but claims 501. Another player's stage gets the same
  // answer as one that does not exist. The stage_used case sends the accepted recording again,
  // byte for byte, but claims 200 where 100 was accepted, so it does not count as a repeat.
  struct Case {
    std::string recording;
    int64_t claim;
    int status;
    const char* error;
  } cases[] = {
      {FakeRecording(stage, 1, 500), 501, 422, "replay_mismatch"},
      {FakeRecording(stage, 1, 500, 303, "bad"), 500, 422, "invalid_recording"},
      {FakeRecording(foreign, 1, 500), 500, 404, "unknown_stage"},
      {FakeRecording("f00d", 1, 500), 500, 404, "unknown_stage"},
      {FakeRecording(played, 1, 100, 303, "ok"), 200, 409, "stage_used"},
      {FakeRecording(expired, 1, 500), 500, 410, "expired_stage"},
      {FakeRecording(justNow, 1, 500), 500, 422, "too_soon"},
      {FakeRecording(fresh, 1, 500, 303, "ok", 9), 500, 422, "unknown_rules"},
      {"\x01\x02 random bytes", 5, 400, "malformed"},
      {std::string(kMaxRecordingBytes + 1, 'f'), 5, 413, "too_large"},
  };
  for (const Case& c : cases) {
    ApiResponse r = Submit(token, c.recording, c.claim);
    EXPECT_EQ(r.status, c.status) << c.error << ": " << r.body;
    EXPECT_EQ(Body(r)["error"], c.error) << r.body;
    EXPECT_FALSE(Body(r)["message"].get<std::string>().empty());
  }
  // A mismatch also tells the client which score the replay reached.
  EXPECT_EQ(Body(Submit(token, FakeRecording(stage, 1, 500), 501))["replayed_score"], 500);
  // "Zg==" is valid base64 for the single letter f, so the bodies holding it are refused for their
  // score: negative, fractional, or 2^48. "Zg=" has broken padding.
  for (const char* body : {"[]", "{\"recording\":\"\"}", "{\"recording\":\"Zg==\",\"score\":-1}",
                           "{\"recording\":\"Zg==\",\"score\":1.5}", "{\"recording\":5,\"score\":1}",
                           "{\"recording\":\"Zg=\",\"score\":1}", "{\"recording\":\"Zg==\",\"score\":281474976710656}"})
    EXPECT_EQ(Call("POST", "/v1/scores", body, token).status, 400) << body;
  // The refusals left every stage but `played` unused: the honest recording still counts.
  EXPECT_EQ(Submit(token, FakeRecording(stage, 1, 500), 500).status, 200);
}

TEST_P(ServiceTest, TheSameRecordingTwiceIsOneScore) {
  VMS_NEED_STORE(store);
  std::string token = Register();
  std::string stage = Stage(token);
  now += 304000;
  ApiResponse first = Submit(token, FakeRecording(stage, 1, 700), 700);
  ApiResponse again = Submit(token, FakeRecording(stage, 1, 700), 700);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(again.status, first.status);
  // The repeat gets the stored result, not a stage_used refusal, so a client that lost the first
  // answer can send again.
  EXPECT_EQ(again.body, first.body);
  json top = Body(Call("GET", "/v1/boards/1/top", "", "", {{"n", "100"}}));
  EXPECT_EQ(top["entries"].size(), 1u);
}

TEST_P(ServiceTest, AnswersRanksTopAroundAndBest) {
  VMS_NEED_STORE(store);
  std::string ann = Register("Ann"), bo = Register("Bo");
  json best;
  // Bo plays the 900 and Ann the rest, so the board reads 900, 500, 500, 300, 100 with ranks 1, 2,
  // 2, 4, 5. The 100 is played last, and its answer is kept for its id and day.
  for (int64_t score : {300, 900, 500, 500, 100}) {
    ApiResponse r = Play(score == 900 ? bo : ann, score);
    ASSERT_EQ(r.status, 200) << r.body;
    if (score == 100) best = Body(r);
  }
  EXPECT_EQ(best["rank"], 5);
  json top = Body(Call("GET", "/v1/boards/1/top", "", "", {{"n", "3"}}));
  ASSERT_EQ(top["entries"].size(), 3u);
  EXPECT_EQ(top["entries"][0]["name"], "Bo");
  EXPECT_EQ(top["entries"][1]["rank"], 2);
  EXPECT_EQ(top["entries"][2]["rank"], 2);  // equal scores share a rank
  std::string day = top["entries"][0]["day"];
  EXPECT_EQ(Body(Call("GET", "/v1/boards/1/top", "", "", {{"day", day}}))["entries"].size(), 5u);
  EXPECT_EQ(Body(Call("GET", "/v1/boards/1/top", "", "", {{"day", "2000-01-01"}}))["entries"].size(), 0u);
  // n counts neighbours on each side. The 100 stands last, so n=2 gives the two above it and
  // itself: 500, 300, 100.
  json around = Body(Call("GET", "/v1/boards/1/around", "", "", {{"score", std::to_string(int64_t(best["id"]))}, {"n", "2"}}));
  ASSERT_EQ(around["entries"].size(), 3u);
  EXPECT_EQ(around["entries"][0]["score"], 500);
  EXPECT_EQ(around["entries"][2]["score"], 100);
  std::string annId = ann.substr(0, 32);
  // Asked by player, the list centres on that player's best score. For Ann that is a 500, with
  // Bo's 900 just above it.
  json mine = Body(Call("GET", "/v1/boards/1/around", "", "", {{"player", annId}, {"n", "1"}}));
  EXPECT_EQ(mine["entries"][1]["score"], 500);
  EXPECT_EQ(mine["entries"][0]["name"], "Bo");
  json bestOf = Body(Call("GET", "/v1/players/" + annId + "/best", "", "", {{"level", "1"}}));
  EXPECT_EQ(bestOf["score"], 500);
  EXPECT_EQ(bestOf["rank"], 2);
  json one = Body(Call("GET", "/v1/scores/" + std::to_string(int64_t(best["id"]))));
  EXPECT_EQ(one["rank"], 5);
  EXPECT_EQ(one["day_rank"], 5);
  // A bad query value, or neither score nor player for around, is a 400. A level, score id or
  // player in the path that names nothing is a 404. The range of n ends at 100, so 0 and 101 both
  // fail.
  struct Bad {
    std::string path;
    std::map<std::string, std::string> query;
    int status;
  } bad[] = {
      {"/v1/boards/1/top", {{"n", "101"}}, 400}, {"/v1/boards/1/top", {{"n", "0"}}, 400},
      {"/v1/boards/1/top", {{"day", "yesterday"}}, 400}, {"/v1/boards/0/top", {}, 404},
      {"/v1/boards/x/top", {}, 404}, {"/v1/boards/1/around", {}, 400},
      {"/v1/boards/1/around", {{"score", "999999"}}, 404}, {"/v1/scores/abc", {}, 404},
      {"/v1/players/" + std::string(32, 'a') + "/best", {}, 404}, {"/v1/nothing", {}, 404},
  };
  for (const Bad& b : bad) EXPECT_EQ(Call("GET", b.path, "", "", b.query).status, b.status) << b.path;
}

TEST_P(ServiceTest, RanksComeWithTheSizeOfTheirBoard) {
  VMS_NEED_STORE(store);
  std::string ann = Register("Ann"), bo = Register("Bo");
  for (int64_t score : {300, 0, 900}) ASSERT_EQ(Play(score == 900 ? bo : ann, score).status, 200);
  // Exactly one day on, so the first three scores count for the all-time board but not for the new
  // day's.
  now += 86400000;  // the next day's board starts empty
  json late = Body(Play(ann, 100));
  // The board is now 900, 300, 100, 0, which puts the new 100 third of four.
  EXPECT_EQ(late["rank"], 3);
  EXPECT_EQ(late["entries"], 4);  // the zero score counts
  EXPECT_EQ(late["day_rank"], 1);
  EXPECT_EQ(late["day_entries"], 1);
  // Hiding Bo takes the 900 out of both the ranks and the counts, so the same score moves from 3
  // of 4 to 2 of 3.
  ASSERT_EQ(store->SetPlayerHidden(bo.substr(0, 32), true), StoreResult::Ok);
  std::string id = std::to_string(int64_t(late["id"]));
  json one = Body(Call("GET", "/v1/scores/" + id));
  EXPECT_EQ(one["rank"], 2);
  EXPECT_EQ(one["entries"], 3);
  EXPECT_EQ(one["day_entries"], 1);
  // A hidden player can still submit, but the answer leaves out the rank and board sizes. This 50
  // must not raise the counts checked below.
  json hidden = Body(Play(bo, 50));
  EXPECT_FALSE(hidden.contains("rank") || hidden.contains("entries") || hidden.contains("day_entries")) << hidden;
  json best = Body(Call("GET", "/v1/players/" + ann.substr(0, 32) + "/best", "", "", {{"level", "1"}}));
  EXPECT_EQ(best["score"], 300);
  EXPECT_EQ(best["entries"], 3);
  json around = Body(Call("GET", "/v1/boards/1/around", "", "", {{"score", id}, {"n", "5"}}));
  // Asking for five neighbours a side is no error when fewer exist; the whole board of three comes
  // back.
  ASSERT_EQ(around["entries"].size(), 3u);
  for (const json& e : around["entries"]) {
    EXPECT_EQ(e["entries"], 3) << e;
    EXPECT_LE(e["rank"], e["entries"]) << e;
  }
  json day = Body(Call("GET", "/v1/boards/1/around", "", "", {{"score", id}, {"day", late["day"].get<std::string>()}}));
  ASSERT_EQ(day["entries"].size(), 1u);
  EXPECT_EQ(day["entries"][0]["entries"], 1);
  // Where a score not sent would stand: the boards as they are, today's by the service's clock.
  json would = Body(Call("GET", "/v1/boards/1/rank", "", "", {{"score", "200"}}));
  // Against 300, 100 and 0 a score of 200 would be second. The score asked about is not added to
  // the sizes, so entries stays 3, and today's board, holding just the 100, stays 1.
  EXPECT_EQ(would, json({{"level", 1}, {"score", 200}, {"day", late["day"]}, {"rank", 2}, {"entries", 3},
                         {"day_rank", 1}, {"day_entries", 1}}));
  EXPECT_EQ(Body(Call("GET", "/v1/boards/2/rank", "", "", {{"score", "5"}}))["entries"], 0);
  // Only plain digits pass: a sign, a letter, exponent notation and an empty value are each
  // refused.
  for (const char* bad : {"", "-1", "x", "1e3"})
    EXPECT_EQ(Call("GET", "/v1/boards/1/rank", "", "", {{"score", bad}}).status, 400) << bad;
  EXPECT_EQ(Call("GET", "/v1/boards/1/rank").status, 400);
}

TEST_P(ServiceTest, ATopAnswerFollowsChangesMadeByAnotherServer) {
  VMS_NEED_STORE(store);
  // A second server with its own connections to the same store, as behind a load balancer; the
  // operator's commands go to the store directly.
  std::unique_ptr<Storage> shared = OpenStore(GetParam(), location);
  // Shares the config, verifier and replayer with the fixture's service, but reads through its own
  // store object, so a change reaches it only by way of the database.
  Service other(config, shared.get(), &verifier, &replayer);
  other.SetClock([this] { return now; });
  // Where the store tells of changes (PostgreSQL), the other server keeps its answers until told.
  for (int i = 0; i < 500 && GetParam() == "postgresql" && shared->ChangesSeen() < 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Its top list once it is the one expected, or as it stands after 2 s. The telling comes a moment
  // after the commit (and one change's telling may come after the next change), but the test's clock
  // stands still, so nothing but a telling or a version read renews a kept answer: a change never
  // told keeps the old list.
  using Names = std::vector<std::string>;
  auto top = [&](const Names& expected) {
    Names names;
    for (int i = 0; i < 200; ++i) {
      ApiRequest r;
      r.method = "GET";
      r.path = "/v1/boards/1/top";
      json entries = Body(other.Handle(r))["entries"];
      names.clear();
      for (const json& e : entries)
        names.push_back(e["name"].get<std::string>() + ":" + std::to_string(int64_t(e["score"])));
      if (names == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Gives back the last list seen even when the wait ran out, so the caller's comparison prints
    // what the server really answered.
    return names;
  };
  std::string ann = Register("Ann"), bo = Register("Bo");
  ASSERT_EQ(Play(ann, 300).status, 200);
  EXPECT_EQ(top({"Ann:300"}), Names({"Ann:300"}));
  ASSERT_EQ(Play(bo, 500).status, 200);
  EXPECT_EQ(top({"Bo:500", "Ann:300"}), Names({"Bo:500", "Ann:300"}));
  ASSERT_EQ(Call("PATCH", "/v1/players/me", json{{"name", "Cy"}}.dump(), ann).status, 200);
  EXPECT_EQ(top({"Bo:500", "Cy:300"}), Names({"Bo:500", "Cy:300"}));
  ASSERT_EQ(store->SetPlayerHidden(bo.substr(0, 32), true), StoreResult::Ok);
  EXPECT_EQ(top({"Cy:300"}), Names({"Cy:300"}));
  ASSERT_EQ(store->SetPlayerHidden(bo.substr(0, 32), false), StoreResult::Ok);
  ScoreRow best;
  ASSERT_EQ(store->PlayerBest(ann.substr(0, 32), 1, 0, &best), StoreResult::Ok);
  ASSERT_EQ(store->DeleteScore(best.id), StoreResult::Ok);
  // Covers two changes at once: Bo is back after being shown again, and Ann's only score is gone.
  EXPECT_EQ(top({"Bo:500"}), Names({"Bo:500"}));
  ASSERT_EQ(store->DeletePlayer(bo.substr(0, 32)), StoreResult::Ok);
  // Deleting a player takes that player's scores off the board too.
  EXPECT_EQ(top({}), Names({}));
}

// The server that renames a player shows the new name in its very next top answer, without waiting
// for the store to tell it of the change.
TEST_P(ServiceTest, ARenameShowsAtOnceOnTheServerThatMadeIt) {
  VMS_NEED_STORE(store);
  // Waits up to 5 s for the PostgreSQL store to start seeing changes; with SQLite the condition is
  // false at once.
  for (int i = 0; i < 500 && GetParam() == "postgresql" && store->ChangesSeen() < 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string ann = Register("Ann");
  ASSERT_EQ(Play(ann, 300).status, 200);
  // The name differs in each round, so an answer kept from before the rename would show the
  // previous name and fail.
  for (int i = 0; i < 20; ++i) {
    std::string name = "Ann" + std::to_string(i);
    Call("GET", "/v1/boards/1/top");  // kept
    ASSERT_EQ(Call("PATCH", "/v1/players/me", json{{"name", name}}.dump(), ann).status, 200);
    EXPECT_EQ(Body(Call("GET", "/v1/boards/1/top"))["entries"][0]["name"], name);
  }
}

TEST_P(ServiceTest, RateLimitsAPlayersWrites) {
  VMS_NEED_STORE(store);
  config.burstPerPlayer = 3;
  config.ratePerPlayer = 1;
  // The service from SetUp was built with the burst of 1000, so a new one is made after the limits
  // change. It needs the test clock set again.
  service.reset(new Service(config, store.get(), &verifier, &replayer));
  service->SetClock([this] { return now; });
  std::string token = Register();
  // The clock stands still here, so nothing is earned back between requests: three use up the
  // burst and the fourth is refused. Registering did not count against it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("POST", "/v1/stages", "", token).status, 201);
  ApiResponse limited = Call("POST", "/v1/stages", "", token);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(Body(limited)["error"], "rate_limited");
  EXPECT_GE(limited.retryAfter, 1);
  EXPECT_EQ(Call("GET", "/v1/players/me", "", token).status, 200);  // reads are not a player's writes
  // At a rate of 1 a second, 1000 ms earn exactly one more write.
  now += 1000;
  EXPECT_EQ(Call("POST", "/v1/stages", "", token).status, 201);
}

TEST_P(ServiceTest, HealthNamesTheEngineAndRules) {
  VMS_NEED_STORE(store);
  json health = Body(Call("GET", "/v1/health"));
  EXPECT_EQ(health["status"], "ok");
  EXPECT_EQ(health["engine"], GetParam());
  // The list comes from FakeReplayer::RulesVersions, which knows version 1 only.
  EXPECT_EQ(health["rules"], json::array({1}));
}

// Each name reaches the tests through GetParam. It chooses the store in FreshStore and must equal
// the engine name the health answer reports.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceTest, ::testing::Values("sqlite", "postgresql"));
