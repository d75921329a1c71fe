// WaveFuzz.cpp: fuzz target for the wave loader, on a device that opens at once and never plays.
//
// The input is a wave file. `Sound::Load` reads its layout and, for a short sound, its samples; a
// sound that loads must have a playable format and its data inside the file, and closing it must give
// its device back. The device starts no thread and is never waited for, so a run costs only the
// reading (playing through real devices is the sound tests' part).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/WaveOut.h"
#include "sound/Sound.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_wave: %s\n", what);
        std::abort();
    }
}

// Devices that take every format the forwarding layer lets through and hold no buffer.
class QuietWaveOut : public WaveOutBackend {
public:
    bool Open(PlatWaveOut** device, const PlatWaveFormat&, PlatWaveOutProc, void*) override
    {
        *device = new PlatWaveOut;
        ++open;
        return true;
    }
    bool Write(PlatWaveOut*, PlatWaveHeader*) override { return false; }  // nothing plays here
    bool Reset(PlatWaveOut*) override { return true; }
    bool Close(PlatWaveOut* device) override
    {
        delete device;
        --open;
        return true;
    }

    int32_t open = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietWaveOut* output = new QuietWaveOut;
    static Sound* sound = new Sound;  // as the game's shared sounds: loaded again and again
    PlatSetWaveOutBackend(output);
    fuzz::WriteScratchFile("Data/x.wav", data, size);
    if (!sound->Load(fuzz::GamePath("Data/x.wav"))) {
        Check(!sound->IsLoaded() && output->open == 0, "a refused wave file left a device open");
        return 0;
    }
    Check(output->open == 1, "a loaded sound has no device of its own");
    Check(PlatWaveFormatPlayable(sound->Format()), "a sound loaded with a format no device plays");
    Check(uint64_t(sound->DataStart()) + sound->DataLength() <= size, "a sound's data runs past the end of its file");
    fuzz::Choices choices(data, size);
    if (choices.Below(2)) {
        sound->Close();
        Check(!sound->IsLoaded() && output->open == 0, "a closed sound kept its device");
    }
    return 0;
}
