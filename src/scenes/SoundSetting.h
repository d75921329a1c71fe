// SoundSetting.h: the sound on/off setting kept in "Data\Sound.dat" as one 32-bit little-endian value.
#pragma once

#include <cstdint>

// The stored value (nonzero is on). A missing file, or one shorter than 4 bytes, means on (1).
// Called by the loading scene at start-up.
int32_t ReadSoundSetting();

// Stores the value, through a temporary beside the file renamed over it, so a crash leaves the old
// setting or the new one. False when it could not be written (the old file is then untouched).
// Called by the options scene.
bool WriteSoundSetting(int32_t enabled);
