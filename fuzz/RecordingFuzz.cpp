// RecordingFuzz.cpp: fuzz target for the level recording's reader and the replay behind it.
//
// The input is a recording. One that is read must be the one canonical encoding of what was read
// (writing it back gives the same bytes) and must replay to a score or a reason within its frames;
// a refused one says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/LevelRecording.h"
#include "game/LevelReplay.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_recording: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LevelRecording recording;
    String reason;
    if (!ParseLevelRecording(data, size, &recording, &reason)) {
        Check(!reason.IsEmpty(), "a refusal without a reason");
        return 0;
    }
    std::vector<uint8_t> again;
    Check(WriteLevelRecording(recording, &again, &reason), "a recording read cannot be written");
    Check(again.size() == size && std::equal(again.begin(), again.end(), data), "two encodings of one recording");
    ReplayResult result;
    bool counted = ReplayLevel(recording, recording.stageSeed, &result);
    Check(counted ? result.reason.IsEmpty() && result.frames == recording.frameCount : !result.reason.IsEmpty(),
          "a replay's verdict and reason disagree");
    Check(result.frames <= recording.frameCount && result.score >= 0, "a replay beyond its frames");
    return 0;
}
