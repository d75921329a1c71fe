// WaveOut.cpp: the wave output calls, header bookkeeping here and the device work forwarded to the backend.
#include "platform/WaveOut.h"

namespace {

// Checks formats and header flags, then forwards the device work to a backend. Opening records the
// backend in the device, so writing, resetting and closing go through the device's own pointer and
// not through the installed one. A header must be prepared before it is written and can be
// released only once its queued flag is clear.
std::atomic<WaveOutBackend*> installed{nullptr};

}  // namespace

void PlatSetWaveOutBackend(WaveOutBackend* backend) { installed.store(backend); }

bool PlatWaveFormatPlayable(const PlatWaveFormat& format)
{
    if (format.formatTag != PLAT_WAVE_FORMAT_PCM) {
        return false;
    }
    if (format.channels < 1 || format.channels > 2) {
        return false;
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        return false;
    }
    if (format.samplesPerSec < 1000 || format.samplesPerSec > 192000) {
        return false;
    }
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per frame, 8-bit mono needs 1.
    return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

bool PlatWaveOutOpen(PlatWaveOut** device, const PlatWaveFormat* format, PlatWaveOutProc callback, void* user)
{
    if (!device) {
        return false;
    }
    *device = nullptr;
    WaveOutBackend* b = installed.load();
    if (!b || !format || !callback || !PlatWaveFormatPlayable(*format)) {
        return false;
    }
    // Success without a device counts as a failure, so a caller that gets true can use the
    // pointer.
    if (!b->Open(device, *format, callback, user) || !*device) {
        *device = nullptr;
        return false;
    }
    (*device)->backend = b;
    return true;
}

bool PlatWaveOutPrepareHeader(PlatWaveOut* device, PlatWaveHeader* header)
{
    if (!device || !header || header->queued.load()) {
        return false;
    }
    header->prepared.store(true);
    return true;
}

bool PlatWaveOutReleaseHeader(PlatWaveOut* device, PlatWaveHeader* header)
{
    if (!device || !header || header->queued.load()) {
        return false;
    }
    header->prepared.store(false);
    return true;
}

bool PlatWaveOutWrite(PlatWaveOut* device, PlatWaveHeader* header)
{
    if (!device || !header || !header->prepared.load() || header->loops == 0) {
        return false;
    }
    // A buffer the device already holds is refused, never queued twice.
    if (header->queued.exchange(true)) {
        return false;
    }
    // The queued flag is set before the backend sees the header, so a device that finishes at once
    // can clear it without this call setting it again. A refusal clears it here, leaving the
    // header prepared for another try.
    if (!device->backend->Write(device, header)) {
        header->queued.store(false);
        return false;
    }
    return true;
}

bool PlatWaveOutReset(PlatWaveOut* device) { return device && device->backend->Reset(device); }

bool PlatWaveOutClose(PlatWaveOut* device) { return device && device->backend->Close(device); }
