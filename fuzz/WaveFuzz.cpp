// WaveFuzz.cpp: fuzz target for the wave loader, playing through the headless wave output.
//
// The input is a wave file. A sound that loads is played once, played looping and stopped, and
// closed, on devices that finish every buffer at once, so streaming runs its refills against the
// file's real length whatever its data chunk claims.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/WaveOut.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "sound/Sound.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_wave: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A backend per input: it keeps every buffer it played.
    HeadlessWaveOut backend(0.0);
    HeadlessWaveOut* output = &backend;
    PlatSetWaveOutBackend(output);
    fuzz::WriteScratchFile("Data/x.wav", data, size);
    fuzz::Choices choices(data, size);
    Sound sound;
    if (!sound.Load(fuzz::GamePath("Data/x.wav"))) {
        Check(!sound.IsLoaded() && output->OpenDevices() == 0, "a refused wave file left a device open");
        sound.Play(false);  // does nothing
        PlatSetWaveOutBackend(nullptr);
        return 0;
    }
    Check(PlatWaveFormatPlayable(sound.Format()), "a sound loaded with a format no device plays");
    sound.Play(false);
    if (choices.Below(2)) {
        sound.Play(false);  // again while it may still sound, as the effects are played
    }
    sound.Stop();
    sound.Play(true);
    sound.Stop();
    sound.Play(choices.Below(2) != 0);
    sound.Close();
    Check(output->OpenDevices() == 0 && output->QueuedBuffers() == 0, "a closed sound left its device or buffers");
    Check(output->HeldBufferChanges() == 0, "a buffer was rewritten while the device held it");
    PlatSetWaveOutBackend(nullptr);
    return 0;
}
