// ProgramFolder.cpp: the program folder the platform gives; file deletion by a widened path.
#include "data/ProgramFolder.h"

#include "platform/Platform.h"

namespace {
// Larger than the handheld's 263 units: room for the longest path the system gives (4096 bytes),
// since a cut path would name another folder. Most folders fit the short buffer, asked first.
const int32_t kPathCapacity = 4096;
const int32_t kShortPath = 256;

// The units narrowed to their low bytes, in one allocation.
String Narrowed(const uint16_t* units, int32_t length, char* scratch)
{
    for (int32_t i = 0; i < length; ++i) {
        scratch[i] = static_cast<char>(units[i] & 0xFF);
    }
    return String(scratch, length);
}
}  // namespace

String ProgramFolder()
{
    uint16_t shortPath[kShortPath];
    char narrow[kShortPath];
    int32_t length = PlatGetProgramFolder(shortPath, kShortPath);
    if (length < kShortPath - 1) {
        return Narrowed(shortPath, length, narrow);
    }
    // It may have been cut: asked again with room for any path.
    uint16_t* longPath = new uint16_t[kPathCapacity];
    PlatGetProgramFolder(longPath, kPathCapacity);
    String folder = String(WideString(longPath));
    delete[] longPath;
    return folder;
}

bool RemoveFile(const String& path)
{
    WideString wide(path);
    return PlatDeleteFile(wide.CStr());
}
