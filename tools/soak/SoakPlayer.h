// SoakPlayer.h: the soak's seeded random player: one long headless script that plays levels, quits
// and continues them, answers the quit question, visits every menu and types names, with a
// marker screenshot after each level visit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the state files must hold when the game reaches a marker (back on the main menu).
struct SoakMark {
    int32_t level = 0;              // level visits played so far
    double gameSeconds = 0.0;       // game time of the script up to the marker
    bool savedGame = false;         // "Data\Continue.dat" must be a sealed saved game; else none may be
    double savedClock = 0.0;        // the level clock the player reckons that saved game holds
    bool highScores = false;        // "Data\Highscore.dat" has been written and must read whole
    bool soundWritten = false;      // "Data\Sound.dat" has been written ...
    bool soundOn = true;            // ... with this value
    std::string what;               // the visit in a few words, for reports ("continued, quit at 41 s, help")
};

struct SoakPlan {
    std::string script;             // the headless script, ending with the main menu's Exit
    std::vector<SoakMark> marks;    // one per marker screenshot, in order
    double gameSeconds = 0.0;       // game time of the whole script
    int32_t newGames = 0;
    int32_t continues = 0;
    int32_t quits = 0;
    int32_t fullLevels = 0;
    int32_t questions = 0;          // quit questions opened and answered no
    int32_t detours = 0;            // visits of the high scores, help, about and options
};

// A plan of at least `seconds` of game time and at least `levels` level visits (never fewer than
// two). `markFile` is
// the screenshot path of every marker (a named pipe the soak reads; ".bmp", so it is never small
// enough to pass through the pipe unread). The first visit walks every scene once (new game, quit,
// continue, the whole level with a name, every menu), so later visits add nothing new to memory.
// Waits are whole frames of `frameSeconds` (the run's --dt). The menu and board positions are
// those of the data pack that tools/makedata generates.
SoakPlan MakeSoakPlan(uint32_t seed, double seconds, int32_t levels, const std::string& markFile,
                      double frameSeconds);
