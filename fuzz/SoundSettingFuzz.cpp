// SoundSettingFuzz.cpp: fuzz target for the sound setting "Data\Sound.dat", read by the loading scene.
//
// The input is the file. The loading scene reads it into the world's setting; the options scene
// then opens on the item of that setting and takes a few keys. Whatever it chose must be what the
// file holds afterwards, and a file it did not rewrite must be left as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "app/GameWorld.h"
#include "engine/InputState.h"
#include "scenes/LoadScene.h"
#include "scenes/OptionScene.h"
#include "scenes/SoundSetting.h"

namespace {

const char* const kFile = "Data/Sound.dat";

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_soundsetting: %s\n", what);
        std::abort();
    }
}

int32_t Stored(const std::vector<uint8_t>& bytes)
{
    return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Game* game = new fuzz::Game;
    static LoadScene* load = nullptr;
    static OptionScene* options = nullptr;
    if (!load) {
        load = new LoadScene;
        game->Attach(load, "STD_LOAD");
        options = new OptionScene;
        game->Attach(options, "STD_OPTION");
    }
    fuzz::WriteScratchFile(kFile, data, size);
    fuzz::Choices choices(data, size);
    GameWorld* world = game->World();
    world->SetSoundEnabled(choices.Below(2));
    Check(load->Load(), "the loading scene did not load");
    int32_t expected = size >= 4 ? Stored(std::vector<uint8_t>(data, data + 4)) : 1;
    Check(world->GetSoundEnabled() == expected, "the setting read is not the file's value (or on for a short file)");
    load->Unload();

    static const int32_t kKeys[] = {kKeySlotUp, kKeySlotDown, kKeySlotLeft, kKeySlotStart, kKeySlotStart};
    game->ClearInput();
    options->ClearRequest();
    options->SetTime(0.0f);
    Check(options->Load(), "the options did not load");
    for (int32_t i = 0; i < 200 && options->GetRequestedScene().IsEmpty(); ++i) {
        if (choices.Below(4) == 0) {
            world->GetInput()->released[kKeys[choices.Below(5)]] = 1;
        }
        Check(game->Frame(options, 0.05f, i % 16 == 0), "a frame of the options failed");
    }
    std::vector<uint8_t> after;
    bool present = fuzz::ReadScratchFile(kFile, &after);
    std::vector<uint8_t> before(data, data + size);
    if (after != before) {
        Check(present && after.size() == 4 && Stored(after) == world->GetSoundEnabled() &&
                  (Stored(after) == 0 || Stored(after) == 1),
              "the options wrote something other than the setting they applied");
    }
    Check(ReadSoundSetting() == world->GetSoundEnabled() || after == before, "the setting does not read back");
    return 0;
}
