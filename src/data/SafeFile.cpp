// SafeFile.cpp: the temporary-and-rename writer behind every state file the player must not lose.
#include "data/SafeFile.h"

#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "data/ProgramFolder.h"
#include "platform/Platform.h"

namespace {

const int32_t kPathCapacity = 4096;

// True the first time `file` is seen in this run. State files are written by the game thread only.
bool FirstReportOf(const String& file)
{
    static String reported("\n");  // every file reported so far, each followed by a newline
    String entry = String("\n") + file + "\n";
    if (std::strstr(reported.CStr(), entry.CStr())) {
        return false;
    }
    reported.Append(entry.CStr() + 1);
    return true;
}

}  // namespace

void ReportFailedWrite(const String& path, const char* reason)
{
    char real[kPathCapacity];
    PlatResolvePath(path.CStr(), real, kPathCapacity);  // the name the player finds on the disk
    String file(real);
    if (!FirstReportOf(file)) {
        return;
    }
    String message = String("could not save ") + file + ": " + (reason ? reason : "unknown error");
    std::fprintf(stderr, "velmarine: %s\n", message.CStr());
    WriteLog(String("Save failed: ") + message);
}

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
    if (!temp.Open(tempPath)) {
        Fail();
        return false;
    }
    return true;
}

int32_t SafeFileOutputStream::Write(const void* data, int32_t count)
{
    int32_t written = temp.Write(data, count);
    if (count > 0 && written != count && !failed) {
        Fail();
    }
    return written;
}

bool SafeFileOutputStream::Commit()
{
    if (!temp.IsOpen()) {
        return false;
    }
    bool ok = !failed;
    ok = ok && temp.Flush();
    ok = temp.Close() && ok;
    // The bytes are on the disk before the name moves, so the rename never exposes a short file.
    ok = ok && PlatRenameFile(tempPath.CStr(), targetPath.CStr());
    if (!ok) {
        Fail();
        RemoveFile(tempPath);
    }
    return ok;
}

void SafeFileOutputStream::Fail()
{
    if (!failed) {
        ReportFailedWrite(targetPath, PlatLastFileError());
    }
    failed = true;
}

void SafeFileOutputStream::Abandon()
{
    temp.Close();
    RemoveFile(tempPath);
}
