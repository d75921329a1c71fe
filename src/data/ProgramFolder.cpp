// ProgramFolder.cpp: the program folder the platform gives; file deletion by a widened path.
#include "data/ProgramFolder.h"

#include "platform/Platform.h"

namespace {
// Larger than the handheld's 263 units: room for the longest path the system gives (4096 bytes),
// since a cut path would name another folder.
const int32_t kPathCapacity = 4096;
}

String ProgramFolder()
{
    uint16_t buffer[kPathCapacity];
    PlatGetProgramFolder(buffer, kPathCapacity);
    return String(WideString(buffer));
}

bool RemoveFile(const String& path)
{
    WideString wide(path);
    return PlatDeleteFile(wide.CStr());
}
