// HeadlessWaveOut.cpp: timer-thread wave devices that keep what they played.
#include "platform/headless/HeadlessWaveOut.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>

namespace {

// Imitates sound hardware with one thread per open device, which holds each buffer for as long as
// its bytes would take to play, then records them and gives the buffer back. Write queues a copy,
// Run waits for the front buffer's due time and calls Finish, and the callback is told on the next
// pass of Run's loop. Reset and Close take buffers back early through HandBackAll, which leaves
// the delivery to that same thread. Locks nest in the order listLock, device lock, recordLock.
typedef std::chrono::steady_clock Clock;

}  // namespace

struct HeadlessWaveOut::Device : PlatWaveOut {
    struct Held {
        PlatWaveHeader* header;
        std::vector<uint8_t> bytes;  // as queued
        uint32_t loops;
    };

    HeadlessWaveOut* owner = nullptr;
    PlatWaveOutProc callback = nullptr;
    void* user = nullptr;
    double byteRate = 1.0;

    std::mutex lock;
    std::condition_variable changed;  // queue, hand-backs, notices, pause and closing
    std::deque<Held> queue;
    std::deque<PlatWaveHeader*> handedBack;  // notices still to run
    // True while a callback runs with the lock released: its header has already left handedBack,
    // so an empty handedBack alone does not mean the notices are done.
    bool delivering = false;
    bool resetting = false;  // nothing plays while a reset or close takes the buffers back
    bool closing = false;
    bool frontStarted = false;
    Clock::time_point frontDue;
    Clock::time_point lastDue;  // when the previous buffer ended: the next one follows without a gap
    std::thread thread;
};

HeadlessWaveOut::HeadlessWaveOut(double playSpeed) : speed(playSpeed < 0.0 ? 0.0 : playSpeed) {}

HeadlessWaveOut::~HeadlessWaveOut()
{
    for (;;) {
        Device* d = nullptr;
        {
            // The lock covers only the lookup, since Close takes listLock itself and would block
            // if it were still held here.
            std::lock_guard<std::mutex> hold(listLock);
            if (devices.empty()) {
                break;
            }
            d = devices.back();
        }
        Close(d);
    }
}

void HeadlessWaveOut::SetPaused(bool pause)
{
    paused.store(pause);
    std::lock_guard<std::mutex> hold(listLock);
    for (Device* d : devices) {
        // Taking the device's lock after the flag is stored means its thread either has yet to
        // read the flag or is already waiting, so the wake-up cannot fall between its check and
        // its wait.
        std::lock_guard<std::mutex> holdDevice(d->lock);
        d->changed.notify_all();
    }
}

void HeadlessWaveOut::SetRefuseOpen(bool refuse) { refuseOpen.store(refuse); }

std::vector<std::vector<uint8_t>> HeadlessWaveOut::Played() const
{
    std::lock_guard<std::mutex> hold(recordLock);
    return played;
}

size_t HeadlessWaveOut::PlayedBytes() const
{
    std::lock_guard<std::mutex> hold(recordLock);
    return playedBytes;
}

int32_t HeadlessWaveOut::OpenDevices() const
{
    std::lock_guard<std::mutex> hold(listLock);
    return static_cast<int32_t>(devices.size());
}

bool HeadlessWaveOut::Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user)
{
    if (refuseOpen.load()) {
        return false;
    }
    Device* d = new Device;
    d->owner = this;
    d->callback = callback;
    d->user = user;
    d->byteRate = static_cast<double>(format.samplesPerSec) * format.blockAlign;
    d->lastDue = Clock::now();
    {
        std::lock_guard<std::mutex> hold(listLock);
        devices.push_back(d);
    }
    d->thread = std::thread(Run, d);
    *device = d;
    return true;
}

bool HeadlessWaveOut::Write(PlatWaveOut* device, PlatWaveHeader* header)
{
    Device* d = static_cast<Device*>(device);
    std::lock_guard<std::mutex> hold(d->lock);
    if (d->closing) {
        return false;
    }
    d->queue.push_back(Device::Held{header, std::vector<uint8_t>(header->data, header->data + header->length),
                                    header->loops});
    queued.fetch_add(1);
    d->changed.notify_all();
    return true;
}

bool HeadlessWaveOut::Reset(PlatWaveOut* device)
{
    HandBackAll(static_cast<Device*>(device), true);
    return true;
}

bool HeadlessWaveOut::Close(PlatWaveOut* device)
{
    Device* d = static_cast<Device*>(device);
    {
        std::lock_guard<std::mutex> hold(listLock);
        std::vector<Device*>::iterator at = std::find(devices.begin(), devices.end(), d);
        if (at == devices.end()) {
            return false;
        }
        devices.erase(at);
    }
    // Buffers go back before closing is set, because Run still has to deliver their notices and
    // returns once it sees the flag with none pending.
    HandBackAll(d, false);
    {
        std::lock_guard<std::mutex> hold(d->lock);
        d->closing = true;
        d->changed.notify_all();
    }
    d->thread.join();
    delete d;
    return true;
}

// Takes back the queued buffers unplayed, so nothing of them is recorded, and blocks until the
// device's thread has delivered the notices. It must not be called from the callback: delivering
// stays true until that callback returns, so the wait would not end.
void HeadlessWaveOut::HandBackAll(Device* d, bool countReset)
{
    std::unique_lock<std::mutex> hold(d->lock);
    if (countReset) {
        resets.fetch_add(1);
    }
    // A notice may queue a buffer again while this waits: hand back until the device stays empty.
    d->resetting = true;
    do {
        while (!d->queue.empty()) {
            PlatWaveHeader* h = d->queue.front().header;
            d->queue.pop_front();
            h->queued.store(false);
            queued.fetch_sub(1);
            d->handedBack.push_back(h);
        }
        d->frontStarted = false;
        d->changed.notify_all();
        d->changed.wait(hold, [d] { return d->handedBack.empty() && !d->delivering; });
    } while (!d->queue.empty());
    d->resetting = false;
    d->changed.notify_all();
}

void HeadlessWaveOut::Run(Device* d)
{
    HeadlessWaveOut* self = d->owner;
    std::unique_lock<std::mutex> hold(d->lock);
    for (;;) {
        // Notices come before the closing test so that a closing device still delivers them.
        if (!d->handedBack.empty()) {
            PlatWaveHeader* h = d->handedBack.front();
            d->handedBack.pop_front();
            d->delivering = true;
            // The callback may call Write, which takes this lock, so it has to run unlocked.
            hold.unlock();
            d->callback(d, d->user, h);
            hold.lock();
            d->delivering = false;
            d->changed.notify_all();
            continue;
        }
        if (d->closing) {
            return;
        }
        if (d->queue.empty() || d->resetting || self->paused.load()) {
            // A pause forgets how far the front buffer had got: afterwards its whole duration is
            // timed again.
            d->frontStarted = false;
            d->changed.wait(hold);
            continue;
        }
        if (!d->frontStarted) {
            const Device::Held& front = d->queue.front();
            Clock::time_point start = std::max(Clock::now(), d->lastDue);
            // At 22050 samples a second and blocks of 2 bytes the rate is 44100, so 4410 bytes
            // played once last 0.1 s at speed 1 and 0.01 s at speed 10.
            double seconds = self->speed > 0.0 ? front.bytes.size() * front.loops / d->byteRate / self->speed : 0.0;
            d->frontDue = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            d->frontStarted = true;
        }
        if (Clock::now() < d->frontDue) {
            d->changed.wait_until(hold, d->frontDue);
            continue;
        }
        self->Finish(d);
    }
}

void HeadlessWaveOut::Finish(Device* d)
{
    Device::Held& front = d->queue.front();
    PlatWaveHeader* h = front.header;
    bool same = h->length == front.bytes.size() &&
                (front.bytes.empty() || std::memcmp(h->data, front.bytes.data(), front.bytes.size()) == 0);
    if (!same) {
        heldChanges.fetch_add(1);
    }
    {
        std::lock_guard<std::mutex> hold(recordLock);
        // Each loop is its own entry: a 100-byte buffer with loops 3 adds three entries and 300
        // bytes, with loops 0 none.
        for (uint32_t i = 0; i < front.loops; ++i) {
            played.push_back(front.bytes);
            playedBytes += front.bytes.size();
        }
    }
    d->lastDue = d->frontDue;
    d->frontStarted = false;
    d->queue.pop_front();
    // The header is released only after the comparison above, and before its callback runs.
    h->queued.store(false);
    queued.fetch_sub(1);
    d->handedBack.push_back(h);
}
