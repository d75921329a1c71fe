// SafeFile.h: replacing a file without ever leaving it half written: a temporary beside it, renamed over.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "data/FileStream.h"
#include "data/Stream.h"

// Says that a state file could not be written: one line on stderr and one in the log (when the Log
// folder exists) naming the file and `reason` (the system's text), the first time in a run for each
// file; later failures of that file are silent. The old file stays, so the game plays on. Every writer
// of a state file reports through this, and nothing is drawn for it.
void ReportFailedWrite(const String& path, const char* reason);

// Writes go to path + ".tmp" in the same folder; Commit pushes them to the disk and renames the
// temporary over the target in one step, so a crash or power cut leaves either the old file or the
// new one, never a mixture. A failed open, write or commit is reported (ReportFailedWrite) and the
// target kept. Used for the high score table, the name-entry record and the sound setting.
class SafeFileOutputStream : public OutputStream {
public:
    SafeFileOutputStream();                     // closed
    ~SafeFileOutputStream() override;           // an uncommitted write is abandoned; the target is untouched

    // Creates the temporary beside `path` afresh; false (reported) when it cannot be made.
    bool Open(const String& path);
    // Bytes written; a short write is reported and marks the stream failed so that Commit refuses it.
    int32_t Write(const void* data, int32_t count) override;
    // Flushes, closes and renames over the target; false (reported, temporary removed, target kept)
    // when any write fell short, the flush or close failed, or the rename did.
    bool Commit();
    // Closes and removes the temporary; the target is untouched.
    void Abandon();

private:
    SafeFileOutputStream(const SafeFileOutputStream&) = delete;
    SafeFileOutputStream& operator=(const SafeFileOutputStream&) = delete;

    void Fail();  // reports the platform's reason once and marks the stream failed

    FileOutputStream temp;
    String targetPath;
    String tempPath;
    bool failed;
};
