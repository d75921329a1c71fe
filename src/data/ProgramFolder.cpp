// ProgramFolder.cpp: program folder from the executable path; file deletion by a widened path.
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
    int32_t n = PlatGetModuleFileName(buffer, kPathCapacity);
    int32_t cut = -1;
    for (int32_t i = 0; i < n; i++) {
        if (buffer[i] == '\\') {
            cut = i;
        }
    }
    buffer[cut + 1] = 0;  // no backslash at all: the folder is empty
    return String(WideString(buffer));
}

bool RemoveFile(const String& path)
{
    WideString wide(path);
    return PlatDeleteFile(wide.CStr());
}
