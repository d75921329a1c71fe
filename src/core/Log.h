// Log.h: one time-stamped line appended to the day's file in the "Log" folder beside the program.
#pragma once

#include "core/String.h"

// Appends "H:M:S<tab>message" to Log\YYYY_M_D.log; silent on every failure; never creates the folder.
void WriteLog(const String& message);
