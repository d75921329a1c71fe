// SoakPlayer.cpp: writing the soak's random play as a headless script, keeping count of what it leaves.
#include "soak/SoakPlayer.h"

#include <cmath>
#include <random>

namespace {

// Screen positions of the generated data pack (tools/makedata): item centres and the board.
const int kMenuX = 120;
const int kMainMenuY[6] = {109, 145, 181, 217, 253, 289};  // Play, High Scores, Help, Options, About, Exit
const int kTitleX = 120, kTitleY = 160;
// Level choice items by index: Back, then level 1..3 (new) or Continue, then level 1..3 (with a save).
const int kNewLevelY[4] = {276, 118, 160, 202};
const int kSavedLevelY[5] = {280, 98, 140, 182, 224};
const int kOptionY[3] = {133, 173, 263};                   // sound on, sound off, back
const int kPageBackX = 176, kPageBackY = 295;              // text pages: Back, selected from the start
const int kBoardLeft = 12, kBoardTop = 52, kCell = 24;
const int kQuitX = 215, kQuitY = 310;                      // the quit button
const int kYesX = 72, kYesY = 174, kNoX = 140, kNoY = 173; // the quit question's answers
const int kEndX = 196, kEndY = 246;                        // the name entry's End cell

const double kLevelEnd = 303.0;
const double kFillSeconds = 2.0;   // from the level choice's confirmation until the board has filled
const double kLevelStart = 0.55;   // the level choice plays out: the level's clock starts this much later
const double kLastPicks = 297.0;   // picks stop here; the level ends in the quiet wait that follows
const char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-!?";

enum MainItem { kPlay = 0, kHighScores = 1, kHelp = 2, kOptions = 3, kAbout = 4, kExit = 5 };

class Player {
public:
    Player(uint32_t seed, const std::string& markFile, double frameSeconds)
        : random(seed), mark(markFile), frame(frameSeconds)
    {
    }

    SoakPlan Play(double seconds, int32_t levels);

private:
    // --- the script ---
    void Line(const std::string& text) { plan.script += text + "\n"; }
    // In whole frames: a wait in seconds runs frames until that much time has passed, so each one
    // would run up to a frame long and the player's clock would drift from the level's.
    void Wait(double s)
    {
        long frames = std::lround(s / frame);
        frames = frames < 1 ? 1 : frames;
        Line("wait " + std::to_string(frames) + " frames");
        time += static_cast<double>(frames) * frame;
    }
    void Tap(int x, int y) { Line("tap " + std::to_string(x) + " " + std::to_string(y)); }
    void Key(const char* role) { Line(std::string("key ") + role); }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

    // --- scenes ---
    void Boot();
    void Choose(MainItem item);
    void SelectAndConfirm(int x, int y, bool selected);
    void Detour(MainItem item);
    void Options();
    void Page(double seconds);
    void Visit(bool first);
    void ChooseLevel(bool resume, int level);
    double PlayFor(double seconds);
    void Pick();
    double Question();
    void Quit(double clock);
    void PlayOut(double clock);
    void HighScoreFlow();
    void Mark();

    std::mt19937 random;
    std::string mark;
    double frame;
    SoakPlan plan;
    double time = 0.0;
    bool saved = false;
    double savedClock = 0.0;
    bool highScores = false;
    bool soundWritten = false;
    bool soundOn = true;
    std::string visit;  // what the current visit did, for its marker
};

SoakPlan Player::Play(double seconds, int32_t levels)
{
    Line("# The soak's random player: levels quit and continued, the quit question, every menu and");
    Line("# typed names. Each 'shot' is a marker: the soak reads the state files back while the game");
    Line("# waits on it. Written by tools/soak; the positions are those of the generated data pack.");
    Boot();
    Visit(true);
    while (time < seconds || plan.marks.size() < static_cast<size_t>(levels)) {
        Visit(false);
    }
    Line("# the main menu's Exit ends the game");
    Tap(kMenuX, kMainMenuY[kExit]);
    Wait(0.3);
    Tap(kMenuX, kMainMenuY[kExit]);
    Wait(3.0);
    Line("wait 1  # never reached: Exit ended the game first");
    plan.gameSeconds = time;
    return plan;
}

void Player::Boot()
{
    Wait(5.0);  // the logo and the progress bar for four seconds
    Tap(kTitleX, kTitleY);
    Wait(1.5);
}

// From the main menu as it starts, with Play selected: by keys now and then, else by taps.
void Player::Choose(MainItem item)
{
    if (item != kPlay && Chance(0.3)) {
        for (int i = 0; i < item; ++i) {
            Key("down");
            Wait(0.2);
        }
        Key("start");
    } else {
        SelectAndConfirm(kMenuX, kMainMenuY[item], item == kPlay);
    }
    Wait(1.5);
}

// A first tap selects an item, a tap on the selected item confirms it.
void Player::SelectAndConfirm(int x, int y, bool selected)
{
    if (!selected) {
        Tap(x, y);
        Wait(0.3);
    }
    Tap(x, y);
}

void Player::Detour(MainItem item)
{
    static const char* const names[6] = {"", "high scores", "help", "options", "about", ""};
    visit += std::string(", ") + names[item];
    ++plan.detours;
    Choose(item);
    if (item == kOptions) {
        Options();
    } else {
        Page(item == kHelp ? Uniform(1.5, 11.0) : Uniform(1.5, 6.0));
        if (item == kHighScores) {
            highScores = true;  // written on every departure
        }
    }
}

void Player::Options()
{
    int selected = soundOn ? 0 : 1;
    int chosen = Below(3);
    SelectAndConfirm(kMenuX, kOptionY[chosen], chosen == selected);
    if (chosen != 2) {
        soundOn = chosen == 0;
        soundWritten = true;
    }
    Wait(2.0);
}

void Player::Page(double seconds)
{
    Wait(seconds);
    Tap(kPageBackX, kPageBackY);
    Wait(2.0);
}

// One level visit from the main menu back to it, then maybe a menu, then the marker. The first
// walks every scene: a new game quit early, continued and played out with a name, every menu.
void Player::Visit(bool first)
{
    if (first) {
        Line("# the first level visits every scene once");
        Choose(kPlay);
        ChooseLevel(false, 1);
        Quit(kFillSeconds - kLevelStart + PlayFor(8.0));
        Choose(kPlay);
        ChooseLevel(true, 0);
        PlayOut(savedClock + kFillSeconds - kLevelStart);
        Detour(kHighScores);
        Detour(kHelp);
        Detour(kAbout);
        Detour(kOptions);
        Mark();
        return;
    }
    Line("# level visit " + std::to_string(plan.marks.size() + 1));
    Choose(kPlay);
    bool resume = saved && Chance(0.6);
    double clock = (resume ? savedClock : 0.0) + kFillSeconds - kLevelStart;
    ChooseLevel(resume, resume ? 0 : 1 + Below(3));
    if (clock > 280.0 || Chance(1.0 / 30.0)) {
        PlayOut(clock);
    } else {
        Quit(clock + PlayFor(std::fmin(Uniform(2.0, 18.0), 285.0 - clock)));
    }
    if (Chance(0.15)) {
        const MainItem items[4] = {kHighScores, kHelp, kOptions, kAbout};
        Detour(items[Below(4)]);
    }
    Mark();
}

// `level` 0 continues the saved game; otherwise a new game at that level. Then the board fills.
void Player::ChooseLevel(bool resume, int level)
{
    visit += std::string(visit.empty() ? "" : ", ") + (resume ? "continued" : "level " + std::to_string(level));
    if (resume) {
        ++plan.continues;
    } else {
        ++plan.newGames;
    }
    int item = saved ? (resume ? 1 : level + 1) : level;
    const int* ys = saved ? kSavedLevelY : kNewLevelY;
    if (item != 1 && Chance(0.3)) {
        // Down from the selected item walks the column: the levels in order, Back last.
        int steps = item - 1;
        for (int i = 0; i < steps; ++i) {
            Key("down");
            Wait(0.2);
        }
        Key("start");
    } else {
        SelectAndConfirm(kMenuX, ys[item], item == 1);
    }
    if (resume) {
        saved = false;  // read and deleted by the level
    }
    Wait(kFillSeconds);
}

// Picks, key moves and now and then the quit question, for about `seconds` of the level clock;
// returns the clock time that passed (the question stops the clock).
double Player::PlayFor(double seconds)
{
    double start = time;
    double stopped = 0.0;
    while (time - start - stopped < seconds) {
        int what = Below(60);
        if (what == 0) {
            stopped += Question();
        } else if (what < 12) {
            const char* const moves[5] = {"left", "right", "up", "down", "start"};
            Key(moves[Below(5)]);
            Wait(Uniform(0.05, 0.3));
        } else {
            Pick();
        }
    }
    return time - start - stopped;
}

void Player::Pick()
{
    int x = kBoardLeft + Below(9) * kCell + kCell / 2;
    int y = kBoardTop + Below(10) * kCell + kCell / 2;
    Tap(x, y);
    Wait(0.1);
    Tap(x, y);
    Wait(Uniform(0.2, 0.5));
}

// The question opened by the A key or the quit button, then answered no: the level goes on.
// Returns how long it was open, the time the level's clock stood still.
double Player::Question()
{
    ++plan.questions;
    if (Chance(0.5)) {
        Key("a");
    } else {
        Tap(kQuitX, kQuitY);
    }
    double opened = time;
    Wait(Uniform(0.3, 1.5));
    double open = time - opened;
    Tap(kNoX, kNoY);
    Wait(0.2);
    return open;
}

// The quit button and yes: the game is saved with the level's clock at `clock`, the title follows
// and a touch skips it.
void Player::Quit(double clock)
{
    visit += ", quit at " + std::to_string(static_cast<int>(clock)) + " s";
    ++plan.quits;
    Tap(kQuitX, kQuitY);
    Wait(0.5);
    Tap(kYesX, kYesY);
    Wait(1.5);
    Tap(kTitleX, kTitleY);
    Wait(1.5);
    saved = true;
    savedClock = clock;
}

// Plays on from the level's clock at `clock` until it passes its end, then the high scores
// (through the name entry when the score made the table). The picks stop a few seconds short of
// the end and the level ends during a wait without input, so a clock a little off does no harm.
void Player::PlayOut(double clock)
{
    visit += ", played out";
    ++plan.fullLevels;
    PlayFor(std::fmax(0.0, kLastPicks - clock));
    Wait(kLevelEnd - kLastPicks + 6.0);
    HighScoreFlow();
    saved = false;  // the level's end deletes the saved game
    highScores = true;
}

// Works whether the name entry came or the table showed at once: typed text and the End cell mean
// nothing to the table, and its Back item lies below the keyboard.
void Player::HighScoreFlow()
{
    Wait(1.5);
    std::string name;
    int length = Below(19);
    for (int i = 0; i < length; ++i) {
        name += kNameCharacters[Below(static_cast<int>(sizeof(kNameCharacters) - 1))];
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    if (!name.empty()) {
        Line("type " + name);
        Wait(0.3);
    }
    if (Chance(0.3)) {
        Line("delete " + std::to_string(1 + Below(3)));
        Wait(0.2);
    }
    Tap(kEndX, kEndY);
    Wait(0.3);
    Tap(kEndX, kEndY);
    Wait(Uniform(2.0, 10.0));
    Tap(kPageBackX, kPageBackY);
    Wait(2.0);
}

void Player::Mark()
{
    SoakMark m;
    m.level = static_cast<int32_t>(plan.marks.size()) + 1;
    m.gameSeconds = time;
    m.savedGame = saved;
    m.savedClock = savedClock;
    m.highScores = highScores;
    m.soundWritten = soundWritten;
    m.soundOn = soundOn;
    m.what = visit;
    visit.clear();
    plan.marks.push_back(m);
    Line("shot " + mark);
}

}  // namespace

SoakPlan MakeSoakPlan(uint32_t seed, double seconds, int32_t levels, const std::string& markFile,
                      double frameSeconds)
{
    Player player(seed, markFile, frameSeconds);
    return player.Play(seconds, levels < 2 ? 2 : levels);
}
