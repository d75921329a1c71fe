// TrustTest.cpp: honest recordings from the game's own --level-record are accepted with the score the
// game filed; the forged ones made from them are refused, each with its reason. Both engines, the
// real rules in the server's own replay workers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Base64.h"
#include "Engines.h"
#include "GameReplayer.h"
#include "Service.h"
#include "WorkerPool.h"
#include "game/LevelRecording.h"

using nlohmann::json;

namespace {

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The score the game filed under "REPLAY" in level 1's table: length, name, score, 32-bit little-endian.
int64_t FiledScore(const std::string& table) {
  size_t at = 0;
  for (int entry = 0; entry < 5 && at + 4 <= table.size(); ++entry) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(table[at + size_t(i)]);
    if (length > 64 || at + 8 + length > table.size()) return -1;
    std::string name = table.substr(at + 4, length);
    int32_t score = 0;
    for (int i = 3; i >= 0; --i) score = int32_t(uint32_t(score) << 8 | static_cast<unsigned char>(table[at + 4 + length + size_t(i)]));
    if (name == "REPLAY") return score;
    at += 8 + length;
  }
  return -1;
}

// The game plays its scripted level on the stage (headless, a scratch data folder); the recording and
// the score the game filed.
bool PlayStage(const std::string& id, int64_t seed, std::string* recording, int64_t* score) {
  std::string dir = ScratchFolder("vms-play");
  // Tables of zeros: whatever the level scores is filed, under the name the script types.
  std::string zeros;
  for (int entry = 0; entry < 15; ++entry) zeros += std::string("\3\0\0\0QTX\0\0\0\0", 11);
  std::string command = Env("VMS_GAME") + " --headless --seed 7 --data " + dir +
                        " --script " + Env("VMS_SOURCE") + "/tests/scripts/level_record.txt --stage-seed " +
                        std::to_string(seed) + " --stage-id " + id + " --level-record " + dir + "/level.vmlr >/dev/null 2>&1";
  std::string copy = "cp -r Data " + dir + "/";
  if (system(copy.c_str()) != 0) return false;
  std::ofstream(dir + "/Data/Highscore.dat", std::ios::binary) << zeros;
  int status = system(command.c_str());
  *recording = ReadFile(dir + "/level.vmlr");
  *score = FiledScore(ReadFile(dir + "/Data/Highscore.dat"));
  std::string rm = "rm -rf " + dir;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && system(rm.c_str()) == 0 && !recording->empty();
}

LevelRecording Parsed(const std::string& bytes) {
  LevelRecording r;
  String reason;
  EXPECT_TRUE(ParseLevelRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &r, &reason));
  return r;
}

std::string Written(const LevelRecording& r) {
  std::vector<uint8_t> out;
  String reason;
  EXPECT_TRUE(WriteLevelRecording(r, &out, &reason)) << reason.CStr();
  return std::string(out.begin(), out.end());
}

class TrustTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (Env("VMS_SERVER").empty() || Env("VMS_GAME").empty()) GTEST_SKIP() << "run through ctest";
    store = FreshStore(GetParam());
    if (!store) return;
    config.burstPerPlayer = 1000;
    pool.reset(new WorkerPool(Env("VMS_SERVER"), {"--verify-worker", "--cpu", "5", "--memory", "256"}, 2,
                              WorkerLimits{5, 256, 10}));
    service.reset(new Service(config, store.get(), pool.get(), &replayer));
    service->SetClock([this] { return now; });
    ApiRequest r{"POST", "/v1/players", {}, "", "{\"name\":\"Ann\"}", "127.0.0.1"};
    token = json::parse(service->Handle(r).body)["token"];
  }
  json Stage() {
    ApiRequest r{"POST", "/v1/stages", {}, "Bearer " + token, "", "127.0.0.1"};
    return json::parse(service->Handle(r).body);
  }
  ApiResponse Submit(const std::string& recording, int64_t score) {
    ApiRequest r{"POST", "/v1/scores", {}, "Bearer " + token,
                 json{{"recording", EncodeBase64(recording)}, {"score", score}}.dump(), "127.0.0.1"};
    return service->Handle(r);
  }

  Config config;
  std::unique_ptr<Storage> store;
  std::unique_ptr<WorkerPool> pool;
  GameReplayer replayer;
  std::unique_ptr<Service> service;
  std::string token;
  int64_t now = int64_t(20000) * 86400000;
};

}  // namespace

TEST_P(TrustTest, HonestLevelsCountAndForgeriesAreRefused) {
  VMS_NEED_STORE(store);
  json a = Stage(), b = Stage();
  std::string honest, other;
  int64_t score = 0, otherScore = 0;
  ASSERT_TRUE(PlayStage(a["id"], a["seed"], &honest, &score));
  ASSERT_TRUE(PlayStage(b["id"], b["seed"], &other, &otherScore));
  ASSERT_GT(score, 0);
  LevelRecording base = Parsed(honest);
  // The recording's own length: its frame steps, the quit question's open time included.
  int64_t lengthMs = 0;
  for (const LevelStepRun& run : base.steps) lengthMs += int64_t(run.ms) * run.frames;
  ASSERT_GE(lengthMs, 303000);
  now += lengthMs - 1000;
  ApiResponse early = Submit(honest, score);
  EXPECT_EQ(json::parse(early.body)["error"], "too_soon") << early.body;
  now += 1000;

  LevelRecording movedTap = base, appended = base, stepped = base, foreign = Parsed(other), longer = base,
                 early303 = base;
  // The taps of the level's second half left out: fewer groups picked, another score.
  movedTap.events.erase(std::remove_if(movedTap.events.begin(), movedTap.events.end(),
                                       [&](const LevelEvent& e) { return e.kind == kEventTap && e.frame > base.frameCount / 2; }),
                        movedTap.events.end());
  // Each tap of the level's first minute said twice, 20 frames apart: a highlight becomes a pick.
  appended.events.clear();
  for (const LevelEvent& e : base.events) {
    appended.events.push_back(e);
    if (e.kind == kEventTap && e.frame < 3600) {
      LevelEvent again = e;
      again.frame += 20;
      appended.events.push_back(again);
    }
  }
  std::stable_sort(appended.events.begin(), appended.events.end(),
                   [](const LevelEvent& x, const LevelEvent& y) { return x.frame < y.frame; });
  // The longest run's step becomes a full second (its neighbours' steps are shorter).
  LevelStepRun* longest = &stepped.steps[0];
  for (LevelStepRun& run : stepped.steps)
    if (run.frames > longest->frames) longest = &run;
  longest->ms = 1000;
  foreign.stageId = base.stageId;  // b's level, named as a's
  longer.steps.back().frames += 60;
  longer.frameCount += 60;
  if (--early303.steps.back().frames == 0) early303.steps.pop_back();
  early303.frameCount -= 1;
  while (!early303.events.empty() && early303.events.back().frame >= early303.frameCount) early303.events.pop_back();
  struct Case {
    const char* what;
    std::string recording;
    int64_t claim;
    const char* error;
    const char* orError;  // a changed input may also make the level end at another frame
  } cases[] = {
      {"a changed score", honest, score + 1, "replay_mismatch", ""},
      {"a changed input", Written(movedTap), score, "replay_mismatch", "invalid_recording"},
      {"an appended input", Written(appended), score, "replay_mismatch", "invalid_recording"},
      {"a frame step changed", Written(stepped), score, "invalid_recording", ""},
      {"another stage's recording", Written(foreign), otherScore, "invalid_recording", ""},
      {"longer than a level", Written(longer), score, "invalid_recording", ""},
      {"finishing early with a claim", Written(early303), score, "invalid_recording", ""},
      {"truncated", honest.substr(0, honest.size() - 7), score, "malformed", ""},
      {"random bytes", std::string("\x9f\x11\x00\x42 not a level at all", 24), score, "malformed", ""},
  };
  for (const Case& c : cases) {
    ApiResponse r = Submit(c.recording, c.claim);
    json body = json::parse(r.body);
    EXPECT_TRUE(body["error"] == c.error || body["error"] == c.orError) << c.what << ": " << r.body;
    EXPECT_FALSE(body["message"].get<std::string>().empty()) << c.what;
  }
  ApiResponse accepted = Submit(honest, score);
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(json::parse(accepted.body)["score"], score);
  EXPECT_EQ(json::parse(accepted.body)["rank"], 1);
  EXPECT_EQ(Submit(honest, score).body, accepted.body);  // once more: the same answer, one score
  EXPECT_EQ(json::parse(Submit(honest, score - 1).body)["error"], "stage_used");
  now += 25LL * 3600000;
  EXPECT_EQ(json::parse(Submit(other, otherScore).body)["error"], "expired_stage");
  LevelRecording unknownRules = base;
  unknownRules.rulesVersion = 99;
  EXPECT_EQ(json::parse(Submit(Written(unknownRules), score).body)["error"], "unknown_rules");
}

INSTANTIATE_TEST_SUITE_P(Engines, TrustTest, ::testing::Values("sqlite", "postgresql"));

// A level played in the desktop window (a mouse through the X server) on stage seed 555, recorded
// by --level-record; the high score page showed 19373. Its stage is put in the store as the service
// would have issued it, early enough that the recording is not too soon.
TEST_P(TrustTest, ALevelPlayedInTheWindowCountsWithTheScoreTheGameShowed) {
  VMS_NEED_STORE(store);
  std::string recording = ReadFile(Env("VMS_SOURCE") + "/tests/rules/recordings/desktop-seed555-19373.vmlr");
  ASSERT_FALSE(recording.empty());
  LevelRecording r = Parsed(recording);
  StageRow stage;
  stage.id = r.stageId.CStr();
  stage.playerId = token.substr(0, token.find('.'));
  stage.seed = 555;
  stage.issuedMs = now;
  ASSERT_EQ(store->CreateStage(stage), StoreResult::Ok);
  now += 400000;  // longer than any level's recording
  ApiResponse accepted = Submit(recording, 19373);
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(json::parse(accepted.body)["score"], 19373);
  EXPECT_EQ(json::parse(accepted.body)["rank"], 1);
}
