// HeadlessWaveOut.h: a wave-output backend without sound hardware: each device plays its buffers on a
// timer thread at the format's byte rate (or faster) and keeps what it played, for tests and silent runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/WaveOut.h"

// Each device copies a buffer when it is queued and, when the buffer has played, records that copy
// and checks the buffer against it: a buffer changed while the device held it is counted as a fault.
class HeadlessWaveOut : public WaveOutBackend {
public:
    // playSpeed 1 plays at the format's real byte rate, 10 ten times faster; 0 finishes every buffer at once.
    explicit HeadlessWaveOut(double playSpeed = 1.0);
    ~HeadlessWaveOut() override;  // closes the devices still open

    void SetPaused(bool paused);      // while paused no buffer finishes; queued ones stay held
    void SetRefuseOpen(bool refuse);  // Open fails, as on a machine without audio output

    // The bytes of every buffer played to its end, one entry per buffer, in the order they finished.
    std::vector<std::vector<uint8_t>> Played() const;
    size_t PlayedBytes() const;
    int32_t QueuedBuffers() const { return queued.load(); }       // held by all devices now
    int32_t OpenDevices() const;
    int32_t Resets() const { return resets.load(); }              // PlatWaveOutReset calls
    int32_t HeldBufferChanges() const { return heldChanges.load(); }  // faults, see above

    bool Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user) override;
    bool Write(PlatWaveOut* device, PlatWaveHeader* header) override;
    bool Reset(PlatWaveOut* device) override;
    bool Close(PlatWaveOut* device) override;

private:
    struct Device;

    HeadlessWaveOut(const HeadlessWaveOut&) = delete;
    HeadlessWaveOut& operator=(const HeadlessWaveOut&) = delete;

    static void Run(Device* device);
    void Finish(Device* device);  // the device's first buffer has played: record, check, hand back
    void HandBackAll(Device* device, bool countReset);

    const double speed;
    std::atomic<bool> paused{false};
    std::atomic<bool> refuseOpen{false};
    std::atomic<int32_t> queued{0};
    std::atomic<int32_t> resets{0};
    std::atomic<int32_t> heldChanges{0};

    mutable std::mutex listLock;  // taken before a device's own lock, never after
    std::vector<Device*> devices;

    mutable std::mutex recordLock;  // taken last
    std::vector<std::vector<uint8_t>> played;
    size_t playedBytes = 0;
};
