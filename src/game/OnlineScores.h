// OnlineScores.h: the game's side of the online score service: the player, a stage in hand, the outbox, the last answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/String.h"
#include "game/OnlineConfig.h"

class HttpClient;

// Made at start-up only when "Data\Online.cfg" is there and sound. Every request runs on the
// client's thread: Poll, once a frame, starts what is due and takes the answers that came, and no
// call here waits for the network (unless `waitForAnswers`, the headless runs, so they repeat).
//
// A new level takes the stage in hand (TakeStage) and the next is asked for at once; a stage older
// than an hour is replaced. A level finished on a stage goes into the outbox ("Data\OnlineOutbox.dat",
// written whole by the safe writer) before it is sent, and leaves it only when the service has
// answered with a score or a final refusal; while the service cannot be reached the sending is tried
// again after growing pauses, in this run and the next ones.
class OnlineScores {
public:
    static constexpr int32_t kMaxOutbox = 64;  // levels kept unsent; beyond, the oldest go (said in the log)

    // Takes the client (owned).
    OnlineScores(const OnlineConfig& config, HttpClient* client, bool waitForAnswers);
    ~OnlineScores();

    // Reads the player and the outbox files and starts the registration or the first stage. The name
    // in use: the file's, else `playerName`, else the one the name entry's record keeps ("Continue.dat"),
    // else the last one in use (kept in the player file), else "QTX"; the player registered under
    // another name is renamed on the service.
    void Start(const String& playerName);
    // A name typed in the name entry (empty: the name cleared once filed, which changes nothing):
    // without a name in the file, it becomes the name in use, and the player is renamed on the
    // service in the background.
    void UseTypedName(const String& typed);
    // The requests that are due and the answers that came.
    void Poll();

    // A new level: the stage in hand (its id and seed), which is used up; false when none is there.
    bool TakeStage(String* stageId, uint32_t* seed);
    // A level played to its end on a stage: its recording (the docs/level-recording.md form) and
    // score go into the outbox; the result line waits for this level's answer.
    void FinishLevel(const std::vector<uint8_t>& recording, int32_t score);
    // A level played to its end and not sent (send = no, or no stage in hand): the result line is
    // asked for where its score would stand on the level's boards, once (none for level 0, a
    // continued game, whose level is not known).
    void ReadRank(int32_t level, int32_t score);
    // The high score page's first line for the last level sent: "World #12 of 3,456, today #3", or
    // "Not sent: " and the reason; empty while it is on its way, or when there is none.
    const String& GetResultLine() const { return resultLine; }

private:
    struct Entry {
        int64_t score;
        std::string recording;  // base64
        bool latest;            // the level the result line waits for
    };
    enum Asking { kAskNothing, kAskPlayer, kAskRename, kAskStage, kAskScore, kAskRank };

    OnlineScores(const OnlineScores&) = delete;
    OnlineScores& operator=(const OnlineScores&) = delete;

    void StartRequest(Asking what, const char* method, const std::string& path, const std::string& body);
    void TakeAnswer();
    void OnPlayer(int32_t status, const std::string& body);
    void OnRename(int32_t status, const std::string& body);
    void OnStage(int32_t status, const std::string& body);
    void OnScore(int32_t status, const std::string& body);
    void OnRank(int32_t status, const std::string& body);
    void Unreachable(const std::string& why);
    void StartDue();
    bool ReadPlayer();
    void WritePlayer() const;
    void ReadOutbox();
    bool WriteOutbox();  // false when the safe writer could not (it says why, once)

    OnlineConfig config;
    HttpClient* client;
    bool waitForAnswers;
    std::string name;            // the name in use
    std::string registeredName;  // the name the service has (empty: not known)
    std::string playerId;
    std::string token;
    // The one request under way (requests go one at a time, in order).
    uint32_t ticket;
    Asking asking;
    // The stage in hand.
    bool haveStage;
    std::string stageId;
    uint32_t stageSeed;
    uint32_t stageTakenAt;  // real ticks when it came
    // The rank read asked for, when rankLevel > 0.
    int32_t rankLevel;
    int32_t rankScore;
    // Sending: the outbox (oldest first) and the pause before the next try.
    std::vector<Entry> outbox;
    uint32_t retryAt;
    uint32_t retryPause;
    bool retryWaiting;
    bool toldUnreachable;
    String resultLine;
};
