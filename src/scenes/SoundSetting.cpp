// SoundSetting.cpp: reading and safely rewriting the four bytes of "Data\Sound.dat".
#include "scenes/SoundSetting.h"

#include "core/String.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "data/StreamValues.h"

namespace {

String SettingPath() { return ProgramFolder() + "Data\\Sound.dat"; }

}  // namespace

int32_t ReadSoundSetting()
{
    int32_t enabled = 1;
    int32_t read = 1;
    FileInputStream in;
    // A short file leaves the default: a partly read flag would be garbage. One that cannot be read
    // is reported and kept (the options then change the setting for this run only).
    if (OpenStateFile(in, SettingPath()) == kStateFileOpened && ReadInt32(&in, &read) &&
        !StateFileReadFailed(in, SettingPath())) {
        enabled = read;
    }
    return enabled;
}

bool WriteSoundSetting(int32_t enabled)
{
    SafeFileOutputStream out;
    if (!out.Open(SettingPath())) {
        return false;
    }
    if (!WriteInt32(&out, enabled)) {
        out.Abandon();
        return false;
    }
    return out.Commit();
}
