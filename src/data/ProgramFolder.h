// ProgramFolder.h: the program folder every game path starts from, and deleting a file by game path.
#pragma once

#include "core/String.h"

// The program folder up to and including its last backslash ("\opt\game\"): the state folder, below
// which the platform finds the data pack too (see Platform.h).
String ProgramFolder();
// Deletes the file; whether the platform reported success (no caller needs it).
bool RemoveFile(const String& path);
