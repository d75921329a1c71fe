// WebWaveOut.h: the browser's wave output: every buffer becomes a Web Audio source scheduled right after
// its device's previous one; the buffers handed back are told on the one thread, from the event pump.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/WaveOut.h"

// The page's library owns the AudioContext, made on the first tap or key (browsers allow sound only
// after one) and suspended while the page is hidden; until it exists the buffers wait their turn.
// A device's buffers come back in the order they were queued.
class WebWaveOut : public WaveOutBackend {
public:
    WebWaveOut();
    ~WebWaveOut() override;  // closes the devices still open

    bool Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user) override;
    bool Write(PlatWaveOut* device, PlatWaveHeader* header) override;
    // Stops the device's sources and tells every buffer it held back, at once, before returning.
    bool Reset(PlatWaveOut* device) override;
    bool Close(PlatWaveOut* device) override;

    // The notices of the buffers that finished playing since the last call, oldest first. The window's
    // event pump calls it.
    void Deliver();

private:
    struct Voice;

    WebWaveOut(const WebWaveOut&) = delete;
    WebWaveOut& operator=(const WebWaveOut&) = delete;

    Voice* Find(int32_t id) const;

    std::vector<Voice*> voices;
};
