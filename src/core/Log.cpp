// Log.cpp: the daily log file, opened, appended to and closed for every line.
#include "core/Log.h"

#include "data/ProgramFolder.h"
#include "platform/Platform.h"

void WriteLog(const String& message)
{
    PlatDateTime now;
    PlatGetLocalTime(&now);
    String name = String(now.year, 10) + "_" + String(now.month, 10) + "_" + String(now.day, 10) + ".log";
    PlatEchoLog(message.CStr());
    WideString path(ProgramFolder() + "Log\\" + name);
    PlatFile* file = PlatOpenAppendText(path.CStr());
    if (!file) {
        return;  // no Log folder: the line is lost, as intended
    }
    String line = String(now.hour, 10) + ":" + String(now.minute, 10) + ":" + String(now.second, 10) + "\t" +
                  message + "\n";
    PlatWrite(file, line.CStr(), line.Length());
    PlatClose(file);
}
