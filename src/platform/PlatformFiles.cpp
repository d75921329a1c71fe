// PlatformFiles.cpp: game paths (backslashes, any case) mapped onto the POSIX file system.
#include "platform/Platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

struct PlatFile {
    FILE* stream;
    std::string written;  // the real path of a file opened for writing, told to the hook at its close
};

namespace {

std::mutex folderLock;
std::string programFolder;  // POSIX form with a trailing '/', or empty for the executable's own
std::atomic<PlatFileChangeHook> changeHook{nullptr};

void TellChange(const std::string& realPath, bool gone)
{
    PlatFileChangeHook hook = changeHook.load();
    if (hook) {
        hook(realPath.c_str(), gone);
    }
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
    return new PlatFile{f, std::string()};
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
    PlatFile* file = Wrap(fopen(p.c_str(), "wb"));
    if (file) {
        file->written = p;
    }
    return file;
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
    return static_cast<int32_t>(fwrite(buffer, 1, static_cast<size_t>(count), file->stream));
}

bool PlatSeek(PlatFile* file, int32_t offset, PlatSeekOrigin origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return file && fseek(file->stream, offset, whence[origin]) == 0;
}

int32_t PlatTell(PlatFile* file) { return file ? static_cast<int32_t>(ftell(file->stream)) : -1; }

bool PlatFlush(PlatFile* file)
{
    return file && fflush(file->stream) == 0 && fsync(fileno(file->stream)) == 0;
}

bool PlatClose(PlatFile* file)
{
    if (!file) {
        return true;
    }
    bool ok = fclose(file->stream) == 0;
    if (!file->written.empty()) {
        TellChange(file->written, false);
    }
    delete file;
    return ok;
}

bool PlatDeleteFile(const uint16_t* path)
{
    std::string p = Resolve(Narrow(path).c_str());
    if (unlink(p.c_str()) != 0) {
        return false;
    }
    TellChange(p, true);
    return true;
}

bool PlatRenameFile(const char* from, const char* to)
{
    std::string source = Resolve(from);
    std::string target = Resolve(to);
    if (rename(source.c_str(), target.c_str()) != 0) {
        return false;
    }
    TellChange(source, true);
    TellChange(target, false);
    return true;
}

void PlatSetFileChangeHook(PlatFileChangeHook hook) { changeHook.store(hook); }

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
