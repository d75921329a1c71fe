// WaveFuzz.cpp: fuzz target for the wave loader, playing through the headless wave output.
//
// The input is a wave file. A sound that loads is played once to its end, played looping for a
// moment and stopped, and closed, on devices that finish every buffer at once, so streaming runs
// its refills against the file's real length whatever its data chunk claims.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/Platform.h"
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
        PlatSleep(static_cast<uint32_t>(choices.Below(2)));
        sound.Play(false);  // again while it may still sound, as the effects are played
    }
    // Let the device hand its buffers back, so the notices refill them from the file to its end.
    for (int waited = 0; waited < 50 && sound.IsPlaying(); ++waited) {
        PlatSleep(1);
    }
    sound.Stop();
    sound.Play(true);
    PlatSleep(static_cast<uint32_t>(choices.Below(3)));  // a looping sound goes round a few times
    sound.Stop();
    sound.Play(choices.Below(2) != 0);
    sound.Close();
    Check(output->OpenDevices() == 0 && output->QueuedBuffers() == 0, "a closed sound left its device or buffers");
    Check(output->HeldBufferChanges() == 0, "a buffer was rewritten while the device held it");
    PlatSetWaveOutBackend(nullptr);
    return 0;
}
