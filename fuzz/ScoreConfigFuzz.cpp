// ScoreConfigFuzz.cpp: fuzz target for the score server's configuration reader.
//
// A file that is read gives settings inside every key's range; a refused one names a line or key.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Config config;
  std::string error;
  std::string text(reinterpret_cast<const char*>(data), size);
  bool ok = ParseConfig(text, &config, &error);
  bool sane = ok ? config.port >= 0 && config.port <= 65535 && config.threads >= 1 && config.verifyWorkers >= 1 &&
                       config.burstPerAddress >= config.ratePerAddress && !config.listen.empty()
                 : !error.empty();
  if (!sane) {
    fprintf(stderr, "fuzz_scoreconfig: %s\n", ok ? "a setting out of range was read" : "a refusal without a reason");
    abort();
  }
  return 0;
}
