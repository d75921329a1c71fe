// Log.cpp: the daily log file, opened, appended to and closed for every line.
#include "core/Log.h"

#include <mutex>

#include "platform/Platform.h"

namespace {
// The sound threads log too: the folder is read under the lock, as a copy.
std::mutex folderLock;
String logFolder;

String LogFolder()
{
    std::lock_guard<std::mutex> hold(folderLock);
    return logFolder;
}
}  // namespace

void SetLogFolder(const String& folder)
{
    std::lock_guard<std::mutex> hold(folderLock);
    logFolder = folder;
}

void WriteLog(const String& message)
{
    PlatDateTime now;
    PlatGetLocalTime(&now);
    String file = String(now.year, 10) + "_" + String(now.month, 10) + "_" + String(now.day, 10) + ".log";
    PlatEchoLog(message.CStr());
    String folder = LogFolder();
    if (folder.IsEmpty()) {
        return;  // not told where: echoed only
    }
    WideString path(folder + file);
    PlatFile* out = PlatOpenAppendText(path.CStr());
    if (!out) {
        return;  // no Log folder: the line is lost, as intended
    }
    String line = String(now.hour, 10) + ":" + String(now.minute, 10) + ":" + String(now.second, 10) + "\t" +
                  message + "\n";
    PlatWrite(out, line.CStr(), line.Length());
    PlatClose(out);
}
