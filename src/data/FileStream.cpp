// FileStream.cpp: plain file streams over the platform's file calls.
#include "data/FileStream.h"

#include "platform/Platform.h"

namespace {

// True when nothing was open or the platform closed the file; the handle is gone either way.
bool CloseFile(PlatFile*& file)
{
    if (!file) {
        return true;
    }
    // The handle is cleared even when the platform reports a failed close, so a later Close or the
    // destructor finds nothing open and cannot close it twice.
    bool ok = PlatClose(file);
    file = nullptr;
    return ok;
}

}  // namespace

FileInputStream::FileInputStream() : file(nullptr) {}

FileInputStream::FileInputStream(const String& path) : file(nullptr)
{
    FileInputStream::Open(path);
}

FileInputStream::~FileInputStream()
{
    FileInputStream::Close();
}

bool FileInputStream::Open(const String& path)
{
    // The qualified call keeps a derived Close out of a reopen; the new handle then replaces a
    // null one, and a failed open leaves the stream closed.
    FileInputStream::Close();
    file = PlatOpenRead(path.CStr());
    return file != nullptr;
}

bool FileInputStream::Close() { return CloseFile(file); }

int32_t FileInputStream::Read(void* buffer, int32_t count)
{
    if (!file || count <= 0) {
        return 0;
    }
    int32_t n = PlatRead(file, buffer, count);
    // A negative result becomes 0, so the end of the file and an I/O error look alike here;
    // ReadFailed tells them apart.
    return n > 0 ? n : 0;
}

bool FileInputStream::Seek(int64_t position)
{
    return file && position >= 0 && PlatSeek(file, position, PLAT_SEEK_SET);
}

int64_t FileInputStream::Tell() const
{
    return file ? PlatTell(file) : -1;
}

int64_t FileInputStream::Size()
{
    return file ? PlatFileSize(file) : -1;
}

bool FileInputStream::ReadFailed() const { return PlatReadFailed(file); }

FileOutputStream::FileOutputStream() : file(nullptr) {}

FileOutputStream::FileOutputStream(const String& path) : file(nullptr)
{
    FileOutputStream::Open(path);
}

FileOutputStream::~FileOutputStream()
{
    FileOutputStream::Close();
}

bool FileOutputStream::Open(const String& path)
{
    // Qualified, so reopening a ScrambledFileOutputStream drops the old file without its checksum,
    // just as its destructor does.
    FileOutputStream::Close();
    file = PlatCreateWrite(path.CStr());
    return file != nullptr;
}

bool FileOutputStream::OpenNew(const String& path)
{
    FileOutputStream::Close();
    file = PlatCreateNew(path.CStr());
    return file != nullptr;
}

bool FileOutputStream::Close() { return CloseFile(file); }

int32_t FileOutputStream::Write(const void* data, int32_t count)
{
    if (!file || count <= 0) {
        return 0;
    }
    int32_t n = PlatWrite(file, data, count);
    // Failure also comes back as 0, so callers detect it by comparing the result with count.
    return n > 0 ? n : 0;
}

bool FileOutputStream::Flush()
{
    return file && PlatFlush(file);
}
