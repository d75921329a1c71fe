// InstanceLock.h: one running game per user: a lock file and a local socket in the user's runtime folder.
#pragma once

#include <string>

// The running instance holds the lock and listens on the socket; a second start finds the lock taken,
// connects and asks the running one to raise its window.
class InstanceLock {
public:
    explicit InstanceLock(const char* name);  // files "<name>.lock" and "<name>.sock"
    ~InstanceLock();                          // Release

    // True when no other instance runs; this one then holds the lock. A lock that cannot be made at
    // all (no runtime folder) lets the game run: one instance cannot be enforced then.
    bool Acquire();
    bool Listen();              // after Acquire: opens the socket for raise requests
    bool TakeRaiseRequest();    // without blocking: whether another start asked since the last call
    bool AskRunningToRaise();   // from a second start: true when the running instance was reached
    void Release();             // closes the socket (removing it) and lets go of the lock

    // $XDG_RUNTIME_DIR, or a private folder of this user under /tmp; empty when neither is usable.
    static std::string RuntimeFolder();

private:
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    std::string name;
    std::string socketPath;
    int lockFd;
    int listenFd;
};
