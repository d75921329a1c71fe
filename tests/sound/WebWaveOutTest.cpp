// WebWaveOutTest.cpp: the browser's wave output over a fake page: notices in queue order from the pump, resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/WaveOut.h"
#include "platform/web/WebWaveOut.h"

namespace {

// The page's audio library as the backend sees it: buffers held per device, finished when the test says.
struct FakePage {
    int nextId = 1;
    std::map<int, int> held;  // buffers written and not yet finished or reset, per device
    std::deque<int> finished;

    void Finish(int id)
    {
        --held[id];
        finished.push_back(id);
    }
} page;

struct Notice {
    PlatWaveOut* device;
    PlatWaveHeader* header;
    bool queuedDuringNotice;
};
std::vector<Notice> notices;
int requeues = 0;  // buffers a notice puts back on its device

void Record(PlatWaveOut* device, void*, PlatWaveHeader* header)
{
    notices.push_back(Notice{device, header, header->queued.load()});
    if (requeues > 0) {
        --requeues;
        PlatWaveOutWrite(device, header);
    }
}

}  // namespace

extern "C" {
int vm_audio_open(int, int, int) { return page.nextId++; }
void vm_audio_write(int id, const uint8_t*, int, int) { ++page.held[id]; }
int vm_audio_take(int* ids, int capacity)
{
    int n = std::min(capacity, static_cast<int>(page.finished.size()));
    for (int i = 0; i < n; ++i) {
        ids[i] = page.finished.front();
        page.finished.pop_front();
    }
    return n;
}
void vm_audio_reset(int id)
{
    page.held[id] = 0;
    page.finished.erase(std::remove(page.finished.begin(), page.finished.end(), id), page.finished.end());
}
void vm_audio_close(int id) { page.held.erase(id); }
}

class WebWaveOutTest : public testing::Test {
protected:
    WebWaveOutTest()
    {
        page = FakePage();
        notices.clear();
        requeues = 0;
        PlatSetWaveOutBackend(&backend);
    }
    ~WebWaveOutTest() override { PlatSetWaveOutBackend(nullptr); }

    PlatWaveOut* Open()
    {
        PlatWaveFormat format{PLAT_WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16};
        PlatWaveOut* device = nullptr;
        EXPECT_TRUE(PlatWaveOutOpen(&device, &format, Record, nullptr));
        return device;
    }

    void Queue(PlatWaveOut* device, PlatWaveHeader* header)
    {
        uint8_t* bytes = new uint8_t[4]();
        header->data = bytes;
        header->length = 4;
        data.emplace_back(bytes);
        ASSERT_TRUE(PlatWaveOutPrepareHeader(device, header));
        ASSERT_TRUE(PlatWaveOutWrite(device, header));
    }

    WebWaveOut backend;
    std::vector<std::unique_ptr<uint8_t[]>> data;
};

TEST_F(WebWaveOutTest, NoticesComeFromThePumpInTheOrderTheBuffersFinished)
{
    PlatWaveOut* music = Open();
    PlatWaveOut* effect = Open();
    PlatWaveHeader m[3];
    PlatWaveHeader e;
    for (PlatWaveHeader& h : m) {
        Queue(music, &h);
    }
    Queue(effect, &e);
    page.Finish(1);
    page.Finish(2);
    page.Finish(1);
    EXPECT_TRUE(notices.empty());  // nothing until the event pump asks
    backend.Deliver();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].header, &m[0]);
    EXPECT_EQ(notices[1].header, &e);
    EXPECT_EQ(notices[2].header, &m[1]);
    for (const Notice& n : notices) {
        EXPECT_FALSE(n.queuedDuringNotice);  // the owner may touch the buffer again
    }
    EXPECT_TRUE(m[2].queued.load());
    PlatWaveOutClose(effect);
    PlatWaveOutClose(music);
}

TEST_F(WebWaveOutTest, ResetHandsEveryBufferBackBeforeItReturns)
{
    PlatWaveOut* music = Open();
    PlatWaveHeader m[3];
    for (PlatWaveHeader& h : m) {
        Queue(music, &h);
    }
    page.Finish(1);  // finished in the page but not yet told
    requeues = 1;    // and the first notice queues its buffer again
    EXPECT_TRUE(PlatWaveOutReset(music));
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].header, &m[0]);
    EXPECT_EQ(notices[3].header, &m[0]);  // the buffer put back, handed back again
    for (const PlatWaveHeader& h : m) {
        EXPECT_FALSE(h.queued.load());
    }
    EXPECT_EQ(page.held[1], 0);
    backend.Deliver();  // the finished buffer was taken back by the reset: no second notice
    EXPECT_EQ(notices.size(), 4u);
    EXPECT_TRUE(PlatWaveOutClose(music));
}
