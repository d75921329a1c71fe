// InstallationKey.h: the 32-bit key that seals the saved game to one installation.
#pragma once

#include <cstdint>

// FNV-1a of the program folder's path as the platform gives it: the same on every run of one
// installation, different for a copy installed elsewhere. Called each time the saved game is
// opened for reading or writing (the continue save, the level choice).
uint32_t InstallationKey();
