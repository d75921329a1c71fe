// HighScoreScene.cpp: the high score visit: read, hand over or file, show, write on leaving.
#include "scenes/HighScoreScene.h"

#include "game/GameWorld.h"
#include "game/OnlineScores.h"
#include "core/Log.h"
#include "data/ProgramFolder.h"
#include "game/SceneNames.h"
#include "scenes/ScoreLine.h"

namespace {

// Each visit reads the three tables afresh, then takes one of two ways. A qualifying score without
// a player name sends the player to the name entry before any page is built; otherwise the score
// is filed if a name is present, and the page is built from the result. Last score, player name
// and score news live in the game world, which carries them between the two scenes. Unload writes
// the tables back.
const char* const kHighScoreFile = "Data\\Highscore.dat";
const int32_t kScoreBelowBox = 6;  // the score line's top, below the frame's rim under the box

}  // namespace

HighScoreScene::HighScoreScene() : holdDamagedFile(false), shownScore(-1) {}

bool HighScoreScene::Load()
{
    GameWorld* game = Game();
    HighScoreFileState read = tables.Load(ProgramFolder() + kHighScoreFile);
    if (read == kHighScoreFileDamaged) {
        WriteLog("High score file damaged; showing the default tables");
    }
    int32_t table = HighScoreTables::TableIndex(game->GetLevelNumber());
    if (tables.Qualifies(table, game->GetLastScore()) && game->GetPlayerName().IsEmpty()) {
        holdDamagedFile = read == kHighScoreFileDamaged;
        RequestScene(kSceneEditName);
        return true;
    }
    holdDamagedFile = false;
    OnlineScores* online = game->GetOnline();
    shownResult = online ? online->GetResultLine() : String();
    shownScore = game->GetScoreNews() ? game->GetLastScore() : -1;
    game->SetScoreNews(0);
    if (!game->GetPlayerName().IsEmpty()) {
        tables.File(table, game->GetLastScore(), game->GetPlayerName());
        game->SetPlayerName(String());
        game->SetLastScore(0);
    }
    const Rect& box = game->GetHighScoreBox();
    page.Build(game, PageText(), box, kTextCentred, static_cast<float>(box.top + box.top / 2));
    page.StartMenu("HIGHSCORE");
    return true;
}

String HighScoreScene::PageText() const
{
    GameWorld* game = Game();
    const Rect& box = game->GetHighScoreBox();
    // A long name keeps to one line, cut at the box, instead of wrapping onto the next (the wrap
    // keeps a line narrower than the box, hence the pixel less).
    String text = tables.BuildText(game->GetFont(), box.right - box.left - 1);
    // With the online scores on, the last level's place in the world comes first, once it is known.
    if (!shownResult.IsEmpty()) {
        text = CutToWidth(*game->GetFont(), shownResult, box.right - box.left - 1) + "\r\n\r\n" + text;
    }
    return text;
}

// An answer that comes while the page is shown puts its line on at once; the scroll stays where it is.
bool HighScoreScene::Update(float dt, bool paused)
{
    OnlineScores* online = Game()->GetOnline();
    if (online && online->GetResultLine() != shownResult) {
        shownResult = online->GetResultLine();
        page.Rebuild(PageText(), kTextCentred);
    }
    return TextPageScene::Update(dt, paused);
}

bool HighScoreScene::Render()
{
    TextPageScene::Render();
    if (shownScore >= 0) {
        const Rect& box = Game()->GetHighScoreBox();
        DrawScoreLine(Game(), shownScore, (box.left + box.right + 1) / 2, box.bottom + kScoreBelowBox);
    }
    return true;
}

bool HighScoreScene::Unload()
{
    // The page surface is kept; the next Build replaces it.
    if (!holdDamagedFile && tables.Table(0).Count() > 0) {
        // An empty first table means no Load has filled the tables, and writing then would replace
        // the file with nothing.
        tables.Save(ProgramFolder() + kHighScoreFile);
    }
    holdDamagedFile = false;
    return true;
}
