// Sound.h: one wave file made ready to play on a wave-output device of its own: read whole when short,
// streamed from its open file through three rotating buffers when long.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/String.h"
#include "platform/WaveOut.h"

struct PlatFile;
struct PlatThread;

// Three threads meet here: the main thread (Load, Play, Stop, Close), the queue thread each play
// starts to hand the first buffers to the device, and the device's notice thread, which refills and
// requeues buffers. The flags are atomics; the file position, the counters and the buffers' bytes and
// lengths are guarded by streamLock, taken by the queue thread for its whole hand-over (so no refill
// comes between its buffers), by every notice, and by the main thread around a rewind. The main
// thread rewinds or closes only after a device reset has taken every buffer back, and nothing ever
// writes into a buffer the device still holds. While playing is off the device holds nothing.
// Without threads (the browser build, or when none can be started) the hand-over runs inside Play,
// and the device's notices come on the main thread from the window's event pump.
class Sound {
public:
    static constexpr uint32_t kBufferBytes = 4096;
    static constexpr int32_t kBufferCount = 3;
    static constexpr uint32_t kBlockBytes = kBufferBytes * kBufferCount;  // sounds up to this size play from memory

    Sound();
    ~Sound();  // Close

    // Closes any earlier sound (keeping the buffer block), reads the wave file at a full path and
    // opens a device for its format. PCM in the extensible format reads as plain PCM. False for a
    // missing or refused file or a refused format; the sound then stays empty, and a refused file
    // is logged with the reason. Called at start-up for the shared sounds.
    bool Load(const String& path);
    // Starts the sound from its start, repeating without end when `loop` is set. A sound still
    // sounding restarts. Nothing happens when no sound is loaded. Called by the scenes.
    void Play(bool loop);
    // Stops a streamed or looping sound (a streamed one rewinds); a single-buffer sound played once,
    // or a silent one, is left as it is. Called before the menu music plays again and at exit.
    void Stop();
    // Stops everything, closes the file and the device and frees the buffer block. Called by the
    // game world's destructor; safe on an empty sound.
    void Close();

    bool IsLoaded() const { return loaded; }
    bool IsPlaying() const { return playing.load(); }     // between Play and the end or a stop
    bool IsSingleBuffer() const { return singleBuffer.load(); }
    uint32_t DataLength() const { return dataLength; }    // bytes of sample data
    uint32_t DataStart() const { return dataStart; }      // file offset of the first sample byte
    const PlatWaveFormat& Format() const { return format; }
    // Why the last Load failed, as its log line says it ("format tag 3, not PCM (1)"); empty after a
    // load that succeeded. Shown by tools/waveplay.
    const String& Refusal() const { return refusal; }

private:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    static void Notice(PlatWaveOut* device, void* user, PlatWaveHeader* header);  // device thread
    static void QueueThreadMain(void* self);

    void Release(bool keepBlock);           // Close; Load keeps the block
    bool AllocateBlock();
    bool OpenData(PlatFile* opened);        // after the layout is read: device, buffers, rewind
    void HandOver();                        // queue thread
    void Finished(PlatWaveHeader* header);  // notice thread: one buffer is back
    bool Requeues(PlatWaveHeader* header);  // streamLock held: refills a streamed buffer; whether it goes out again
    void End();                             // the sound has played out: rewind, playing off
    void Rewind();                          // streamLock held
    uint32_t Refill(PlatWaveHeader* header);  // streamLock held; bytes read
    void Silence();                         // main thread: playing off, every buffer back, rewound
    void JoinQueueThread();
    bool AnyBufferQueued() const;

    PlatWaveOut* device;
    PlatWaveFormat format;
    PlatWaveHeader headers[kBufferCount];
    uint8_t* block;
    PlatFile* file;
    bool loaded;  // main thread only
    std::atomic<bool> loop;
    std::atomic<bool> singleBuffer;
    std::atomic<bool> playing;
    uint32_t dataLength;  // set by Load while no other thread runs for this sound
    uint32_t streamed;    // streamLock: bytes requested from the file in this pass
    uint32_t dataStart;   // set by Load while no other thread runs for this sound
    PlatThread* queueThread;  // main thread only: joined before the next play, a stop or a close
    std::atomic<bool> queueRunning;  // the queue thread has not finished its hand-over
    std::mutex streamLock;
    String refusal;  // main thread only
};
