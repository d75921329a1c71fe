// WavePlay.cpp: plays wave files together through the desktop's mixer, once or looping for a while.
//
// Usage: waveplay [--loop MS] FILE...   (SDL_AUDIODRIVER picks the output: pulseaudio, alsa, disk, dummy)
// Exit status 1 when a file does not load or there is no audio output. Ctrl-C, SIGTERM, SIGHUP and
// SIGQUIT stop the sounds and end it with the status it would have had.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/SdlWaveOut.h"
#include "sound/Sound.h"

namespace {

// Loads every file it can, saying what each one is; whether all of them loaded.
bool LoadAll(const std::vector<const char*>& files, std::vector<Sound*>* sounds)
{
    bool allLoaded = true;
    for (const char* f : files) {
        Sound* s = new Sound;
        if (s->Load(f)) {
            const PlatWaveFormat& w = s->Format();
            std::printf("%s: %u Hz, %u-bit, %u channel(s), %u bytes from offset %u, %s\n", f, w.samplesPerSec,
                        w.bitsPerSample, w.channels, s->DataLength(), s->DataStart(),
                        s->IsSingleBuffer() ? "from memory" : "streamed");
            sounds->push_back(s);
        } else {
            std::fprintf(stderr, "%s: not loaded: %s\n", f, s->Refusal().CStr());
            allLoaded = false;
            delete s;
        }
    }
    return allLoaded;
}

// Whether any of them still plays; false at once when an ending signal came.
bool AnyPlaying(const std::vector<Sound*>& sounds)
{
    for (Sound* s : sounds) {
        if (s->IsPlaying()) {
            return !QuitSignalled();
        }
    }
    return false;
}

// Plays them all at once: to their ends, or looping for loopMs milliseconds; an ending signal cuts
// either short.
void PlayAll(const std::vector<Sound*>& sounds, int loopMs)
{
    for (Sound* s : sounds) {
        s->Play(loopMs >= 0);
    }
    for (int waited = 0; AnyPlaying(sounds) && (loopMs < 0 || waited < loopMs); waited += 10) {
        PlatSleep(10);
    }
    for (Sound* s : sounds) {
        delete s;  // stops what still sounds and gives its device back
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int loopMs = -1;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0 && i + 1 < argc) {
            loopMs = std::atoi(argv[++i]);
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: waveplay [--loop MS] FILE...\n");
        return 2;
    }
    CatchQuitSignals();  // before the audio starts, so SDL leaves these signals to us
    SdlWaveOut output;
    PlatSetWaveOutBackend(&output);
    std::vector<Sound*> sounds;
    bool allLoaded = LoadAll(files, &sounds);
    PlayAll(sounds, loopMs);
    PlatSetWaveOutBackend(nullptr);
    ReleaseQuitSignals();
    return allLoaded ? 0 : 1;
}
