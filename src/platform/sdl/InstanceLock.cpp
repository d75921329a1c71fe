// InstanceLock.cpp: the single-instance locks (flock), the raise request socket (a Unix stream socket)
// answered by a thread, and the second start's request with its time limit.
#include "platform/sdl/InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kAnswer[] = "raised\n";

enum LockResult { kLockTaken, kLockHeld, kLockUnavailable };

bool IsPrivateFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 0077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

long long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Opens the lock file (an existing one read-only when the folder cannot be written) and tries the lock
// without waiting. The holder writes its process number into it for the second start's message.
LockResult TakeLock(const std::string& path, int* out, std::string* why)
{
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = fd < 0 ? std::strerror(errno) : "not a plain file";
        if (fd >= 0) {
            close(fd);
        }
        return kLockUnavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        *why = std::strerror(errno);
        close(fd);
        return held ? kLockHeld : kLockUnavailable;
    }
    if (ftruncate(fd, 0) == 0) {
        dprintf(fd, "%ld\n", static_cast<long>(getpid()));
    }
    *out = fd;
    return kLockTaken;
}

// The process number the holder of a lock wrote there, as text; "?" when it cannot be read.
std::string Holder(const std::string& path)
{
    char text[24] = {0};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    ssize_t n = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0) {
        close(fd);
    }
    std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
    pid = pid.substr(0, pid.find('\n'));
    return !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos ? pid : "?";
}

void SayUnavailable(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "velmarine: cannot take the single-instance lock %s (%s); playing without it\n",
                 path.c_str(), why.c_str());
}

}  // namespace

InstanceLock::InstanceLock(const char* lockName)
    : name(lockName), heldHere(false), lockFd(-1), stateLockFd(-1), listenFd(-1), wakeFds{-1, -1}, asked(false)
{
}

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        struct stat st;
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
            return runtime;
        }
    }
    std::string folder = "/tmp/velmarine-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    // Someone else's folder (or a link) at that name is not ours to put a socket in.
    return IsPrivateFolder(folder) ? folder : std::string();
}

bool InstanceLock::Acquire(const std::string& stateFolder)
{
    if (lockFd >= 0 || stateLockFd >= 0) {
        return true;
    }
    std::string why;
    std::string folder = RuntimeFolder();
    if (folder.empty()) {
        SayUnavailable("in $XDG_RUNTIME_DIR", "no private runtime folder");
    } else {
        socketPath = folder + "/" + name + ".sock";
        std::string lockPath = folder + "/" + name + ".lock";
        LockResult runtime = TakeLock(lockPath, &lockFd, &why);
        if (runtime == kLockHeld) {
            heldPath = lockPath;
            heldHere = true;
            return false;
        }
        if (runtime == kLockUnavailable) {
            SayUnavailable(lockPath, why);
        }
    }
    if (!stateFolder.empty()) {
        std::string lockPath = stateFolder + (stateFolder.back() == '/' ? "" : "/") + "Instance.lock";
        LockResult state = TakeLock(lockPath, &stateLockFd, &why);
        if (state == kLockHeld) {
            Release();
            heldPath = lockPath;
            return false;
        }
        if (state == kLockUnavailable) {
            SayUnavailable(lockPath, why);
        }
    }
    return true;
}

bool InstanceLock::Listen()
{
    sockaddr_un address;
    if (lockFd < 0 || listenFd >= 0 || !FillAddress(socketPath, &address)) {
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // We hold the lock, so a socket file left there belongs to an instance that died.
    unlink(socketPath.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0 ||
        pipe2(wakeFds, O_CLOEXEC) != 0) {
        close(fd);
        unlink(socketPath.c_str());
        return false;
    }
    listenFd = fd;
    answerer = std::thread(&InstanceLock::Answer, this);
    return true;
}

void InstanceLock::Answer()
{
    pollfd waits[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (waits[1].revents != 0 || (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return;
        }
        // Any connection is a request; the answer says a live game took it.
        int fd;
        while ((fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
            asked.store(true);  // before the answer: the asker may look for the request at once
            send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            close(fd);
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
            usleep(100 * 1000);  // out of descriptors: the request stays queued; try again soon, not at once
        }
    }
}

bool InstanceLock::TakeRaiseRequest() { return asked.exchange(false); }

bool InstanceLock::AwaitAnswer(int fd, long long deadline)
{
    for (long long left = deadline - NowMs(); left > 0; left = deadline - NowMs()) {
        pollfd wait = {fd, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            char reply[sizeof kAnswer];
            ssize_t n = recv(fd, reply, sizeof reply, MSG_DONTWAIT);
            if (n > 0) {
                return true;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                return false;  // closed without an answer
            }
        }
    }
    return false;
}

bool InstanceLock::AskRunningToRaise(int limitMs)
{
    sockaddr_un address;
    std::string pid = Holder(heldPath);
    if (!heldHere || !FillAddress(socketPath, &address)) {
        std::fprintf(stderr, "velmarine: another game (process %s) plays the state files beside %s and cannot be "
                     "reached from here (another session, or no runtime folder); this start ends\n", pid.c_str(),
                     heldPath.c_str());
        return false;
    }
    long long deadline = NowMs() + limitMs;
    bool answered = false;
    // A game just starting opens its socket soon, and one with a full queue of requests may take
    // more: both are tried again until the time is up. A stopped game connects but never answers.
    for (;;) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            break;
        }
        int rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int error = errno;
        if (rc == 0 || error == EINPROGRESS) {
            answered = AwaitAnswer(fd, deadline);
            close(fd);
            break;
        }
        close(fd);
        long long left = deadline - NowMs();
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || left <= 0) {
            break;
        }
        usleep(static_cast<useconds_t>((left < 50 ? left : 50) * 1000));
    }
    if (!answered) {
        std::fprintf(stderr, "velmarine: the game already running (process %s) does not answer, so its window "
                     "cannot be raised; a stopped game goes on with kill -CONT %s\n", pid.c_str(), pid.c_str());
    }
    return answered;
}

void InstanceLock::Release()
{
    if (answerer.joinable()) {
        ssize_t n = write(wakeFds[1], "x", 1);
        (void)n;
        answerer.join();
    }
    for (int* fd : {&wakeFds[0], &wakeFds[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    if (listenFd >= 0) {
        close(listenFd);
        listenFd = -1;
        unlink(socketPath.c_str());
    }
    for (int* fd : {&lockFd, &stateLockFd}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}
