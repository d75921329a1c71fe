// FakeReplayer.h: stand-in rules for the server's tests: a "recording" is a line of key=value words
// (stage, level, rules, score, seconds, and mode: ok, bad, loop, crash or hoard).
#pragma once
#include "Verifier.h"

class FakeReplayer : public Replayer {
 public:
  bool ReadFacts(const std::string& recording, RecordingFacts* facts, std::string* reason) override;
  std::vector<int> RulesVersions() override { return {1}; }
  void Replay(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) override;
};

// A fake recording of a level played on stage, ending with score after seconds.
std::string FakeRecording(const std::string& stage, int level, int64_t score, double seconds = 303,
                          const std::string& mode = "ok", int rules = 1);
