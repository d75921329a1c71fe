// WebWaveOut.cpp: devices as ids of the page's audio library, their queues and the notices in order.
#include "platform/web/WebWaveOut.h"

#include <algorithm>

#include "platform/web/WebBridge.h"

// Pairs each audio device of the page with a Voice, whose queue repeats the order of the buffers
// sent to the page. Write adds to the back, Deliver takes one header off the front for each device
// id the page reports, and Reset hands back whatever is left. The page names only the device and
// not the buffer, so the match holds only while both sides keep the same order.
struct WebWaveOut::Voice : PlatWaveOut {
    int32_t id = 0;
    PlatWaveOutProc callback = nullptr;
    void* user = nullptr;
    std::deque<PlatWaveHeader*> queue;  // as the page holds them: the front finishes first
};

WebWaveOut::WebWaveOut() {}

WebWaveOut::~WebWaveOut()
{
    while (!voices.empty()) {
        Close(voices.back());
    }
}

bool WebWaveOut::Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user)
{
    int32_t id = vm_audio_open(static_cast<int>(format.samplesPerSec), format.channels, format.bitsPerSample);
    // On failure *device is left as it was.
    if (id <= 0) {
        return false;
    }
    Voice* v = new Voice;
    v->id = id;
    v->callback = callback;
    v->user = user;
    voices.push_back(v);
    *device = v;
    return true;
}

bool WebWaveOut::Write(PlatWaveOut* device, PlatWaveHeader* header)
{
    Voice* v = static_cast<Voice*>(device);
    v->queue.push_back(header);
    vm_audio_write(v->id, header->data, static_cast<int>(header->length), static_cast<int>(header->loops));
    return true;
}

bool WebWaveOut::Reset(PlatWaveOut* device)
{
    Voice* v = static_cast<Voice*>(device);
    // A notice may queue a buffer again: reset until the device stays empty.
    while (!v->queue.empty()) {
        vm_audio_reset(v->id);
        std::deque<PlatWaveHeader*> held;
        // The queue is emptied before the callbacks run, so a buffer written from a callback lands
        // in the fresh queue and is caught by the next pass.
        held.swap(v->queue);
        for (PlatWaveHeader* h : held) {
            h->queued.store(false);
            v->callback(v, v->user, h);
        }
    }
    return true;
}

bool WebWaveOut::Close(PlatWaveOut* device)
{
    Voice* v = static_cast<Voice*>(device);
    // Only pointers are compared here, so a device that is not in the list is refused before its
    // Voice is read.
    std::vector<Voice*>::iterator at = std::find(voices.begin(), voices.end(), v);
    if (at == voices.end()) {
        return false;
    }
    Reset(v);
    voices.erase(at);
    vm_audio_close(v->id);
    delete v;
    return true;
}

WebWaveOut::Voice* WebWaveOut::Find(int32_t id) const
{
    for (Voice* v : voices) {
        if (v->id == id) {
            return v;
        }
    }
    return nullptr;
}

void WebWaveOut::Deliver()
{
    int ids[64];
    for (;;) {
        int n = vm_audio_take(ids, 64);
        for (int i = 0; i < n; ++i) {
            // Looked up again for each id, because an earlier callback may have closed or reset
            // the device; its remaining ids are then skipped.
            Voice* v = Find(ids[i]);
            if (v && !v->queue.empty()) {
                PlatWaveHeader* h = v->queue.front();
                v->queue.pop_front();
                h->queued.store(false);
                v->callback(v, v->user, h);
            }
        }
        // A full batch may mean more are waiting: 70 finished buffers come as 64 and then 6, and
        // exactly 64 cost one more call that returns 0.
        if (n < 64) {
            return;
        }
    }
}
