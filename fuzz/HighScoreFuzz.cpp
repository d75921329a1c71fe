// HighScoreFuzz.cpp: fuzz target for the high score file "Data\Highscore.dat", read by the high score scene.
//
// The input is the file. The scene is visited as after a game (a score for a level, the name entry
// in between when it qualifies) or from the main menu, its page is built, scrolled and drawn, and
// it is left. What it leaves must read back as fifteen entries, the same it showed; a damaged file
// it chose to keep must be left exactly as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "app/GameWorld.h"
#include "engine/InputState.h"
#include "scenes/HighScoreScene.h"
#include "scenes/HighScoreTable.h"

namespace {

const char* const kFile = "Data/Highscore.dat";

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_highscore: %s\n", what);
        std::abort();
    }
}

bool SameTables(const HighScoreTables& a, const HighScoreTables& b)
{
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        if (a.Table(t).Count() != b.Table(t).Count()) {
            return false;
        }
        for (int32_t e = 0; e < a.Table(t).Count(); ++e) {
            if (a.Table(t).Get(e).score != b.Table(t).Get(e).score || !(a.Table(t).Get(e).name == b.Table(t).Get(e).name)) {
                return false;
            }
        }
    }
    return true;
}

// A name as the name entry gives one: up to 18 printable characters, or "QTX".
String TypedName(fuzz::Choices& choices)
{
    String name;
    int32_t length = choices.Below(19);
    for (int32_t i = 0; i < length; ++i) {
        name.Append(static_cast<char>(32 + choices.Below(95)));
    }
    return name.IsEmpty() ? String("QTX") : name;
}

void Visit(fuzz::Game* game, HighScoreScene* scene, fuzz::Choices& choices)
{
    static const int32_t kKeys[] = {kKeySlotUp, kKeySlotDown, kKeySlotStart, kKeySlotB};
    int32_t frames = 1 + choices.Below(12);
    for (int32_t i = 0; i < frames && scene->GetRequestedScene().IsEmpty(); ++i) {
        if (choices.Below(3) == 0) {
            game->World()->GetInput()->released[kKeys[choices.Below(4)]] = 1;
        }
        Check(game->Frame(scene, choices.Below(2) ? 1.0f / 60.0f : 0.7f, i == 0 || i + 1 == frames), "a frame of the high scores failed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Game* game = new fuzz::Game;
    static HighScoreScene* scene = nullptr;
    if (!scene) {
        scene = new HighScoreScene;
        game->Attach(scene, "STD_HIGHSCORE");
    }
    fuzz::WriteScratchFile(kFile, data, size);
    fuzz::Choices choices(data, size);
    GameWorld* world = game->World();
    const int32_t kScores[] = {0, 30000, 30001, 65000, 200000, 2147483647, -5};
    world->SetLastScore(kScores[choices.Below(7)]);
    world->SetLevelNumber(choices.Below(5));  // 0 (continued) to 4 (a level without a table)
    world->SetPlayerName(String());
    game->ClearInput();
    scene->ClearRequest();
    scene->SetTime(0.0f);
    Check(scene->Load(), "the high score scene did not load");
    if (scene->GetRequestedScene() == "STD_EDITNAME") {
        scene->Unload();  // the switch to the name entry, which comes back with a name
        scene->ClearRequest();
        world->SetPlayerName(TypedName(choices));
        scene->SetTime(0.0f);
        Check(scene->Load(), "the high score scene did not load after the name entry");
    }
    Visit(game, scene, choices);
    std::vector<uint8_t> before;
    fuzz::ReadScratchFile(kFile, &before);
    scene->Unload();
    scene->ClearRequest();
    std::vector<uint8_t> after;
    Check(fuzz::ReadScratchFile(kFile, &after), "the high score file is gone");
    HighScoreTables reread;
    HighScoreFileState state = reread.Load(fuzz::GamePath(kFile));
    if (state != kHighScoreFileRead) {
        Check(before == after, "a damaged high score file was neither rewritten nor left as it was");
        return 0;
    }
    Check(SameTables(reread, scene->GetTables()), "the tables written are not the tables shown");
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        Check(reread.Table(t).Count() == HighScoreTables::kEntries, "a table without five entries");
    }
    return 0;
}
