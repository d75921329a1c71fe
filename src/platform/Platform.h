// Platform.h: the system services the game calls: files, program path, time, random numbers, threads.
//
// Only platform/ includes system headers. Game paths use the backslash as separator and ignore case
// ("DATA\FONT.BMP" and "Data\std.gan" reach the same folder); the file calls here map them onto the
// real file system, matching each component case-insensitively. The display (Display.h), key input
// and window events (Window.h) and wave output (WaveOut.h) live in headers beside this one; each of
// those is carried by a backend (platform/sdl/, platform/headless/) installed at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Files ----

struct PlatFile;  // an open file; opaque

enum PlatSeekOrigin { PLAT_SEEK_SET = 0, PLAT_SEEK_CUR = 1, PLAT_SEEK_END = 2 };

PlatFile* PlatOpenRead(const char* path);             // binary read; null when it cannot be opened
// Binary write to a new file of that name; a stale entry there that is no folder (a file, a link, a
// FIFO) is removed first and the file is created exclusively, so the open never follows a link and
// never blocks. Null when it cannot be made (a folder of that name, no such folder, no room).
PlatFile* PlatCreateWrite(const char* path);
PlatFile* PlatOpenAppendText(const uint16_t* path);   // "a+t" by a 16-bit path; or null
int32_t PlatRead(PlatFile* file, void* buffer, int32_t count);         // bytes read, fewer at the end
int32_t PlatWrite(PlatFile* file, const void* buffer, int32_t count);  // bytes written
bool PlatSeek(PlatFile* file, int64_t offset, PlatSeekOrigin origin);  // false when the seek failed
int64_t PlatTell(PlatFile* file);                     // the byte position; -1 without a file
int64_t PlatFileSize(PlatFile* file);                 // of a file open for reading; -1 when unknown
bool PlatFlush(PlatFile* file);                       // pushes written bytes to the disk (fsync)
bool PlatClose(PlatFile* file);                       // whether the close succeeded
bool PlatDeleteFile(const uint16_t* path);            // whether the file was deleted
bool PlatRenameFile(const char* from, const char* to);  // replaces `to` in one step (same folder)
bool PlatFileExists(const char* path);                // a file or folder of that name exists
// The system's text for why this thread's last failed open, create, write, flush, close, rename,
// folder sync or lock failed.
const char* PlatLastFileError();
// Why this thread's last PlatOpenRead gave null: true when nothing is at that name (the usual case,
// not an error); false when something is there that cannot be read (no permission, a folder, a
// device, an I/O error), and PlatLastFileError says why.
bool PlatLastOpenFoundNothing();
// Whether a read of this file failed rather than reached the end: what was read is not all of it.
bool PlatReadFailed(PlatFile* file);

// ---- State files: what the one safe writer (data/SafeFile.h) is built from ----

// Binary write to a new file of that name, created exclusively: null when anything is there already
// (a file, a link, a folder: EEXIST), which is never removed, followed or written.
PlatFile* PlatCreateNew(const char* path);
// Pushes the folder holding `path` to the disk (after a rename in it), so the new name survives a
// power cut; true also where a folder cannot be synced (the browser's file system).
bool PlatSyncFolderOf(const char* path);
// Calls `visit` with the name of every entry of the folder holding `path` (not "." and ".."), so a
// writer can find temporaries; false when the folder cannot be listed.
bool PlatListFolderOf(const char* path, void (*visit)(const char* name, void* context), void* context);
// The lock of the folder holding `path`: an advisory lock (flock) on the file ".lock" in it, made when
// missing, so that it holds between processes and, on a network file system that forwards locks,
// between machines. Null when not taken: `*busy` is true when another holder has it (try again), false
// when the lock cannot be had at all (ENOLCK, a read-only folder; PlatLastFileError says why). Never
// waits. Two takers in one process exclude each other too.
struct PlatFolderLock;
PlatFolderLock* PlatTryLockFolderOf(const char* path, bool* busy);
void PlatUnlockFolder(PlatFolderLock* lock);  // releases and frees; null does nothing
uint32_t PlatProcessId();                     // this process's id, for names no other writer picks

// Told after a file changed under its own name: a file written through PlatCreateWrite has closed, a
// rename has put a file at `realPath` or taken it away, or a delete removed it (`gone`). For a host that
// keeps a second copy of the files (the browser's durable storage). Null: nobody is told.
typedef void (*PlatFileChangeHook)(const char* realPath, bool gone);
void PlatSetFileChangeHook(PlatFileChangeHook hook);

// The real file-system path a game path maps to (for tools, tests and messages); returns its length.
int32_t PlatResolvePath(const char* path, char* out, int32_t capacity);
// The real path of the state folder's Data folder, where the state files live, made (mode 0700) when
// the installed layout has none yet; returns its length, 0 when there is no state folder. The desktop
// keeps its single-instance lock there, so two sessions over one home meet.
int32_t PlatGetStateDataFolder(char* out, int32_t capacity);

// ---- Program path ----

// The program folder the game's paths start from, in game form with a trailing backslash: the state
// folder (the executable's folder when the pack lies beside it); returns the length written.
int32_t PlatGetProgramFolder(uint16_t* buffer, int32_t capacity);
// Makes another folder the program folder, holding both the pack and the state files (the --data flag
// and tests); null goes back to the folders chosen from where the executable lies.
void PlatSetProgramFolder(const char* folder);
// Sets the pack folder (only read) and the state folder (every file the game writes) apart, for a host
// that keeps them in different places (the browser); the program folder is then the state folder.
void PlatSetFolders(const char* pack, const char* state);
// Chooses the folders from where the executable lies: "Data/std.gan" beside it makes its folder both;
// else the pack comes from ../share/games/velmarine/ or the installed path and the state folder is
// $XDG_DATA_HOME/velmarine/ (~/.local/share/velmarine/). With `dataFolder` (the --data flag) that
// folder is both. False, after saying on stderr where it looked, when no pack is found.
bool PlatChooseFolders(const char* dataFolder = nullptr);

// ---- Time ----

uint32_t PlatGetTickCount();               // milliseconds, wrapping; only differences are used
uint32_t PlatGetRealTickCount();           // the real milliseconds, virtual ticks or not; stops left out
// From now on the real ticks leave out the time the process was stopped (SIGSTOP or a shell's
// Ctrl+Z, then SIGCONT): the gap before the first reading after SIGCONT is dropped. Called once by
// the desktop platform at start.
void PlatSkipStoppedTime();
void PlatUseVirtualTicks(uint32_t start);  // from now on ticks move only by PlatAdvanceTicks
void PlatAdvanceTicks(uint32_t ms);        // moves the virtual ticks on, wrapping

struct PlatDateTime {
    int32_t year, month, day, hour, minute, second;  // month 1..12, hour 0..23
};
void PlatGetLocalTime(PlatDateTime* out);              // now, or the fixed time a test set
void PlatSetFixedLocalTime(const PlatDateTime* when);  // tests; null returns to the real clock

// ---- Random numbers ----

// One generator's state; the process-wide generator below is one of them. The stepping is the same
// for every state, so a state seeded with s gives what the process-wide generator gives after s.
struct PlatRandomState {
    uint64_t value;
};
void PlatSeedRandomState(PlatRandomState* state, uint32_t seed);
int32_t PlatNextRandom(PlatRandomState* state);  // non-negative

void PlatSeedRandom(uint32_t seed);        // at start-up and by the scene manager, with the ticks
int32_t PlatRandom();                      // non-negative
uint32_t PlatGetRandomSeed();              // the seed the process-wide generator last took (a fixed one wins)
void PlatFixRandomSeed(uint32_t seed);     // --seed: every later PlatSeedRandom uses this seed instead

// ---- Memory ----

// Memory for a picture that the caller fills whole at once (a loaded bitmap, a new surface): 64-byte
// aligned; a large block comes with all its pages present, in one step rather than a fault per page
// as it is first written. Null when there is none. Freed with the size it was asked for.
void* PlatAllocatePixels(size_t bytes);
void PlatFreePixels(void* memory, size_t bytes);

// ---- Threads ----

struct PlatThread;  // opaque
PlatThread* PlatStartThread(void (*entry)(void*), void* argument);  // null on failure
void PlatJoinThread(PlatThread* thread);     // waits for the thread to end and frees the handle
void PlatDetachThread(PlatThread* thread);   // frees the handle; the thread runs on
void PlatSleep(uint32_t ms);                 // at least that many milliseconds
// Whether this build has threads at all (the browser build has none); tests may switch them off.
bool PlatThreadsAvailable();
void PlatSetThreadsAvailable(bool available);

// ---- Log echo ----

// Every log line is handed here as well as to the log file; a host shows it (the browser's console).
typedef void (*PlatLogEcho)(const char* line);
void PlatSetLogEcho(PlatLogEcho echo);     // null: lines go to the file only
void PlatEchoLog(const char* line);
