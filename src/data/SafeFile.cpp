// SafeFile.cpp: the temporary-and-rename writer behind every state file the player must not lose.
#include "data/SafeFile.h"

#include "data/ProgramFolder.h"
#include "platform/Platform.h"

SafeFileOutputStream::SafeFileOutputStream() : failed(false) {}

SafeFileOutputStream::~SafeFileOutputStream()
{
    if (temp.IsOpen()) {
        Abandon();
    }
}

bool SafeFileOutputStream::Open(const String& path)
{
    if (temp.IsOpen()) {
        Abandon();
    }
    targetPath = path;
    tempPath = path + ".tmp";
    failed = false;
    return temp.Open(tempPath);
}

int32_t SafeFileOutputStream::Write(const void* data, int32_t count)
{
    int32_t written = temp.Write(data, count);
    if (count > 0 && written != count) {
        failed = true;
    }
    return written;
}

bool SafeFileOutputStream::Commit()
{
    if (!temp.IsOpen()) {
        return false;
    }
    bool ok = !failed;
    ok = temp.Flush() && ok;
    ok = temp.Close() && ok;
    // The bytes are on the disk before the name moves, so the rename never exposes a short file.
    ok = ok && PlatRenameFile(tempPath.CStr(), targetPath.CStr());
    if (!ok) {
        RemoveFile(tempPath);
    }
    return ok;
}

void SafeFileOutputStream::Abandon()
{
    temp.Close();
    RemoveFile(tempPath);
}
