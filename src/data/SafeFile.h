// SafeFile.h: the one writer of every state file, and the rules its readers keep: whole files only.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "data/FileStream.h"
#include "data/Stream.h"

// Every file the game keeps between runs (the high scores, the sound setting, "Continue.dat", and any
// later state file) is written through SafeFileOutputStream and read through OpenStateFile. Together
// they promise, with several games (processes, or machines sharing a home) on one state folder:
// - a state file is always whole: the old bytes or the new ones, never a mixture or an empty file;
// - no writer deletes another's temporary, and writers of one folder take turns (the folder lock);
// - a file that exists but cannot be read is reported once and never written over in that run;
// - every failure is said once per file, on stderr and in the log; nothing is drawn for it.
//
// A write, step by step (each a SafeFileStep the test hook sees):
// 1. take the folder's lock (".lock" in the state folder), waiting at most kSafeFileLockWait ms for
//    another writer; a lock that cannot be had (ENOLCK on a network file system, or a holder that does
//    not let go) is reported once and the write goes on without it rather than being lost;
// 2. with the lock, remove the target's stale temporaries (writers that died); without it, none;
// 3. create a temporary of its own beside the target: target + "." + process id + "-" + number +
//    ".tmp", exclusively (a name someone else holds is skipped, never removed);
// 4. the caller writes (and, under the lock, may read the target again to merge into it);
// 5. Commit: flush to the disk, close, rename over the target, sync the folder, release the lock.
// Any failure removes this writer's own temporary, keeps the target and is reported.
//
// A new state file takes a name in "Data\" and joins the platform's list of state files (kStateFiles
// in platform/PlatformFiles.cpp), which routes it to the state folder (and the browser's storage).

// Says that a state file could not be written: one line on stderr and one in the log (when the Log
// folder exists) naming the file and `reason` (the system's text), the first time in a run for each
// file; later failures of that file are silent.
void ReportFailedWrite(const String& path, const char* reason);

// Says that a state file exists but cannot be read (same channels, once per file) and holds it: no
// writer replaces or deletes it for the rest of the run, so the player's data stays for a later run
// that can read it. The game plays on with its defaults in memory.
void ReportUnreadable(const String& path, const char* reason);
// Whether the file was found unreadable in this run (and is therefore never written or deleted).
bool IsHeldUnreadable(const String& path);

// What opening a state file for reading found.
enum StateFileOpen {
    kStateFileOpened = 0,     // open: read it (a short read later is damage, see ReadFailed)
    kStateFileMissing = 1,    // nothing there: use the defaults; the next save makes it
    kStateFileUnreadable = 2, // there but not readable: reported, held, defaults in memory
    kStateFileRefused = 3     // there and readable, but the stream's Open refused it (no "QTX " tag)
};
// Opens a state file for reading; an unreadable one is reported (ReportUnreadable) before this returns.
StateFileOpen OpenStateFile(FileInputStream& in, const String& path);
// After reading: whether a read failed (an I/O error, not the end of the file); the file is then
// reported and held as unreadable, so that its damage-looking bytes are not replaced.
bool StateFileReadFailed(FileInputStream& in, const String& path);

// The steps of a write, for the test hook.
enum SafeFileStep {
    kSafeFileLockBusy = 0,  // another writer holds the folder lock; this one waits
    kSafeFileLocked,        // the folder lock is taken (or given up on)
    kSafeFileCreated,       // the temporary exists, empty
    kSafeFileFlushed,       // the bytes are on the disk, the temporary closed
    kSafeFileRenamed,       // the target is the new file
    kSafeFileDone           // the folder is synced and the lock released
};
// Test seam: called at every step of every write with the target's game path. Null: none (the game).
typedef void (*SafeFileStepHook)(SafeFileStep step, const String& target);
void SetSafeFileStepHook(SafeFileStepHook hook);

// How long a writer waits for another's folder lock before it writes without (milliseconds). A save
// holds the lock for a few milliseconds; only a stopped or hung game holds it this long.
const uint32_t kSafeFileLockWait = 3000;

class SafeFileOutputStream : public OutputStream {
public:
    SafeFileOutputStream();                     // closed
    ~SafeFileOutputStream() override;           // an uncommitted write is abandoned; the target is untouched

    // Steps 1 to 3 for `path`. The bytes go through this stream's Write, or, when `into` is given (a
    // scrambled stream, say), through `into`, which this opens on the temporary with OpenNew and
    // closes at Commit. False (reported; nothing held, nothing made) when the target is held
    // unreadable, is there but cannot be read, or the temporary cannot be made.
    bool Open(const String& path, FileOutputStream* into = nullptr);
    // Bytes written; a short write is reported and marks the stream failed so that Commit refuses it.
    int32_t Write(const void* data, int32_t count) override;
    // For writes through `into`: reports the platform's last failure once and makes Commit refuse.
    void MarkFailed();
    // Step 5; false (reported, temporary removed, target kept) when any write fell short, the flush or
    // close failed, or the rename did. A folder that will not sync is reported, yet the commit stands:
    // the file holds the new bytes.
    bool Commit();
    // Closes and removes the temporary, releases the lock; the target is untouched.
    void Abandon();

private:
    SafeFileOutputStream(const SafeFileOutputStream&) = delete;
    SafeFileOutputStream& operator=(const SafeFileOutputStream&) = delete;

    void TakeLock(String* why);
    void ReportNoLock(const String& why) const;
    bool CreateTemporary();
    void Release();

    FileOutputStream plain;
    FileOutputStream* stream;  // `plain` or the caller's, open while a write is under way
    struct PlatFolderLock* lock;
    String targetPath;
    String tempPath;
    bool failed;
};
