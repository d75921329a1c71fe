// SafeFile.cpp: the locked, temporary-and-rename writer behind every state file, and its readers' rules.
#include "data/SafeFile.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/Log.h"
#include "data/ProgramFolder.h"
#include "platform/Platform.h"

namespace {

const int32_t kPathCapacity = 4096;
const uint32_t kLockPoll = 5;            // ms between two tries of a busy folder lock
const int32_t kTemporaryNames = 100;     // names tried before a temporary counts as impossible
const char* const kTemporaryEnd = ".tmp";

std::atomic<SafeFileStepHook> stepHook{nullptr};
std::atomic<uint32_t> temporaryCount{0};

// Files told about in this run, each line once: reports are per file, and a held file stays held.
// Writers are the game thread in the game; tests write from several threads.
std::mutex noteLock;
String reportedWrites("\n");
String reportedReads("\n");
String reportedLocks("\n");

// Adds `file` to `list` (newline-separated); true when it was not there yet.
bool AddOnce(String& list, const String& file)
{
    std::lock_guard<std::mutex> hold(noteLock);
    String entry = String("\n") + file + "\n";
    if (std::strstr(list.CStr(), entry.CStr())) {
        return false;
    }
    list.Append(entry.CStr() + 1);
    return true;
}

bool Holds(const String& list, const String& file)
{
    std::lock_guard<std::mutex> hold(noteLock);
    return std::strstr(list.CStr(), (String("\n") + file + "\n").CStr()) != nullptr;
}

String RealPath(const String& path)
{
    char real[kPathCapacity];
    PlatResolvePath(path.CStr(), real, kPathCapacity);  // the name the player finds on the disk
    return String(real);
}

void Say(const char* logPrefix, const String& message)
{
    std::fprintf(stderr, "velmarine: %s\n", message.CStr());
    WriteLog(String(logPrefix) + message);
}

void Step(SafeFileStep step, const String& target)
{
    SafeFileStepHook hook = stepHook.load();
    if (hook) {
        hook(step, target);
    }
}

// The file name part of a game path (after its last backslash).
const char* NamePart(const String& path)
{
    const char* slash = std::strrchr(path.CStr(), '\\');
    return slash ? slash + 1 : path.CStr();
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithNoCase(const char* s, const char* start)
{
    for (; *start; ++s, ++start) {
        if (!*s || LowerAscii(*s) != LowerAscii(*start)) {
            return false;
        }
    }
    return true;
}

bool EndsWithNoCase(const char* s, const char* end)
{
    size_t n = std::strlen(s), m = std::strlen(end);
    return n >= m && StartsWithNoCase(s + n - m, end);
}

struct StaleSearch {
    String target;   // the game path of the state file
    String prefix;   // its name followed by '.'
};

// A temporary of the target: its name, a dot, anything, ".tmp" (this writer's form, and the fixed
// ".tmp" of older builds). Only called with the folder lock held, when no writer is under way.
void RemoveIfTemporary(const char* name, void* context)
{
    const StaleSearch* search = static_cast<const StaleSearch*>(context);
    if (StartsWithNoCase(name, search->prefix.CStr()) && EndsWithNoCase(name, kTemporaryEnd)) {
        const char* folderEnd = std::strrchr(search->target.CStr(), '\\');
        String folder(search->target.CStr(), folderEnd ? static_cast<int32_t>(folderEnd - search->target.CStr()) + 1 : 0);
        RemoveFile(folder + name);
    }
}

}  // namespace

void ReportFailedWrite(const String& path, const char* reason)
{
    String file = RealPath(path);
    if (AddOnce(reportedWrites, file)) {
        Say("Save failed: ", String("could not save ") + file + ": " + (reason ? reason : "unknown error"));
    }
}

void ReportUnreadable(const String& path, const char* reason)
{
    String file = RealPath(path);
    if (AddOnce(reportedReads, file)) {
        Say("Read failed: ", String("cannot read ") + file + " (" + (reason ? reason : "unknown error") +
                                 "): playing with the defaults, and the file is left as it is");
    }
}

bool IsHeldUnreadable(const String& path) { return Holds(reportedReads, RealPath(path)); }

StateFileOpen OpenStateFile(FileInputStream& in, const String& path)
{
    if (in.Open(path)) {
        return kStateFileOpened;
    }
    FileInputStream plain;  // the name opened plainly: contents the stream refused, or no file at all
    if (plain.Open(path)) {
        return kStateFileRefused;
    }
    if (PlatLastOpenFoundNothing()) {
        return kStateFileMissing;
    }
    ReportUnreadable(path, PlatLastFileError());
    return kStateFileUnreadable;
}

bool StateFileReadFailed(FileInputStream& in, const String& path)
{
    if (!in.ReadFailed()) {
        return false;
    }
    ReportUnreadable(path, PlatLastFileError());
    return true;
}

void SetSafeFileStepHook(SafeFileStepHook hook) { stepHook.store(hook); }

SafeFileOutputStream::SafeFileOutputStream() : stream(nullptr), lock(nullptr), failed(false) {}

SafeFileOutputStream::~SafeFileOutputStream()
{
    if (stream) {
        Abandon();
    }
}

bool SafeFileOutputStream::Open(const String& path, FileOutputStream* into)
{
    if (stream) {
        Abandon();
    }
    targetPath = path;
    failed = false;
    if (IsHeldUnreadable(path)) {
        return false;  // reported when it was found; its bytes wait for a run that can read them
    }
    {
        // A file that is there but does not read is not replaced: it may hold what the player values.
        FileInputStream probe;
        if (OpenStateFile(probe, path) == kStateFileUnreadable) {
            return false;
        }
    }
    String noLock;
    TakeLock(&noLock);
    Step(kSafeFileLocked, targetPath);
    if (!CreateTemporary()) {
        MarkFailed();
        Release();
        return false;
    }
    if (!lock) {
        ReportNoLock(noLock);
    }
    if (into && !into->Open(tempPath)) {  // replaces this writer's own empty reservation
        MarkFailed();
        RemoveFile(tempPath);
        Release();
        return false;
    }
    stream = into ? into : &plain;
    Step(kSafeFileCreated, targetPath);
    return true;
}

// Waits a bounded time for a busy lock. Without it, `why` says what kept it.
void SafeFileOutputStream::TakeLock(String* why)
{
    bool busy = false;
    for (uint32_t waited = 0;; waited += kLockPoll) {
        lock = PlatTryLockFolderOf(targetPath.CStr(), &busy);
        if (lock || !busy || waited >= kSafeFileLockWait) {
            break;
        }
        if (waited == 0) {
            Step(kSafeFileLockBusy, targetPath);
        }
        PlatSleep(kLockPoll);
    }
    if (!lock) {
        *why = busy ? String("another game has held it for ") +
                          String(static_cast<int32_t>(kSafeFileLockWait / 1000), 10) + " s"
                    : String(PlatLastFileError());
        return;
    }
    StaleSearch search{targetPath, String(NamePart(targetPath)) + "."};
    PlatListFolderOf(targetPath.CStr(), RemoveIfTemporary, &search);
}

// Said once per folder, and only where the write itself can go on: a folder that takes no files
// at all is the failed save's to report.
void SafeFileOutputStream::ReportNoLock(const String& why) const
{
    const char* slash = std::strrchr(targetPath.CStr(), '\\');
    String folder = RealPath(String(targetPath.CStr(), slash ? static_cast<int32_t>(slash - targetPath.CStr()) : 0));
    if (AddOnce(reportedLocks, folder)) {
        Say("Lock failed: ", String("cannot lock the state folder ") + folder + " (" + why + "): saving without the lock");
    }
}

// A name of this process's own, made exclusively; a name another writer holds is left to it.
bool SafeFileOutputStream::CreateTemporary()
{
    String prefix = targetPath + "." + String(static_cast<int32_t>(PlatProcessId() & 0x7FFFFFFF), 10) + "-";
    for (int32_t i = 0; i < kTemporaryNames; ++i) {
        uint32_t n = temporaryCount.fetch_add(1) & 0x7FFFFFFF;
        tempPath = prefix + String(static_cast<int32_t>(n), 10) + kTemporaryEnd;
        if (plain.OpenNew(tempPath)) {
            return true;
        }
        if (!PlatFileExists(tempPath.CStr())) {
            return false;  // not a taken name: the folder refuses new files
        }
    }
    return false;
}

int32_t SafeFileOutputStream::Write(const void* data, int32_t count)
{
    int32_t written = stream ? stream->Write(data, count) : 0;
    if (count > 0 && written != count) {
        MarkFailed();
    }
    return written;
}

void SafeFileOutputStream::MarkFailed()
{
    if (!failed) {
        ReportFailedWrite(targetPath, PlatLastFileError());
    }
    failed = true;
}

bool SafeFileOutputStream::Commit()
{
    if (!stream) {
        return false;
    }
    bool ok = !failed;
    // A scrambled stream's Close flushes after its checksum; the plain one is flushed here.
    ok = ok && (stream != &plain || plain.Flush());
    ok = stream->Close() && ok;
    stream = nullptr;
    if (ok) {
        Step(kSafeFileFlushed, targetPath);
    }
    // The bytes are on the disk before the name moves, so the rename never exposes a short file.
    ok = ok && PlatRenameFile(tempPath.CStr(), targetPath.CStr());
    if (!ok) {
        MarkFailed();
        RemoveFile(tempPath);
        Release();
        return false;
    }
    Step(kSafeFileRenamed, targetPath);
    if (!PlatSyncFolderOf(targetPath.CStr())) {
        ReportFailedWrite(targetPath, PlatLastFileError());  // the new file is in place, maybe not for good
    }
    Release();
    return true;
}

void SafeFileOutputStream::Abandon()
{
    if (stream) {
        stream->Close();
        stream = nullptr;
        RemoveFile(tempPath);
    }
    Release();
}

void SafeFileOutputStream::Release()
{
    PlatUnlockFolder(lock);
    lock = nullptr;
    Step(kSafeFileDone, targetPath);
}
