// PlatformFiles.cpp: game paths (backslashes, any case) mapped onto the POSIX file system.
#include "platform/Platform.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

// Sizes and positions above 4 GiB reach the game whole (a 32-bit build needs _FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

struct PlatFile {
    FILE* stream;
};

namespace {

std::mutex folderLock;
std::string programFolder;  // POSIX form with a trailing '/', or empty for the executable's own
thread_local int lastFileError = 0;  // errno of this thread's last failed file call

// Keeps errno for PlatLastFileError and passes `ok` on, so a failing call reads `return Note(...)`.
bool Note(bool ok)
{
    if (!ok) {
        lastFileError = errno;
    }
    return ok;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case, or `name` itself when none does.
std::string MatchComponent(const std::string& dir, const std::string& name)
{
    std::string exact = dir + name;
    if (name == "." || name == ".." || Exists(exact)) {
        return name;
    }
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) {
        return name;
    }
    std::string found = name;
    while (struct dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string Resolve(const char* path)
{
    std::string in(path ? path : "");
    for (char& c : in) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string out = (!in.empty() && in[0] == '/') ? "/" : "";
    size_t i = 0;
    while (i < in.size()) {
        size_t j = in.find('/', i);
        if (j == std::string::npos) {
            j = in.size();
        }
        std::string part = in.substr(i, j - i);
        if (!part.empty()) {
            out += MatchComponent(out, part);
            if (j < in.size()) {
                out += '/';
            }
        }
        i = j + 1;
    }
    return out;
}

std::string Narrow(const uint16_t* path)
{
    std::string s;
    for (int i = 0; path && path[i] != 0; i++) {
        s += static_cast<char>(path[i] & 0xFF);
    }
    return s;
}

PlatFile* Wrap(FILE* f)
{
    if (!f) {
        return nullptr;
    }
    return new PlatFile{f};
}

}  // namespace

PlatFile* PlatOpenRead(const char* path)
{
    std::string p = Resolve(path);
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return nullptr;  // a folder opens under stdio but reads nothing; it is no file
    }
    return Wrap(fopen(p.c_str(), "rb"));
}

PlatFile* PlatCreateWrite(const char* path)
{
    std::string p = Resolve(path);
    // A stale entry goes first: whatever it is (a FIFO would block the open, a link would send the
    // bytes elsewhere), the new file takes its name. A folder stays and the create fails.
    struct stat st;
    if (lstat(p.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            Note(false);
            return nullptr;
        }
        if (!Note(unlink(p.c_str()) == 0 || errno == ENOENT)) {
            return nullptr;
        }
    }
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (!Note(fd >= 0)) {
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!Note(f != nullptr)) {
        close(fd);
        unlink(p.c_str());
        return nullptr;
    }
    return Wrap(f);
}

PlatFile* PlatOpenAppendText(const uint16_t* path)
{
    return Wrap(fopen(Resolve(Narrow(path).c_str()).c_str(), "a+"));
}

int32_t PlatRead(PlatFile* file, void* buffer, int32_t count)
{
    if (!file || count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(count), file->stream));
}

int32_t PlatWrite(PlatFile* file, const void* buffer, int32_t count)
{
    if (!file || count <= 0) {
        return 0;
    }
    size_t written = fwrite(buffer, 1, static_cast<size_t>(count), file->stream);
    Note(written == static_cast<size_t>(count));
    return static_cast<int32_t>(written);
}

bool PlatSeek(PlatFile* file, int64_t offset, PlatSeekOrigin origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return file && fseeko(file->stream, static_cast<off_t>(offset), whence[origin]) == 0;
}

int64_t PlatTell(PlatFile* file) { return file ? static_cast<int64_t>(ftello(file->stream)) : -1; }

bool PlatFlush(PlatFile* file)
{
    return file && Note(fflush(file->stream) == 0 && fsync(fileno(file->stream)) == 0);
}

bool PlatClose(PlatFile* file)
{
    if (!file) {
        return true;
    }
    bool ok = Note(fclose(file->stream) == 0);
    delete file;
    return ok;
}

const char* PlatLastFileError() { return lastFileError ? strerror(lastFileError) : "unknown error"; }

bool PlatDeleteFile(const uint16_t* path) { return unlink(Resolve(Narrow(path).c_str()).c_str()) == 0; }

bool PlatRenameFile(const char* from, const char* to)
{
    return Note(rename(Resolve(from).c_str(), Resolve(to).c_str()) == 0);
}

bool PlatFileExists(const char* path) { return Exists(Resolve(path)); }

int32_t PlatResolvePath(const char* path, char* out, int32_t capacity)
{
    std::string p = Resolve(path);
    if (capacity <= 0) {
        return 0;
    }
    int32_t n = static_cast<int32_t>(p.size()) < capacity - 1 ? static_cast<int32_t>(p.size()) : capacity - 1;
    memcpy(out, p.data(), n);
    out[n] = 0;
    return n;
}

int32_t PlatGetModuleFileName(uint16_t* buffer, int32_t capacity)
{
    std::string exe;
    {
        std::lock_guard<std::mutex> hold(folderLock);
        if (!programFolder.empty()) {
            exe = programFolder + "velmarine";
        }
    }
    if (exe.empty()) {
        char link[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
        exe = n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string("/velmarine");
    }
    if (capacity <= 0) {
        return 0;
    }
    int32_t n = 0;
    for (; n < capacity - 1 && n < static_cast<int32_t>(exe.size()); n++) {
        buffer[n] = exe[n] == '/' ? '\\' : static_cast<unsigned char>(exe[n]);
    }
    buffer[n] = 0;
    return n;
}

void PlatSetProgramFolder(const char* folder)
{
    std::string f;
    if (folder && *folder) {
        char real[PATH_MAX];
        f = realpath(folder, real) ? real : folder;
        if (f.back() != '/') {
            f += '/';
        }
    }
    std::lock_guard<std::mutex> hold(folderLock);
    programFolder = f;
}
