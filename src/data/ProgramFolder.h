// ProgramFolder.h: the folder of the program's executable, and deleting a file by game path.
#pragma once

#include "core/String.h"

// The executable's full path up to and including its last backslash ("\opt\game\").
String ProgramFolder();
// Deletes the file; whether the platform reported success (no caller needs it).
bool RemoveFile(const String& path);
