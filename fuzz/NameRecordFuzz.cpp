// NameRecordFuzz.cpp: fuzz target for the name-entry record that the name entry keeps in "Data\Continue.dat".
//
// The input is the file. The name entry (made once) restores what it can, takes a few frames of keys,
// taps and typed characters, without drawing them, and is left. The record it leaves must give back, on the
// next visit, exactly the name it held (or an empty one after End); the name it hands to the high
// scores is never longer than the maximum.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "game/GameWorld.h"
#include "engine/InputState.h"
#include "game/SceneNames.h"
#include "scenes/EditNameScene.h"

namespace {

const char* const kFile = "Data/Continue.dat";

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_namerecord: %s\n", what);
        std::abort();
    }
}

void Feed(InputState* input, fuzz::Choices& choices)
{
    static const int32_t kKeys[] = {kKeySlotUp, kKeySlotDown, kKeySlotLeft, kKeySlotRight, kKeySlotStart, kKeySlotB};
    switch (choices.Below(5)) {
        case 0:
            input->released[kKeys[choices.Below(6)]] = 1;
            break;
        case 1:
            fuzz::Tap(input, choices);
            break;
        case 2:
            input->typed.Push(choices.Below(8) == 0 ? TypedCharQueue::kDelete : 32 + choices.Below(95));
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Game* game = new fuzz::Game;
    static EditNameScene* scene = nullptr;
    if (!scene) {
        scene = new EditNameScene;
        game->Attach(scene, kSceneEditName);
    }
    fuzz::WriteScratchFile(kFile, data, size);
    fuzz::Choices choices(data, size);
    GameWorld* world = game->World();
    int32_t longest = world->GetMaxNameLength();
    world->SetPlayerName(String());
    game->ClearInput();
    scene->ClearRequest();
    scene->SetTime(0.0f);
    Check(scene->Load(), "the name entry did not load");
    Check(scene->GetKeyboard().GetName().Length() <= longest, "a restored name is longer than the maximum");
    int32_t frames = 1 + choices.Below(16);
    for (int32_t i = 0; i < frames && scene->GetRequestedScene().IsEmpty(); ++i) {
        Feed(world->GetInput(), choices);
        Check(game->Frame(scene, choices.Below(2) ? 1.0f / 60.0f : 0.3f, false), "a frame of the name entry failed");
    }
    String held = scene->GetKeyboard().GetName();
    bool finished = scene->GetKeyboard().IsFinished();
    scene->Unload();
    scene->ClearRequest();
    Check(!finished || !world->GetPlayerName().IsEmpty(), "End gave the high scores an empty name");
    Check(world->GetPlayerName().Length() <= longest, "the name handed on is longer than the maximum");
    // The next visit starts from what this one left.
    game->ClearInput();
    Check(scene->Load(), "the name entry did not load its own record");
    Check(scene->GetKeyboard().GetName() == (finished ? String() : held), "the record does not give back the name it was left with");
    scene->Unload();  // writes the same record again
    fuzz::RemoveScratchFile(kFile);
    return 0;
}
