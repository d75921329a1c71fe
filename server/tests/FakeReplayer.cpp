// FakeReplayer.cpp: the stand-in rules; the seed must be the stage's, as the real replay requires.
#include "FakeReplayer.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Reads a recording as key=value words and answers from those words alone. ReadFacts takes out the
// stage, level and rules version, while Replay gives the score and seconds back as the verdict or
// misbehaves as mode asks. Both parse the text afresh, so no state passes between them.
std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return fields;
}

}  // namespace

std::string FakeRecording(const std::string& stage, int level, int64_t score, double seconds,
                          const std::string& mode, int rules) {
  // to_string writes 303 seconds as 303.000000, which atof reads back. A space in stage or mode
  // would break the word in two.
  return "fake stage=" + stage + " level=" + std::to_string(level) + " rules=" + std::to_string(rules) +
         " score=" + std::to_string(score) + " seconds=" + std::to_string(seconds) + " mode=" + mode;
}

bool FakeReplayer::ReadFacts(const std::string& recording, RecordingFacts* facts, std::string* reason) {
  auto f = Fields(recording);
  if (recording.compare(0, 5, "fake ") != 0 || !f.count("stage") || !f.count("level") || !f.count("rules"))
    return *reason = "not a recording", false;
  facts->stageId = f["stage"];
  facts->level = atoi(f["level"].c_str());
  facts->rulesVersion = atoi(f["rules"].c_str());
  return true;
}

void FakeReplayer::Replay(const std::string& recording, uint32_t, ReplayVerdict* verdict) {
  auto f = Fields(recording);
  const std::string& mode = f["mode"];
  if (mode == "loop")
    for (volatile bool forever = true; forever;) {
    }
  // Sleeping uses no CPU time, so only a wall-clock limit can end this mode.
  if (mode == "sleep") sleep(1000);
  if (mode == "crash") abort();
  if (mode == "hoard") {
    std::vector<char*> blocks;
    for (;;) {
      char* block = static_cast<char*>(malloc(1 << 20));
      if (!block) abort();
      // Writing to the block makes the system back it with real memory.
      memset(block, 1, 1 << 20);
      blocks.push_back(block);
    }
  }
  verdict->valid = mode == "ok";
  verdict->reason = verdict->valid ? "" : "the recording does not replay";
  verdict->score = strtoll(f["score"].c_str(), nullptr, 10);
  verdict->seconds = atof(f["seconds"].c_str());
}
