// SoundSettingFuzz.cpp: fuzz target for the sound setting "Data\Sound.dat", read straight by its reader.
//
// The input is the file. `ReadSoundSetting` must give the file's first four bytes as stored, or on
// (1) for a shorter file, and leave the file alone; the setting the options then write must read
// back and be the whole file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "scenes/SoundSetting.h"

namespace {

const char* const kFile = "Data/Sound.dat";

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_soundsetting: %s\n", what);
        std::abort();
    }
}

int32_t Stored(const std::vector<uint8_t>& bytes)
{
    return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> given(data, data + size);
    fuzz::WriteScratchFile(kFile, given);
    int32_t expected = size >= 4 ? Stored(given) : 1;
    Check(ReadSoundSetting() == expected, "the setting read is not the file's value (or on for a short file)");
    std::vector<uint8_t> left;
    Check(fuzz::ReadScratchFile(kFile, &left) && left == given, "reading the setting changed the file");
    int32_t chosen = fuzz::Choices(data, size).Below(2);
    Check(WriteSoundSetting(chosen), "the setting does not save");
    Check(fuzz::ReadScratchFile(kFile, &left) && left.size() == 4 && Stored(left) == chosen,
          "the file holds something other than the setting written");
    Check(ReadSoundSetting() == chosen, "the setting does not read back");
    return 0;
}
