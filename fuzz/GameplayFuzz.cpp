// GameplayFuzz.cpp: the slow end-to-end saved-game target: the gameplay scene continues the game.
//
// The input is a saved game in either form (fuzz::WriteSavedGame). The gameplay scene continues it
// as the level choice's "continue" does, plays a few frames of taps and keys, drawing some, and is
// left; a game it saved must read back. The scene's whole path runs, so this target is slow; the
// reader alone is fuzz_continue.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "game/GameWorld.h"
#include "engine/InputState.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "game/GameplayScene.h"
#include "game/SceneNames.h"

namespace {

const char* const kFile = "Data/Continue.dat";
const float kSteps[] = {0.0f, 1.0f / 60.0f, 0.1f, 0.45f, 2.5f, 40.0f};

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_gameplay: %s\n", what);
        std::abort();
    }
}

// One frame's input: a tap somewhere on the screen (mostly the board), a key, or nothing.
void Feed(InputState* input, fuzz::Choices& choices)
{
    static const int32_t kKeys[] = {kKeySlotUp, kKeySlotDown, kKeySlotLeft, kKeySlotRight, kKeySlotStart, kKeySlotA};
    switch (choices.Below(4)) {
        case 0:
            fuzz::Tap(input, choices);
            break;
        case 1:
            input->released[kKeys[choices.Below(6)]] = 1;
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Game* game = new fuzz::Game;
    static GameplayScene* scene = nullptr;
    if (!scene) {
        scene = new GameplayScene;
        game->Attach(scene, kSceneGameplay);
    }
    if (!fuzz::WriteSavedGame(data, size)) {
        return 0;
    }
    fuzz::Choices choices(data, size);
    game->World()->SetLevelNumber(0);
    game->ClearInput();
    scene->ClearRequest();
    scene->SetTime(0.0f);
    Check(scene->Load(), "the gameplay scene did not load");
    std::vector<uint8_t> left;
    Check(!fuzz::ReadScratchFile(kFile, &left), "the saved game was not deleted once read");
    Check(scene->GetBoard() != nullptr, "a continued game has no board");
    int32_t frames = 1 + choices.Below(24);
    for (int32_t i = 0; i < frames && scene->GetRequestedScene().IsEmpty(); ++i) {
        Feed(game->World()->GetInput(), choices);
        Check(game->Frame(scene, kSteps[choices.Below(6)], i == 0 || i + 1 == frames), "a frame of the continued game failed");
    }
    bool over = scene->GetElapsed() > GameplayScene::kEndSeconds;
    scene->Unload();
    scene->ClearRequest();
    // A game the scene saved is one the next "continue" can read.
    Board* board = new Board;
    float elapsed = 0.0f;
    bool saved = fuzz::ReadScratchFile(kFile, &left);
    Check(saved != over, over ? "a finished level was saved" : "an unfinished level was not saved");
    Check(!saved || ReadContinueFile(board, elapsed), "the game's own saved game does not read back");
    delete board;
    fuzz::RemoveScratchFile(kFile);
    return 0;
}
