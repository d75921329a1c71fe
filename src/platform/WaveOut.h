// WaveOut.h: wave output devices (one per opened wave format), buffers queued to them and a notice for
// each buffer handed back, carried by the wave-output backend installed at start-up.
#pragma once

#include <atomic>
#include <cstdint>

const uint16_t PLAT_WAVE_FORMAT_PCM = 1;

// A wave format as wave files store it.
struct PlatWaveFormat {
    uint16_t formatTag;       // PLAT_WAVE_FORMAT_PCM is the only one played
    uint16_t channels;        // 1 or 2, interleaved left first
    uint32_t samplesPerSec;   // sample frames per second
    uint32_t avgBytesPerSec;  // as the file states; devices work the rate out themselves
    uint16_t blockAlign;      // bytes per sample frame: channels x bits per sample / 8
    uint16_t bitsPerSample;   // 8 (unsigned) or 16 (signed, little-endian)
};

// Whether every backend plays this format: PCM, 8 or 16 bits, 1 or 2 channels, 1000 to 192000
// frames per second, block alignment matching. Called by sound loaders and by backends.
bool PlatWaveFormatPlayable(const PlatWaveFormat& format);

// A buffer handed to a device. Its owner fills data, length, loops and user, and touches them (and
// the bytes) only while the header is not queued: from PlatWaveOutWrite until the device hands the
// buffer back, the device reads it (from a thread of its own, or the page's audio clock in the browser).
struct PlatWaveHeader {
    uint8_t* data = nullptr;
    uint32_t length = 0;             // bytes to play from data; a whole number of sample frames
    uint32_t loops = 1;              // times the buffer plays in a row
    void* user = nullptr;            // the owner's value; the device never looks at it
    std::atomic<bool> prepared{false};  // set by PlatWaveOutPrepareHeader, cleared by PlatWaveOutReleaseHeader
    std::atomic<bool> queued{false};    // the device holds the buffer
};

class WaveOutBackend;

// An open device. Each backend derives its own; the game only passes the pointer back.
struct PlatWaveOut {
    virtual ~PlatWaveOut() {}
    WaveOutBackend* backend = nullptr;  // the one that opened it, which serves every later call
};

// The notice for a buffer the device has handed back (played to its end, or returned by a reset),
// with `user` as given to PlatWaveOutOpen. Runs on the backend's own thread (in the browser, which has
// no threads, from the event pump on the game's thread), one notice at a time per device, in queue
// order, after the header's queued flag is cleared. It may queue buffers on its device; it must not
// reset or close a device (those wait for the notices to finish).
typedef void (*PlatWaveOutProc)(PlatWaveOut* device, void* user, PlatWaveHeader* header);

// Opens a device for the format; false (and *device null) when no backend is installed, the format
// is not playable or no audio output is to be had. Called by a sound when it loads.
bool PlatWaveOutOpen(PlatWaveOut** device, const PlatWaveFormat* format, PlatWaveOutProc callback, void* user);
// Marks a header ready to be queued to the device.
bool PlatWaveOutPrepareHeader(PlatWaveOut* device, PlatWaveHeader* header);
// Undoes the preparation; fails while the header is queued.
bool PlatWaveOutReleaseHeader(PlatWaveOut* device, PlatWaveHeader* header);
// Queues a prepared header behind the device's others; fails when it is not prepared or already queued.
bool PlatWaveOutWrite(PlatWaveOut* device, PlatWaveHeader* header);
// Stops the device at once and hands back every queued buffer; returns once their notices (and any
// notice already running) have finished. Not from within a notice.
bool PlatWaveOutReset(PlatWaveOut* device);
// Resets the device and frees it; the pointer is dead afterwards. Not from within a notice.
bool PlatWaveOutClose(PlatWaveOut* device);

// A backend carries the device calls; the header checks above stay in the forwarding layer.
// Installed by the entry point (or a test) before the sounds load. A device stays with the backend
// that opened it, so removing the backend only stops new devices; destroy it after the last closes.
class WaveOutBackend {
public:
    // Called only after every device it opened was closed.
    virtual ~WaveOutBackend() {}
    // A new device for a playable format in *device, its notices calling `callback` with `user`; false if none.
    virtual bool Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user) = 0;
    // Plays the header (marked queued) `loops` times after the device's others, then a notice; false if not queued.
    virtual bool Write(PlatWaveOut* device, PlatWaveHeader* header) = 0;
    // Stops at once and hands back every queued header, returning once their notices have finished.
    virtual bool Reset(PlatWaveOut* device) = 0;
    // Resets the device and frees it; the pointer is dead afterwards.
    virtual bool Close(PlatWaveOut* device) = 0;
};

// Installs the backend (not owned); null removes it, after which opening a device fails and the
// game runs silent.
void PlatSetWaveOutBackend(WaveOutBackend* backend);
