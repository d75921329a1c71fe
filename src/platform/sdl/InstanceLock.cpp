// InstanceLock.cpp: the single-instance lock (flock) and the raise request socket (a Unix stream socket).
#include "platform/sdl/InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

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

}  // namespace

InstanceLock::InstanceLock(const char* lockName) : name(lockName), lockFd(-1), listenFd(-1) {}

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

bool InstanceLock::Acquire()
{
    if (lockFd >= 0) {
        return true;
    }
    std::string folder = RuntimeFolder();
    if (folder.empty()) {
        return true;
    }
    socketPath = folder + "/" + name + ".sock";
    std::string lockPath = folder + "/" + name + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool taken = errno == EWOULDBLOCK;
        close(fd);
        return !taken;
    }
    lockFd = fd;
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
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    listenFd = fd;
    return true;
}

bool InstanceLock::TakeRaiseRequest()
{
    bool asked = false;
    if (listenFd < 0) {
        return false;
    }
    // Any connection is a request; what the caller wrote does not matter.
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return asked;
        }
        close(fd);
        asked = true;
    }
}

bool InstanceLock::AskRunningToRaise()
{
    if (socketPath.empty()) {
        std::string folder = RuntimeFolder();
        if (folder.empty()) {
            return false;
        }
        socketPath = folder + "/" + name + ".sock";
    }
    sockaddr_un address;
    if (!FillAddress(socketPath, &address)) {
        return false;
    }
    // The running instance may still be starting: give it a second to open its socket.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            send(fd, "raise\n", 6, MSG_NOSIGNAL);
            close(fd);
            return true;
        }
        close(fd);
        usleep(50 * 1000);
    }
    return false;
}

void InstanceLock::Release()
{
    if (listenFd >= 0) {
        close(listenFd);
        listenFd = -1;
        unlink(socketPath.c_str());
    }
    if (lockFd >= 0) {
        close(lockFd);
        lockFd = -1;
    }
}
