// Main.cpp: replaylevel FILE SEED: the score a level recording ends with on that stage seed, or why it is refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/LevelRecording.h"
#include "game/LevelReplay.h"

int main(int argc, char** argv)
{
    char* end = nullptr;
    unsigned long long seed = argc == 3 ? std::strtoull(argv[2], &end, 10) : 0;
    if (argc != 3 || !*argv[2] || *end || seed > 0xFFFFFFFFull) {
        std::fprintf(stderr, "usage: replaylevel FILE SEED (SEED from 0 to 4294967295)\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "replaylevel: cannot open %s\n", argv[1]);
        return 2;
    }
    // One byte more than a recording may hold, so that a larger file is refused as such.
    std::vector<uint8_t> bytes(kMostRecordingBytes + 1);
    size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    LevelRecording recording;
    String reason;
    ReplayResult result;
    if (!ParseLevelRecording(bytes.data(), size, &recording, &reason)) {
        std::printf("refused: %s\n", reason.CStr());
        return 1;
    }
    if (!ReplayLevel(recording, static_cast<uint32_t>(seed), &result)) {
        std::printf("refused: %s\n", result.reason.CStr());
        return 1;
    }
    std::printf("score %d level %d frames %u stage \"%s\"\n", result.score, recording.level, result.frames,
                recording.stageId.CStr());
    return 0;
}
