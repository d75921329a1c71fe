// GameWorld.h: the world of this game: what its scenes share besides the framework's world (texts,
// screen boxes, the level, the last score, the player's name, the three shared sounds, the message line).
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "engine/World.h"
#include "game/StoneRandom.h"
#include "sound/Sound.h"

class GameScene;
class OnlineScores;
class SpriteAnimation;

// --stage-seed N and --level-record FILE: every new level starts its stones from the stage's seed,
// and a level played to its end writes its recording to the file (with the stage id, when given).
struct StagePlay {
    bool seedSet;
    uint32_t seed;
    String recordPath;  // empty: no recording
    String stageId;

    StagePlay() : seedSet(false), seed(0) {}
};

// Created by the game application's Init. The texts, boxes and the maximum name length are set once
// by its RegisterScenes and never change; the other fields carry news from one scene to the next.
class GameWorld : public World {
public:
    GameWorld();   // everything 0 or empty; the sounds silent until LoadSounds
    // Closes the fall, boom and menu sounds in that order, then the world (and with it every scene).
    ~GameWorld() override;

    // A scene of the game is registered here only: the manager takes it (as SceneManager's
    // RegisterScene does) and the scene is attached to this world, which it reads through Game().
    bool RegisterScene(GameScene* scene);

    const String& GetAboutText() const { return aboutText; }  // title, version and rights, CR LF between
    const String& GetHelpText() const { return helpText; }

    // The final score of the last level that ran to its end: written by the gameplay, filed by the high scores.
    int32_t GetLastScore() const { return lastScore; }
    void SetLastScore(int32_t score) { lastScore = score; }
    // 32-bit truth value: the last score comes from a level that has just ended and the high score
    // page has not shown it yet. Set by the gameplay at the level's end, cleared by the high scores.
    int32_t GetScoreNews() const { return scoreNews; }
    void SetScoreNews(int32_t news) { scoreNews = news; }
    // 0: continue the saved game; n >= 1: a new game at level n. Written by the level choice.
    int32_t GetLevelNumber() const { return levelNumber; }
    void SetLevelNumber(int32_t level) { levelNumber = level; }

    const Rect& GetAboutBox() const { return aboutBox; }          // text area of the about page
    const Rect& GetHelpBox() const { return helpBox; }            // text area of the help page
    const Rect& GetHighScoreBox() const { return highScoreBox; }  // text area of the high score page
    const Rect& GetNameBox() const { return nameBox; }            // where the typed name is shown
    const Rect& GetKeyGrid() const { return keyGrid; }            // the name entry's on-screen keyboard
    int32_t GetMaxNameLength() const { return maxNameLength; }

    // The name typed for the high score table; written by the name entry, read by the high scores.
    const String& GetPlayerName() const { return playerName; }
    void SetPlayerName(const String& name);  // a name typed also becomes the online scores' name

    // 32-bit truth value: the next visit of the main menu starts the menu music.
    int32_t GetMenuMusic() const { return menuMusic; }
    void SetMenuMusic(int32_t start) { menuMusic = start; }

    Sound* GetMenuSound() { return &menuSound; }  // "Data\Menu.wav", looping menu music
    Sound* GetBoomSound() { return &boomSound; }  // "Data\Boom.wav", a group picked
    Sound* GetFallSound() { return &fallSound; }  // "Data\Fall.wav", a stone landed

    // The message line, filled by the gameplay: the text, the world's active time it was posted at,
    // and the talk-bar animation it is shown on (not owned; null for none).
    const String& GetMessageText() const { return messageText; }
    float GetMessageTime() const { return messageTime; }
    void SetMessage(const String& text, float postedAt)
    {
        messageText = text;
        messageTime = postedAt;
    }
    SpriteAnimation* GetTalkBar() const { return talkBar; }
    void SetTalkBar(SpriteAnimation* animation) { talkBar = animation; }

    // The generator of the board's stones, seeded at start-up as the process-wide generator was:
    // apart from it, so a file written (whose salt that one draws) leaves the stones as they were.
    StoneRandom* GetStoneRandom() { return &stoneRandom; }
    const StagePlay& GetStagePlay() const { return stagePlay; }
    void SetStagePlay(const StagePlay& play) { stagePlay = play; }

    // The online scores, made at start-up only when the player's "Data\Online.cfg" asks for them;
    // null otherwise (no online path at all). Owned; Set replaces (and destroys) the one before.
    OnlineScores* GetOnline() const { return online; }
    void SetOnline(OnlineScores* scores);

private:
    friend class GameApplication;  // sets the fixed texts and boxes at start-up

    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    String aboutText;
    String helpText;
    int32_t lastScore;
    int32_t scoreNews;
    int32_t levelNumber;
    Rect aboutBox;
    Rect helpBox;
    Rect highScoreBox;
    Rect nameBox;
    Rect keyGrid;
    int32_t maxNameLength;
    String playerName;
    int32_t menuMusic;
    Sound menuSound;
    Sound boomSound;
    Sound fallSound;
    String messageText;
    float messageTime;
    SpriteAnimation* talkBar;
    StoneRandom stoneRandom;
    StagePlay stagePlay;
    OnlineScores* online;
};
