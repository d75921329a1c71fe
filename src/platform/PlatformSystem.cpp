// PlatformSystem.cpp: tick counter (real or virtual), local time, the seeded generator, threads and
// the log echo.
#include "platform/Platform.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>

namespace {

std::atomic<bool> virtualTicks{false};
std::atomic<uint32_t> virtualNow{0};

// Set by the SIGCONT handler (a lock-free flag is all a handler may touch); taken by the next reading.
std::atomic<bool> continued{false};
std::mutex realLock;
int64_t lastReal = -1;  // steady milliseconds at the previous reading, -1 before the first
int64_t stoppedFor = 0; // milliseconds left out, in all

void OnContinue(int) { continued.store(true); }

std::mutex clockLock;
bool fixedTimeSet = false;
PlatDateTime fixedTime;

// A 64-bit mixing generator: every bit of the output is well spread, so colour = value % n is fair.
PlatRandomState randomState = {0x853c49e6748fea9bULL};
uint32_t lastSeed = 0;
bool seedFixed = false;
uint32_t fixedSeed = 0;

}  // namespace

uint32_t PlatGetTickCount()
{
    if (virtualTicks.load()) {
        return virtualNow.load();
    }
    return PlatGetRealTickCount();
}

// The loop reads the clock every turn, so the reading before a stop is at most a frame old: the
// whole gap to the first reading after SIGCONT is the stop, give or take that frame.
uint32_t PlatGetRealTickCount()
{
    using namespace std::chrono;
    int64_t ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    std::lock_guard<std::mutex> hold(realLock);
    if (continued.exchange(false) && lastReal >= 0 && ms > lastReal) {
        stoppedFor += ms - lastReal;
    }
    lastReal = ms;
    return static_cast<uint32_t>(ms - stoppedFor);
}

void PlatSkipStoppedTime()
{
    struct sigaction action;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnContinue;
    sigaction(SIGCONT, &action, nullptr);
}

void PlatUseVirtualTicks(uint32_t start)
{
    virtualNow.store(start);
    virtualTicks.store(true);
}

void PlatAdvanceTicks(uint32_t ms) { virtualNow.fetch_add(ms); }

void PlatGetLocalTime(PlatDateTime* out)
{
    {
        std::lock_guard<std::mutex> hold(clockLock);
        if (fixedTimeSet) {
            *out = fixedTime;
            return;
        }
    }
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    out->year = t.tm_year + 1900;
    out->month = t.tm_mon + 1;
    out->day = t.tm_mday;
    out->hour = t.tm_hour;
    out->minute = t.tm_min;
    out->second = t.tm_sec;
}

void PlatSetFixedLocalTime(const PlatDateTime* when)
{
    std::lock_guard<std::mutex> hold(clockLock);
    fixedTimeSet = when != nullptr;
    if (when) {
        fixedTime = *when;
    }
}

void PlatSeedRandomState(PlatRandomState* state, uint32_t seed)
{
    state->value = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ULL + 1;
}

int32_t PlatNextRandom(PlatRandomState* state)
{
    state->value += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state->value;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<int32_t>(z >> 33);  // 31 bits: never negative
}

void PlatSeedRandom(uint32_t seed)
{
    lastSeed = seedFixed ? fixedSeed : seed;
    PlatSeedRandomState(&randomState, lastSeed);
}

int32_t PlatRandom() { return PlatNextRandom(&randomState); }

uint32_t PlatGetRandomSeed() { return lastSeed; }

void PlatFixRandomSeed(uint32_t seed)
{
    seedFixed = true;
    fixedSeed = seed;
    PlatSeedRandom(seed);
}

struct PlatThread {
    pthread_t id;
};

namespace {

// The thread owns its start record, so a detached handle may be freed while the thread still starts.
struct ThreadStart {
    void (*entry)(void*);
    void* argument;
};

void* RunThread(void* start)
{
    ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.entry(copy.argument);
    return nullptr;
}

}  // namespace

// pthreads rather than std::thread: a thread that cannot be started gives null, never an exception.
PlatThread* PlatStartThread(void (*entry)(void*), void* argument)
{
    ThreadStart* start = new (std::nothrow) ThreadStart{entry, argument};
    PlatThread* thread = new (std::nothrow) PlatThread;
    if (start == nullptr || thread == nullptr || pthread_create(&thread->id, nullptr, RunThread, start) != 0) {
        delete start;
        delete thread;
        return nullptr;
    }
    return thread;
}

void PlatJoinThread(PlatThread* thread)
{
    if (thread) {
        pthread_join(thread->id, nullptr);
        delete thread;
    }
}

void PlatDetachThread(PlatThread* thread)
{
    if (thread) {
        pthread_detach(thread->id);
        delete thread;
    }
}

void PlatSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
std::atomic<bool> threadsAvailable{false};
#else
std::atomic<bool> threadsAvailable{true};
#endif
std::atomic<PlatLogEcho> logEcho{nullptr};

}  // namespace

bool PlatThreadsAvailable() { return threadsAvailable.load(); }

void PlatSetThreadsAvailable(bool available) { threadsAvailable.store(available); }

void PlatSetLogEcho(PlatLogEcho echo) { logEcho.store(echo); }

void PlatEchoLog(const char* line)
{
    PlatLogEcho echo = logEcho.load();
    if (echo && line) {
        echo(line);
    }
}
