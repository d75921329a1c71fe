// SdlWaveOut.h: the desktop's wave output, a small mixer over one SDL audio device: one voice per
// opened wave-output handle, each converting its own format, and a notice thread of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WaveOut.h"

// The SDL audio device (float stereo at 48000 frames per second; SDL converts to the hardware) opens
// with the first voice and stays open until the backend is destroyed. SDL's audio callback feeds
// each voice's queued buffers through its converting stream as the output needs them, mixes the
// voices and hands finished buffers to the notice thread; the notices, which read files, never run
// inside the audio callback. With no audio output (no device, or SDL's audio refusing to start)
// opening a voice fails, once logged, and the game runs silent; SDL's dummy driver plays nothing.
class SdlWaveOut : public WaveOutBackend {
public:
    SdlWaveOut();
    ~SdlWaveOut() override;  // closes voices still open, the audio device and the notice thread

    bool Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user) override;
    bool Write(PlatWaveOut* device, PlatWaveHeader* header) override;
    bool Reset(PlatWaveOut* device) override;
    bool Close(PlatWaveOut* device) override;

private:
    struct Voice;
    struct HandedBack {
        Voice* voice;
        PlatWaveHeader* header;
    };

    SdlWaveOut(const SdlWaveOut&) = delete;
    SdlWaveOut& operator=(const SdlWaveOut&) = delete;

    bool OpenAudio();  // main thread, first Open
    static void MixCallback(void* self, uint8_t* stream, int len);  // SDL's audio thread
    void Mix(float* out, int32_t samples);
    void Feed(Voice* voice, int32_t bytes);  // lock held
    void HandBack(Voice* voice);             // lock held: every queued buffer of the voice
    void WaitForNotices(std::unique_lock<std::mutex>& hold, Voice* voice);
    void RunNotices();

    std::mutex lock;  // the voices, their queues and the hand-backs
    std::condition_variable changed;
    std::vector<Voice*> voices;
    std::deque<HandedBack> handedBack;
    Voice* delivering = nullptr;
    bool stopping = false;
    std::vector<float> scratch;  // one voice's converted output, audio thread only

    bool audioTried = false;
    bool audioOpen = false;
    uint32_t audioDevice = 0;
    std::thread notices;
};
