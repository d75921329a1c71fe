// PlatformFiles.cpp: game paths (backslashes, any case) mapped onto the POSIX file system.
#include "platform/Platform.h"
#include "platform/Window.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

// Sizes and positions above 4 GiB reach the game whole (a 32-bit build needs _FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

struct PlatFile {
    FILE* stream;
    std::string written;  // the real path of a file opened for writing, told to the hook at its close
    char buffer[4096];    // the stream's own: given, it costs the stream no fstat and no allocation
};

namespace {

// The pack folder is only read; the state folder holds every file the game writes. The game sees
// one program folder, the state folder's path, and the paths below it are routed here.
struct Folders {
    std::string game;   // the program folder the game is given (POSIX form, trailing '/')
    std::string pack;   // the data pack's folder, its exact path
    std::string state;  // the state files' folder, exact path; empty when there is no home to put it in
    bool installed;     // the installed layout: the state folder is the user's, made when first needed
};

// Replaced whole, never changed in place: a path resolved on one thread holds the set it started
// with while another sets new folders, and taking it costs no copy of its paths.
typedef std::shared_ptr<const Folders> FolderSet;

std::mutex folderLock;
bool foldersChosen = false;
FolderSet folders = std::make_shared<const Folders>();
bool stateFailureReported = false;

// The state files below the program folder ("Data\Highscore.dat" and the rest); a name that starts
// with one of them (a temporary file beside it) is a state file too. All of "Log\" is state.
const char* const kStateFiles[] = {"HIGHSCORE.DAT", "SOUND.DAT", "CONTINUE.DAT", "ONLINE.CFG", "ONLINEPLAYER.DAT", "ONLINEOUTBOX.DAT"};
std::atomic<PlatFileChangeHook> changeHook{nullptr};

void TellChange(const std::string& realPath, bool gone)
{
    PlatFileChangeHook hook = changeHook.load();
    if (hook) {
        hook(realPath.c_str(), gone);
    }
}

thread_local int lastFileError = 0;  // errno of this thread's last failed file call
thread_local bool lastOpenFoundNothing = true;  // this thread's last failed read open met no entry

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

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// What one scan of a folder found: every name it holds, and for each name upper-cased the first
// entry of that spelling in the scan's order. Opens reuse it rather than scan the folder again while
// the folder's change time stays the same; the game's own changes drop what they make stale at once.
struct Listing {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> byUpper;
    struct timespec changed;
    ino_t inode;
};

// A folder changed this recently may change again within the same clock tick without its time
// moving, so a scan of it is used once and not kept.
const time_t kSettledSeconds = 2;

std::mutex listingLock;
std::unordered_map<std::string, Listing> listings;  // by folder path, with its trailing '/'

std::string Upper(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// One pass over a folder changed just now, kept nowhere: the exact spelling if it is there, else
// the first entry of the same upper-cased spelling in the scan's order, else `name`.
std::string ScanFor(const std::string& dir, const std::string& name)
{
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return name;
    }
    std::string upper = Upper(name);
    std::string found = name;
    bool matched = false;
    while (struct dirent* e = readdir(d)) {
        if (name == e->d_name) {
            found = name;
            break;
        }
        if (!matched && Upper(e->d_name) == upper) {
            found = e->d_name;
            matched = true;
        }
    }
    closedir(d);
    return found;
}

// The kept listing of `dir` while the folder is unchanged (one stat), scanned and kept when the
// folder has settled; null when it does not open, or when it changed so recently that it may change
// again within the same clock tick without its time moving (`*fresh` then says so).
const Listing* ListingOf(const std::string& dir, bool* fresh)
{
    *fresh = false;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        return nullptr;
    }
    auto known = listings.find(dir);
    if (known != listings.end()) {
        const Listing& l = known->second;
        if (l.inode == st.st_ino && l.changed.tv_sec == st.st_mtim.tv_sec && l.changed.tv_nsec == st.st_mtim.tv_nsec) {
            return &l;
        }
        listings.erase(known);
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec < kSettledSeconds) {
        *fresh = true;
        return nullptr;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return nullptr;
    }
    Listing listing;
    while (struct dirent* e = readdir(d)) {
        listing.names.insert(e->d_name);
        listing.byUpper.emplace(Upper(e->d_name), e->d_name);  // keeps the first of a spelling
    }
    closedir(d);
    listing.changed = st.st_mtim;
    listing.inode = st.st_ino;
    return &listings.emplace(dir, std::move(listing)).first->second;
}

// Forgets the listings a change to `path` makes stale: its folder's, and all below the state folder.
void ForgetListings(const std::string& path, const std::string& state)
{
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::lock_guard<std::mutex> hold(listingLock);
    for (auto i = listings.begin(); i != listings.end();) {
        bool stale = i->first == folder || (!state.empty() && i->first.compare(0, state.size(), state) == 0);
        i = stale ? listings.erase(i) : std::next(i);
    }
}

void ForgetAllListings()
{
    std::lock_guard<std::mutex> hold(listingLock);
    listings.clear();
}

// Appends to `path`, a folder with its trailing '/', the entry of that folder whose name equals
// `name` ignoring case, or `name` itself when none does; the exact spelling wins when it is there.
void AppendMatch(std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> hold(listingLock);
    size_t folderLength = path.size();
    if (!listings.count(path)) {
        // No listing kept: the exact spelling is the answer whenever it is there, with one lstat and
        // no listing of a folder that a save just changed.
        path += name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0) {
            return;
        }
        path.resize(folderLength);
    }
    bool fresh = false;
    const Listing* listing = ListingOf(path, &fresh);  // a kept one costs a stat that shows it holds
    if (fresh) {
        path += ScanFor(path, name);
        return;
    }
    if (!listing || listing->names.count(name)) {
        path += name;
        return;
    }
    auto found = listing->byUpper.find(Upper(name));
    path += found != listing->byUpper.end() ? found->second : name;
}

// `rest` (relative, '/' separated) matched without case below `base`; empty when it climbs above it.
std::string MatchBelow(const std::string& base, const std::string& rest)
{
    if (base.empty()) {
        return std::string();  // no such folder: nothing below it opens
    }
    std::string out;
    out.reserve(base.size() + rest.size() + 1);  // a match is as long as its name: one allocation
    out = base;
    std::string part;
    size_t i = 0;
    while (i <= rest.size()) {
        size_t j = rest.find('/', i);
        if (j == std::string::npos) {
            j = rest.size();
        }
        part.assign(rest, i, j - i);
        if (part == "..") {
            if (out.size() <= base.size()) {
                return std::string();
            }
            out.erase(out.find_last_of('/', out.size() - 2) + 1);
        } else if (!part.empty() && part != ".") {
            AppendMatch(out, part);
            if (j < rest.size()) {
                out += '/';
            }
        }
        i = j + 1;
    }
    return out;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix)
{
    return !prefix.empty() && s.size() >= prefix.size() && strncasecmp(s.data(), prefix.data(), prefix.size()) == 0;
}

// Whether a path below the program folder names a state file (or the log).
bool IsStatePath(const std::string& rest)
{
    size_t slash = rest.find('/');
    size_t firstLength = slash == std::string::npos ? rest.size() : slash;
    auto firstIs = [&rest, firstLength](const char* word) {
        return firstLength == strlen(word) && strncasecmp(rest.data(), word, firstLength) == 0;
    };
    if (firstIs("Log")) {
        return true;
    }
    if (!firstIs("Data") || slash == std::string::npos) {
        return false;
    }
    const char* name = rest.c_str() + slash + 1;
    if (strchr(name, '/') != nullptr) {
        return false;
    }
    for (const char* state : kStateFiles) {
        if (strncasecmp(name, state, strlen(state)) == 0) {
            return true;
        }
    }
    return false;
}

std::string Environment(const char* name)
{
    const char* value = getenv(name);
    return value ? value : "";
}

// $XDG_DATA_HOME/velmarine/, else ~/.local/share/velmarine/; empty without a home folder.
std::string UserStateFolder()
{
    std::string base = Environment("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/') {  // a relative value is to be ignored
        std::string home = Environment("HOME");
        if (home.empty()) {
            struct passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "";
        }
        if (home.empty() || home[0] != '/') {
            return std::string();
        }
        base = WithSlash(home) + ".local/share";
    }
    return WithSlash(base) + "velmarine/";
}

std::string ExecutableFolder()
{
    char link[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
    std::string exe = n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string("/velmarine");
    return exe.substr(0, exe.find_last_of('/') + 1);
}

bool HoldsPack(const std::string& folder)
{
    std::string std = MatchBelow(folder, "Data/std.gan");
    return !std.empty() && IsRegularFile(std);
}

std::string RealFolder(const std::string& folder)
{
    char real[PATH_MAX];
    return WithSlash(realpath(folder.c_str(), real) ? real : std::filesystem::path(folder).lexically_normal().string());
}

// The pack beside the program (both folders there), else the installed pack with per-user state.
// `looked` lists the folders tried; the pack is empty when none held one.
Folders ChooseFolders(std::string* looked)
{
    std::string program = ExecutableFolder();
    Folders f;
    f.installed = false;
    const std::string candidates[] = {program, RealFolder(program + "../share/games/velmarine/"),
#ifdef VM_PACK_DIR
                                      WithSlash(VM_PACK_DIR)
#endif
    };
    for (const std::string& c : candidates) {
        *looked += "  " + c + "Data/std.gan\n";
        if (HoldsPack(c)) {
            f.pack = c;
            break;
        }
    }
    if (f.pack == program) {
        f.game = f.state = program;  // a build folder or a portable copy
        return f;
    }
    f.state = UserStateFolder();
    f.installed = !f.state.empty();
    f.game = f.state.empty() ? f.pack : f.state;
    return f;
}

FolderSet CurrentFolders()
{
    std::lock_guard<std::mutex> hold(folderLock);
    if (!foldersChosen) {
        std::string looked;
        folders = std::make_shared<const Folders>(ChooseFolders(&looked));
        foldersChosen = true;
    }
    return folders;
}

// Said once a run: the state files cannot be kept, and the game plays on without them.
void ReportStateFolder(const std::string& folder, const char* reason)
{
    std::lock_guard<std::mutex> hold(folderLock);
    if (stateFailureReported) {
        return;
    }
    stateFailureReported = true;
    fprintf(stderr, "velmarine: cannot write the state folder %s (%s): high scores, the saved game and the "
            "sound setting are not kept\n", folder.empty() ? "(no home folder)" : folder.c_str(), reason);
}

// Makes the installed layout's state folder and its Data folder with mode 0700, parents included.
void MakeStateFolder(const std::string& state)
{
    std::string path;
    for (size_t i = 1; i <= state.size(); i++) {
        if (i == state.size() || state[i] == '/') {
            path = state.substr(0, i);
            if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
                ReportStateFolder(state, strerror(errno));
                return;
            }
            ForgetListings(path, state);
        }
    }
    std::string data = MatchBelow(state, "Data");
    bool made = mkdir(data.c_str(), 0700) == 0;
    if (made) {
        ForgetListings(data, state);
    }
    if (!made && errno != EEXIST) {
        ReportStateFolder(state, strerror(errno));
    } else if (access(state.c_str(), W_OK) != 0) {
        ReportStateFolder(state, strerror(errno));
    }
}

// Game paths below the program folder go to the state or the pack folder, matched without case below
// it; any other path is the file system's own, taken exactly as given.
std::string Resolve(const char* path, bool writing = false)
{
    std::string in(path ? path : "");
    for (char& c : in) {
        if (c == '\\') {
            c = '/';
        }
    }
    FolderSet folderSet = CurrentFolders();
    const Folders& f = *folderSet;
    if (!StartsWithNoCase(in, f.game)) {
        return in;
    }
    in.erase(0, f.game.size());  // the rest below the program folder, in place
    const std::string& rest = in;
    if (!IsStatePath(rest)) {
        return MatchBelow(f.pack, rest);
    }
    // A log line needs a Log folder the player made; only a state file makes the folders.
    bool stateFile = writing && StartsWithNoCase(rest, "Data/");
    if (f.state.empty()) {
        if (stateFile) {
            ReportStateFolder(f.state, "no home folder");
        }
        return std::string();
    }
    if (stateFile && f.installed) {
        MakeStateFolder(f.state);
    }
    return MatchBelow(f.state, rest);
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
    PlatFile* file = new PlatFile;
    file->stream = f;
    setvbuf(f, file->buffer, _IOFBF, sizeof file->buffer);
    return file;
}

}  // namespace

namespace {

// Keeps why a read open failed: nothing at the name (ENOENT, or a path through a non-folder), or
// something there that does not read.
PlatFile* OpenReadFailed(int error)
{
    lastFileError = error;
    lastOpenFoundNothing = error == ENOENT || error == ENOTDIR;
    return nullptr;
}

}  // namespace

PlatFile* PlatOpenRead(const char* path)
{
    std::string p = Resolve(path);
    if (p.empty()) {
        return OpenReadFailed(ENOENT);  // no state folder at all: nothing was ever kept
    }
    // Opened, then checked: one path lookup. Without blocking, so a pipe of that name does not hang
    // the open; a folder or a pipe is no file.
    int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return OpenReadFailed(errno);
    }
    struct stat st;
    int error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        close(fd);
        return OpenReadFailed(error);
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
    }
    return Wrap(f);
}

namespace {

// Opens for writing; a file this makes is a new name in its folder, so that folder's listing goes.
PlatFile* OpenWrite(const std::string& path, const char* mode)
{
    bool isNew = !Exists(path);
    FILE* f = fopen(path.c_str(), mode);
    if (f && isNew) {
        ForgetListings(path, CurrentFolders()->state);
    }
    return Wrap(f);
}

}  // namespace

PlatFile* PlatCreateWrite(const char* path)
{
    std::string p = Resolve(path, true);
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
    ForgetListings(p, CurrentFolders()->state);  // its name may have gone, and is new when it opened
    if (!Note(fd >= 0)) {
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!Note(f != nullptr)) {
        close(fd);
        unlink(p.c_str());
        return nullptr;
    }
    PlatFile* file = Wrap(f);
    if (file) {
        file->written = p;
    }
    return file;
}

PlatFile* PlatCreateNew(const char* path)
{
    std::string p = Resolve(path, true);
    // The online player's token is a secret: its file (and the temporaries it is renamed from) is the owner's alone.
    mode_t mode = strcasestr(p.c_str(), "/OnlinePlayer.dat") ? 0600 : 0644;
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (!Note(fd >= 0)) {
        return nullptr;
    }
    ForgetListings(p, CurrentFolders()->state);
    FILE* f = fdopen(fd, "wb");
    if (!Note(f != nullptr)) {
        close(fd);
        unlink(p.c_str());  // made just now by this call: nobody else's
        return nullptr;
    }
    PlatFile* file = Wrap(f);
    file->written = p;
    return file;
}

PlatFile* PlatOpenAppendText(const uint16_t* path) { return OpenWrite(Resolve(Narrow(path).c_str(), true), "a+"); }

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

// One fstat, where a seek to the end costs the stream a read of the file's last block and a seek back.
int64_t PlatFileSize(PlatFile* file)
{
    struct stat st;
    return file && fstat(fileno(file->stream), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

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
    if (!file->written.empty()) {
        TellChange(file->written, false);
    }
    delete file;
    return ok;
}

const char* PlatLastFileError() { return lastFileError ? strerror(lastFileError) : "unknown error"; }

bool PlatLastOpenFoundNothing() { return lastOpenFoundNothing; }

bool PlatReadFailed(PlatFile* file)
{
    if (!file || !ferror(file->stream)) {
        return false;
    }
    lastFileError = EIO;  // stdio keeps no errno of its own for the failed read
    return true;
}

namespace {

std::string FolderOf(const char* path)
{
    std::string p = Resolve(path, true);
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}

}  // namespace

bool PlatSyncFolderOf(const char* path)
{
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!Note(fd >= 0)) {
        return false;
    }
    // A file system that cannot sync a folder (EINVAL) keeps no separate folder state to lose.
    bool ok = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    Note(ok);
    close(fd);
    return ok;
}

bool PlatListFolderOf(const char* path, void (*visit)(const char* name, void* context), void* context)
{
    DIR* d = opendir(FolderOf(path).c_str());
    if (!Note(d != nullptr)) {
        return false;
    }
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
            visit(e->d_name, context);
        }
    }
    closedir(d);
    return true;
}

struct PlatFolderLock {
    int fd;
};

PlatFolderLock* PlatTryLockFolderOf(const char* path, bool* busy)
{
    *busy = false;
    std::string lockPath = FolderOf(path) + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (!Note(fd >= 0)) {
        return nullptr;
    }
    // flock, not fcntl: a lock of its own open file, so two takers in one process exclude each other,
    // and the kernel drops it when its holder dies however it dies.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *busy = errno == EWOULDBLOCK || errno == EINTR;
        Note(false);
        close(fd);
        return nullptr;
    }
    return new PlatFolderLock{fd};
}

void PlatUnlockFolder(PlatFolderLock* lock)
{
    if (lock) {
        close(lock->fd);  // closing the only descriptor of the open file releases the lock
        delete lock;
    }
}

uint32_t PlatProcessId() { return static_cast<uint32_t>(getpid()); }

bool PlatDeleteFile(const uint16_t* path)
{
    std::string p = Resolve(Narrow(path).c_str());
    bool deleted = unlink(p.c_str()) == 0;
    ForgetListings(p, CurrentFolders()->state);
    if (deleted) {
        TellChange(p, true);
    }
    return deleted;
}

bool PlatRenameFile(const char* from, const char* to)
{
    std::string source = Resolve(from);
    std::string target = Resolve(to, true);
    bool renamed = Note(rename(source.c_str(), target.c_str()) == 0);
    ForgetListings(source, CurrentFolders()->state);
    ForgetListings(target, CurrentFolders()->state);
    if (renamed) {
        TellChange(source, true);
        TellChange(target, false);
    }
    return renamed;
}

void PlatSetFileChangeHook(PlatFileChangeHook hook) { changeHook.store(hook); }

bool PlatFileExists(const char* path) { return Exists(Resolve(path)); }

namespace {

int32_t CopyOut(const std::string& p, char* out, int32_t capacity)
{
    if (capacity <= 0) {
        return 0;
    }
    int32_t n = static_cast<int32_t>(p.size()) < capacity - 1 ? static_cast<int32_t>(p.size()) : capacity - 1;
    memcpy(out, p.data(), n);
    out[n] = 0;
    return n;
}

}  // namespace

int32_t PlatResolvePath(const char* path, char* out, int32_t capacity) { return CopyOut(Resolve(path), out, capacity); }

int32_t PlatGetStateDataFolder(char* out, int32_t capacity)
{
    FolderSet folderSet = CurrentFolders();
    const Folders& f = *folderSet;
    if (!f.state.empty() && f.installed) {
        MakeStateFolder(f.state);
    }
    return CopyOut(MatchBelow(f.state, "Data"), out, capacity);
}

namespace {

int32_t GameForm(const std::string& path, uint16_t* buffer, int32_t capacity)
{
    if (capacity <= 0) {
        return 0;
    }
    int32_t n = 0;
    for (; n < capacity - 1 && n < static_cast<int32_t>(path.size()); n++) {
        buffer[n] = path[n] == '/' ? '\\' : static_cast<unsigned char>(path[n]);
    }
    buffer[n] = 0;
    return n;
}

}  // namespace

int32_t PlatGetProgramFolder(uint16_t* buffer, int32_t capacity)
{
    return GameForm(CurrentFolders()->game, buffer, capacity);
}

void PlatSetProgramFolder(const char* folder)
{
    ForgetAllListings();
    std::lock_guard<std::mutex> hold(folderLock);
    foldersChosen = folder && *folder;
    stateFailureReported = false;
    if (foldersChosen) {
        std::string f = RealFolder(folder);
        folders = std::make_shared<const Folders>(Folders{f, f, f, false});
    }
}

void PlatSetFolders(const char* pack, const char* state)
{
    std::string p = RealFolder(pack ? pack : "");
    std::string s = RealFolder(state ? state : "");
    std::lock_guard<std::mutex> hold(folderLock);
    folders = std::make_shared<const Folders>(Folders{s, p, s, false});
    foldersChosen = true;
    stateFailureReported = false;
}

bool PlatChooseFolders(const char* dataFolder)
{
    std::string looked;
    Folders f;
    if (dataFolder) {
        f.game = f.state = RealFolder(dataFolder);
        f.pack = HoldsPack(f.game) ? f.game : std::string();
        f.installed = false;
        looked = "  " + f.game + "Data/std.gan\n";
    } else {
        f = ChooseFolders(&looked);
    }
    if (f.pack.empty()) {
        fprintf(stderr, "velmarine: no data pack found; looked for\n%s", looked.c_str());
        return false;
    }
    ForgetAllListings();
    std::lock_guard<std::mutex> hold(folderLock);
    folders = std::make_shared<const Folders>(f);
    foldersChosen = true;
    stateFailureReported = false;
    return true;
}

bool PlatHasDoubleScreen()
{
    const Folders f = *CurrentFolders();
    std::string beside = f.installed ? ExecutableFolder() : f.game;
    for (const std::string& folder : {beside, f.state}) {
        // A regular file that opens: a folder of that name is no marker.
        std::string path = MatchBelow(folder, "Double.qtx");
        FILE* marker = IsRegularFile(path) ? fopen(path.c_str(), "rb") : nullptr;
        if (marker) {
            fclose(marker);
            return true;
        }
    }
    return false;
}
