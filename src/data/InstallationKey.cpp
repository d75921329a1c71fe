// InstallationKey.cpp: the installation key from the program folder's path.
#include "data/InstallationKey.h"

#include "data/ProgramFolder.h"

// Needs no stored state: a key kept in a file could be lost or copied along with the save.
// The folder path is what tells one installation from another here.
uint32_t InstallationKey()
{
    String folder = ProgramFolder();
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < folder.Length(); i++) {
        hash ^= static_cast<uint8_t>(folder.At(i));
        hash *= 16777619u;
    }
    return hash;
}
