// HighScoreScene.h: "STD_HIGHSCORE", the three tables of five best scores, filing a new one after the name entry.
#pragma once

#include "scenes/HighScoreTable.h"
#include "scenes/TextPage.h"

// Reached from the main menu (show only) and from the gameplay when time ran out. A score that
// beats its table's lowest entry first sends the player to "STD_EDITNAME"; back here with the name,
// it is filed and the tables are shown. The file is rewritten on every departure.
class HighScoreScene : public TextPageScene {
public:
    HighScoreScene();

    bool Load() override;    // reads the tables, hands over to the name entry or files, builds the page
    // Files this visit's new score into the file as it is now (another game's scores stay) and writes
    // it through the safe writer; a file found unreadable is left alone.
    bool Unload() override;
    bool Render() override;  // the page, and under its frame the score of the level that just ended
    // The page, its text laid out again when the online scores' line for the last level changed.
    bool Update(float dt, bool paused) override;

    int32_t GetShownScore() const { return shownScore; }  // -1: none

    const HighScoreTables& GetTables() const { return tables; }

private:
    String PageText() const;  // the tables, under the online scores' line when there is one

    HighScoreTables tables;
    String shownResult;       // the online scores' line on the page now
    // A damaged file is kept until the player has seen the defaults that replace it.
    bool holdDamagedFile;
    // The score of the level that just ended, filed or not, shown once under the page; -1 for none.
    int32_t shownScore;
};
