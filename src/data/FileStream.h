// FileStream.h: plain file streams, the bytes on disk exactly as written.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "data/Stream.h"

struct PlatFile;

// Reads a file by game path (backslashes, any case).
class FileInputStream : public InputStream {
public:
    FileInputStream();                          // closed
    explicit FileInputStream(const String& path);  // opens at once; see IsOpen
    ~FileInputStream() override;                // closes a file still open

    int32_t Read(void* buffer, int32_t count) override;  // 0 when closed or count <= 0
    virtual bool Open(const String& path);      // closes any open file first; true if it opened
    virtual bool Close();                       // true if nothing was open or the close succeeded

    bool IsOpen() const { return file != nullptr; }
    bool Seek(int64_t position);                // absolute byte position
    int64_t Tell() const;                       // current position, -1 when closed
    int64_t Size();                             // length in bytes, position kept; -1 when closed
    bool ReadFailed() const;                    // a read failed (an I/O error), not only met the end

protected:
    PlatFile* file;
};

// Creates or empties a file by game path and writes it.
class FileOutputStream : public OutputStream {
public:
    FileOutputStream();                         // closed
    explicit FileOutputStream(const String& path);  // opens at once; see IsOpen
    ~FileOutputStream() override;               // closes a file still open

    int32_t Write(const void* data, int32_t count) override;  // 0 when closed or count <= 0
    virtual bool Open(const String& path);      // closes any open file first; true if it opened
    virtual bool Close();                       // true if nothing was open or the close succeeded
    // As Open, but only as a new file: false when anything is at that name, which stays untouched
    // (the safe writer's temporaries).
    virtual bool OpenNew(const String& path);

    bool IsOpen() const { return file != nullptr; }
    bool Flush();                               // pushes the written bytes to the disk; false when closed

protected:
    PlatFile* file;
};
