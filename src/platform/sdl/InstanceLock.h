// InstanceLock.h: one running game per user: a lock in the user's runtime folder and one beside the
// state files, and a local socket in the runtime folder that a second start asks to raise the window.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// The running instance holds both locks and answers on the socket from a thread of its own, so it
// answers while a long frame (the pack loading) keeps its loop busy, and only a stopped or hung
// process stays silent. The runtime lock keeps one game per login session whatever folder it plays;
// the state-folder lock meets a game of another session (another $XDG_RUNTIME_DIR, another machine
// over a shared home) that plays the same state files.
class InstanceLock {
public:
    explicit InstanceLock(const char* name);  // files "<name>.lock" and "<name>.sock"
    ~InstanceLock();                          // Release

    // True when no other instance holds a lock; this one then holds what it could take. A lock that
    // cannot be taken (no runtime folder, a read-only folder, a folder at the lock's name, a file
    // system without locks) is said on stderr and does not stop the game. `stateFolder`: the folder of
    // the state files, or empty.
    bool Acquire(const std::string& stateFolder);
    bool Listen();              // after Acquire: opens the socket and starts answering raise requests
    bool TakeRaiseRequest();    // without blocking: whether another start asked since the last call
    // From a second start: asks the running instance to raise its window and waits at most `limitMs`
    // for its answer. False, said on stderr, when it does not answer in time or cannot be reached.
    bool AskRunningToRaise(int limitMs = 1000);
    void Release();             // stops answering, closes the socket (removing it) and the locks

private:
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // $XDG_RUNTIME_DIR, or a private folder of this user under /tmp; empty when neither is usable.
    static std::string RuntimeFolder();

    void Answer();  // the answering thread: accepts requests until Release wakes it
    bool AwaitAnswer(int fd, long long deadline);

    std::string name;
    std::string socketPath;
    std::string heldPath;      // the lock found held by another game, for the message
    bool heldHere;             // whether that game shares this runtime folder (its socket is there)
    int lockFd;                // the runtime folder's lock
    int stateLockFd;           // the state folder's lock
    int listenFd;
    int wakeFds[2];            // Release writes to [1] to end the answering thread
    std::thread answerer;
    std::atomic<bool> asked;   // set by the answering thread, taken by the loop
};
