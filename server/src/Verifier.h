// Verifier.h: proving a submitted level by replaying it with the game's rules.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a recording's header says, read before the replay.
struct RecordingFacts {
  std::string stageId;
  int level = 0;
  int rulesVersion = 0;
};

// The outcome of one replay.
struct ReplayVerdict {
  bool valid = false;   // the recording read and its level ran to the end by the rules
  int64_t score = 0;    // the level's final score in the replay
  double seconds = 0;   // the recording's own length: the sum of its frame steps
  std::string reason;   // why it is not valid, in words a player can be shown
};

// The game's rules behind a small interface: GameReplayer in the server, stand-ins in tests.
class Replayer {
 public:
  virtual ~Replayer() {}
  // Reads the header; false with reason when the bytes are not a recording.
  virtual bool ReadFacts(const std::string& recording, RecordingFacts* facts, std::string* reason) = 0;
  // The rules versions this server can replay.
  virtual std::vector<int> RulesVersions() = 0;
  // Replays the whole recording on the stage's seed.
  virtual void Replay(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) = 0;
};

// Runs replays somewhere: in worker processes (WorkerPool) or in this process (DirectVerifier).
class Verifier {
 public:
  virtual ~Verifier() {}
  // Replays recording on seed into verdict. False when the replay itself failed (its worker crashed
  // or passed a limit): verdict.reason says so.
  virtual bool Verify(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) = 0;
};

// Replays on the calling thread: for tests and fuzzing, where limits come from the harness.
class DirectVerifier : public Verifier {
 public:
  explicit DirectVerifier(Replayer* replayer) : replayer_(replayer) {}
  bool Verify(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) override {
    replayer_->Replay(recording, seed, verdict);
    return true;
  }

 private:
  Replayer* replayer_;  // not owned
};
