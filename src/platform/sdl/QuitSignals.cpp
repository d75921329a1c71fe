// QuitSignals.cpp: one flag set by the handler of the four ending signals; the loops read it.
#include "platform/sdl/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace {

const int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
const int kCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Lock-free, so the handler may set it; the loops of any thread read it.
std::atomic<bool> requested(false);
struct sigaction previous[kCount];
bool caught[kCount] = {false, false, false, false};

extern "C" void OnQuitSignal(int) { requested.store(true); }

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch a lock-free flag");

}  // namespace

void CatchQuitSignals()
{
    requested.store(false);
    for (int i = 0; i < kCount; ++i) {
        struct sigaction now;
        if (caught[i] || sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) {
            continue;  // nohup's ignored hang-up stays ignored
        }
        struct sigaction action = {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        caught[i] = sigaction(kSignals[i], &action, &previous[i]) == 0;
    }
}

void ReleaseQuitSignals()
{
    for (int i = 0; i < kCount; ++i) {
        if (caught[i]) {
            sigaction(kSignals[i], &previous[i], nullptr);
            caught[i] = false;
        }
    }
}

bool QuitSignalled() { return requested.load(); }
