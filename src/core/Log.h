// Log.h: one time-stamped line appended to the day's file in the log folder the program names.
#pragma once

#include "core/String.h"

// The folder the day's files go to, as a game path ending in a backslash ("\opt\game\Log\"). Told once
// by the program's start (the "Log" folder beside the program); empty, as before it is told: lines are
// only echoed. Safe to call while other threads log.
void SetLogFolder(const String& folder);

// Appends "H:M:S<tab>message" to YYYY_M_D.log in the log folder; silent on every failure; never
// creates the folder.
void WriteLog(const String& message);
