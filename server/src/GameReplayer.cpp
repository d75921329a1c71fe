// GameReplayer.cpp: ParseLevelRecording and ReplayLevel from the game's library, nothing else of it.
#include "GameReplayer.h"

#include "game/LevelRecording.h"
#include "game/LevelReplay.h"

namespace {

// Adapts the game's recording parser and level replay to the server's own string and result types.
// ReadFacts and Replay each parse the bytes afresh into a local recording, so neither depends on
// the other having run first.
std::string Text(const String& s) { return std::string(s.CStr(), size_t(s.Length())); }

bool Parse(const std::string& bytes, LevelRecording* recording, std::string* reason) {
  String why;
  if (ParseLevelRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), recording, &why)) return true;
  *reason = Text(why);
  return false;
}

}  // namespace

bool GameReplayer::ReadFacts(const std::string& bytes, RecordingFacts* facts, std::string* reason) {
  LevelRecording recording;
  // When parsing fails, facts is left as the caller passed it and only reason is set.
  if (!Parse(bytes, &recording, reason)) return false;
  facts->stageId = Text(recording.stageId);
  facts->level = recording.level;
  facts->rulesVersion = int(recording.rulesVersion);
  return true;
}

std::vector<int> GameReplayer::RulesVersions() { return {int(kRulesVersion)}; }

void GameReplayer::Replay(const std::string& bytes, uint32_t seed, ReplayVerdict* verdict) {
  LevelRecording recording;
  *verdict = ReplayVerdict();
  // A recording that does not parse leaves the freshly reset verdict with only its reason filled
  // in.
  if (!Parse(bytes, &recording, &verdict->reason)) return;
  uint64_t ms = 0;
  // A run stands for a number of frames of equal length: 600 frames of 16 ms add 9600 ms, or 9.6
  // seconds.
  for (const LevelStepRun& run : recording.steps) ms += uint64_t(run.ms) * run.frames;
  verdict->seconds = double(ms) / 1000.0;
  ReplayResult result;
  verdict->valid = ReplayLevel(recording, seed, &result);
  verdict->score = result.score;
  verdict->reason = Text(result.reason);
}
