// SdlWaveOut.cpp: the mixer behind the desktop's wave output: SDL audio device, converting voices, notice thread.
#include "platform/sdl/SdlWaveOut.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

// Mixes the open voices into one SDL device. Write queues a buffer on a voice; on SDL's audio
// thread, Mix has Feed move queued buffers into that voice's converting stream, then sums what the
// streams give. Used buffers go to handedBack, and RunNotices calls the voice's callback for them
// on a thread of its own. One mutex guards the voices, queues and hand-backs, and one condition
// variable wakes both the notice thread and whoever waits in Reset or Close.
const int kOutputRate = 48000;
const int kOutputChannels = 2;
const int kOutputFrames = 1024;  // per audio callback: about 21 ms

}  // namespace

// The handle given to the caller is the Voice itself, which is why Write, Reset and Close can cast
// it straight back.
struct SdlWaveOut::Voice : PlatWaveOut {
    SDL_AudioStream* stream = nullptr;
    PlatWaveOutProc callback = nullptr;
    void* user = nullptr;
    std::deque<PlatWaveHeader*> queue;
    bool resetting = false;  // nothing plays while a reset takes the buffers back
    bool flushed = true;  // the stream's tail has been let out since the last buffer went in
};

SdlWaveOut::SdlWaveOut() {}

SdlWaveOut::~SdlWaveOut()
{
    // Close takes the lock itself, so each turn picks a voice under the lock and releases it
    // before closing. The notice thread must still be running here, because Close waits for it to
    // deliver the voice's last notices.
    for (;;) {
        Voice* v = nullptr;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (voices.empty()) {
                break;
            }
            v = voices.back();
        }
        Close(v);
    }
    if (audioOpen) {
        SDL_CloseAudioDevice(audioDevice);  // waits for the audio callback to end
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
        changed.notify_all();
    }
    if (notices.joinable()) {
        notices.join();
    }
}

bool SdlWaveOut::OpenAudio()
{
    // Set before anything can fail, so a failed start is tried and logged just once; later Opens
    // see audioOpen still false and fail.
    audioTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "velmarine: no audio output (%s); playing silent\n", SDL_GetError());
        return false;
    }
    scratch.resize(static_cast<size_t>(kOutputFrames) * kOutputChannels);
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = kOutputFrames;
    want.callback = MixCallback;
    want.userdata = this;
    // No changes allowed: SDL converts this format to whatever the hardware takes.
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audioDevice == 0) {
        std::fprintf(stderr, "velmarine: no audio device (%s); playing silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens the device paused, so the thread is in place before the unpause below lets the
    // first callback run.
    notices = std::thread(&SdlWaveOut::RunNotices, this);
    audioOpen = true;
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

bool SdlWaveOut::Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user)
{
    if (!audioTried) {
        OpenAudio();
    }
    if (!audioOpen) {
        return false;
    }
    // Any depth other than 8 bits is read as signed 16-bit little-endian.
    SDL_AudioFormat source = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream = SDL_NewAudioStream(source, static_cast<Uint8>(format.channels),
                                                 static_cast<int>(format.samplesPerSec), AUDIO_F32SYS,
                                                 kOutputChannels, kOutputRate);
    if (!stream) {
        return false;
    }
    Voice* v = new Voice;
    v->stream = stream;
    v->callback = callback;
    v->user = user;
    {
        std::lock_guard<std::mutex> hold(lock);
        voices.push_back(v);
    }
    *device = v;
    return true;
}

bool SdlWaveOut::Write(PlatWaveOut* device, PlatWaveHeader* header)
{
    std::lock_guard<std::mutex> hold(lock);
    // Only the pointer is queued, so the header and its data must stay valid until the buffer is
    // handed back. No wake-up is needed: the next audio callback looks at the queue.
    static_cast<Voice*>(device)->queue.push_back(header);
    return true;
}

bool SdlWaveOut::Reset(PlatWaveOut* device)
{
    // Must not be called from the voice's own callback: delivering would still name the voice and
    // the wait would never end. The same holds for Close.
    std::unique_lock<std::mutex> hold(lock);
    WaitForNotices(hold, static_cast<Voice*>(device));
    return true;
}

bool SdlWaveOut::Close(PlatWaveOut* device)
{
    Voice* v = static_cast<Voice*>(device);
    {
        std::unique_lock<std::mutex> hold(lock);
        std::vector<Voice*>::iterator at = std::find(voices.begin(), voices.end(), v);
        if (at == voices.end()) {
            return false;
        }
        voices.erase(at);  // the audio callback no longer sees it
        // Freeing has to come after this wait, since pending notices still hold the voice pointer
        // and the notice thread reads the voice without the lock.
        WaitForNotices(hold, v);
    }
    SDL_FreeAudioStream(v->stream);
    delete v;
    return true;
}

void SdlWaveOut::HandBack(Voice* v)
{
    while (!v->queue.empty()) {
        PlatWaveHeader* h = v->queue.front();
        v->queue.pop_front();
        h->queued.store(false);
        handedBack.push_back(HandedBack{v, h});
    }
    // Drops converted sound not yet played, so nothing from before the reset is heard later; the
    // empty stream has no tail left to flush.
    SDL_AudioStreamClear(v->stream);
    v->flushed = true;
}

void SdlWaveOut::WaitForNotices(std::unique_lock<std::mutex>& hold, Voice* v)
{
    // A notice may queue a buffer again while this waits: hand back until the voice stays empty.
    v->resetting = true;
    do {
        HandBack(v);
        changed.notify_all();
        // The wait releases the lock, letting the notice thread deliver and its callback call
        // Write. The voice is done when it is neither being delivered nor listed in handedBack.
        changed.wait(hold, [this, v] {
            if (delivering == v) {
                return false;
            }
            for (const HandedBack& h : handedBack) {
                if (h.voice == v) {
                    return false;
                }
            }
            return true;
        });
    } while (!v->queue.empty());
    v->resetting = false;
}

void SdlWaveOut::MixCallback(void* self, uint8_t* stream, int len)
{
    static_cast<SdlWaveOut*>(self)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void SdlWaveOut::Feed(Voice* v, int32_t bytes)
{
    // Buffers go into the stream only as the output needs them; once in, the device is done with them.
    while (SDL_AudioStreamAvailable(v->stream) < bytes && !v->queue.empty()) {
        PlatWaveHeader* h = v->queue.front();
        v->queue.pop_front();
        // A buffer is put in whole once per loop: length 4000 with loops 3 adds 12000 bytes. With
        // zero loops or zero length nothing is added, yet the buffer is still handed back.
        for (uint32_t i = 0; i < h->loops && h->length > 0; ++i) {
            SDL_AudioStreamPut(v->stream, h->data, static_cast<int>(h->length));
        }
        v->flushed = false;
        h->queued.store(false);
        handedBack.push_back(HandedBack{v, h});
    }
    if (SDL_AudioStreamAvailable(v->stream) < bytes && !v->flushed) {
        SDL_AudioStreamFlush(v->stream);  // the voice has run dry: let the converter's last frames out
        v->flushed = true;
    }
}

void SdlWaveOut::Mix(float* out, int32_t samples)
{
    std::fill(out, out + samples, 0.0f);
    bool handed = false;
    {
        std::lock_guard<std::mutex> hold(lock);
        // The held lock keeps the notice thread from removing entries, so a changed size means
        // that Feed added some.
        const size_t before = handedBack.size();
        for (int32_t done = 0; done < samples;) {
            // Works in pieces that fit scratch, which holds 1024 * 2 = 2048 floats; a callback of
            // that size takes one pass with bytes = 8192.
            const int32_t part = std::min<int32_t>(samples - done, static_cast<int32_t>(scratch.size()));
            const int32_t bytes = part * static_cast<int32_t>(sizeof(float));
            for (Voice* v : voices) {
                if (v->resetting) {
                    continue;
                }
                Feed(v, bytes);
                int got = SDL_AudioStreamGet(v->stream, scratch.data(), bytes);
                // A voice that runs short adds just what it has, leaving the rest to the others or
                // silence. An error result of -1 divides to 0, so nothing is added.
                for (int32_t i = 0; i < got / static_cast<int32_t>(sizeof(float)); ++i) {
                    out[done + i] += scratch[i];
                }
            }
            done += part;
        }
        handed = handedBack.size() != before;
    }
    for (int32_t i = 0; i < samples; ++i) {
        // Summed voices can pass full scale: 0.8 + 0.7 = 1.5 is cut to 1.0.
        out[i] = std::max(-1.0f, std::min(1.0f, out[i]));
    }
    if (handed) {
        changed.notify_all();
    }
}

void SdlWaveOut::RunNotices()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        if (!handedBack.empty()) {
            HandedBack h = handedBack.front();
            handedBack.pop_front();
            // Set under the same lock as the removal, so WaitForNotices never finds the voice in
            // neither place while its notice is still due.
            delivering = h.voice;
            // The callback runs unlocked because it may call Write, which takes this non-recursive
            // mutex.
            hold.unlock();
            h.voice->callback(h.voice, h.voice->user, h.header);
            hold.lock();
            delivering = nullptr;
            changed.notify_all();
            continue;
        }
        // Looked at only once handedBack is empty, so stopping still delivers what was left.
        if (stopping) {
            return;
        }
        changed.wait(hold);
    }
}
