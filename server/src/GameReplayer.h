// GameReplayer.h: the game's own level recording reader and replay behind the server's Replayer.
#pragma once
#include "Verifier.h"

class GameReplayer : public Replayer {
 public:
  bool ReadFacts(const std::string& recording, RecordingFacts* facts, std::string* reason) override;
  std::vector<int> RulesVersions() override;
  void Replay(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) override;
};
